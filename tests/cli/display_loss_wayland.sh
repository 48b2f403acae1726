#!/usr/bin/env bash
# The game's display goes away under a Wayland compositor (a logout, the compositor ending): the
# game ends by itself once the compositor has ended (in well under a second; a busy machine takes
# longer, so the check waits up to a minute), with status 1, asking nothing, and with
# its settings written once its title ran. Runs weston (on an X server of the check's own, which
# gives it a seat) with XWayland, starts the installed game through XWayland and natively, and
# kills weston at the moments that matter: before the window shows, at the title, with the quit
# question open, and mid-switch to full screen. Skips, saying so, where weston or Xwayland is not
# installed.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"
CASE=
fail() {
  echo "FAIL ($CASE): $*"
  cat "$OUT/app.log" 2>/dev/null | grep -v '^\[' || true
  exit 1
}

# Connected: the game has made its window, not yet shown. Natively, that is once the window has
# its role: before, the display library is still starting, and a compositor that ends then
# crashes the library itself.
native_connected() { (($(said 'get_xdg_surface') > 0)) || ended; }
native_shown() { (($(said 'wl_keyboard@[0-9]*\.enter') > 0)) || ended; }
native_boxed() { (($(said 'get_toplevel') > 1)) || ended; }
# The keyboard left the window for the box, and the box as it closed.
native_unboxed() { (($(said 'wl_keyboard@[0-9]*\.leave') > 1)) || ended; }
native_switching() { (($(said 'set_fullscreen') > 0)) || ended; }

x_windows() { DISPLAY=$XWAYLAND xdotool search "$@" --pid "$APP_PID" 2>/dev/null || true; }
x_key() { DISPLAY=$XWAYLAND xdotool key "$1"; }
x_connected() { [[ -n "$(x_windows)" ]] || ended; }
x_shown() { [[ -n "$(x_windows --onlyvisible)" ]] || ended; }
x_boxed() { (($(x_windows --onlyvisible | wc -l) > 1)) || ended; }
x_unboxed() { (($(x_windows --onlyvisible | wc -l) == 1)) || ended; }
x_switching() {
  local wid
  wid=$(x_windows --onlyvisible | head -1)
  [[ -n "$wid" ]] || { ended; return; }
  DISPLAY=$XWAYLAND xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q FULLSCREEN || ended
}

# press KEY STATE: KEY to the game until it is in STATE (boxed, unboxed or switching); a key it
# took before its title or its box was ready is pressed again.
press() {
  for _ in $(seq 10); do
    "${FORM}_key" "$1"
    wait_for 3 "${FORM}_$2" && return 0
  done
  return 1
}

# run_case FORM MOMENT: FORM native or x; MOMENT start, title, box or switch.
run_case() {
  local form=$1 moment=$2
  FORM=$form
  CASE="$form, $moment"
  rm -f "$OUT/install/sys/system.dat"
  start_weston
  if [[ $form == native ]]; then
    start_native "$BUILD"
  else
    DISPLAY=$XWAYLAND "$BUILD/tovarek" >"$OUT/app.log" 2>&1 &
    APP_PID=$!
  fi
  if [[ $moment == start ]]; then
    wait_for 60 "${form}_connected" || fail "the game never connected"
  else
    wait_for 60 "${form}_shown" || fail "the game's window never showed"
    case $moment in
      title)
        # The question proves the title's frames run; Esc answers it with Cancel.
        press F1 boxed || fail "F1 did not ask to quit"
        press Escape unboxed || fail "Esc did not answer the quit question"
        ;;
      box) press F1 boxed || fail "F1 did not ask to quit" ;;
      switch) press F4 switching || fail "F4 did not ask for full screen" ;;
    esac
  fi
  ended && fail "the game ended before its display went away"
  local killed=${EPOCHREALTIME/./}
  stop_weston  # and waits for it: a busy machine takes its time to end a compositor
  wait_for 60 ended || {
    kill -9 "$APP_PID"
    fail "the game still runs a minute after its compositor ended"
  }
  local took=$((${EPOCHREALTIME/./} - killed)) status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  ((status == 1)) || fail "the game ended with status $status"
  if [[ $moment != start ]]; then
    grep -q 'the display went away' "$OUT/app.log" || fail "the game did not say why it ended"
    "$BUILD/tools/save" show "$OUT/install/sys/system.dat" >/dev/null ||
      fail "no readable system data was written"
  fi
  printf '%s: the game ended %d.%03d s after its display went away\n' "$CASE" \
    $((took / 1000000)) $((took / 1000 % 1000))
}

for form in x native; do
  for moment in start title box switch; do run_case "$form" "$moment"; done
done
