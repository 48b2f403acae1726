#!/usr/bin/env bash
# F9 minimises the game's window whenever it is pressed on the shown window, also natively under a
# Wayland compositor, which tells the program of no restore: F9, the window restored by weston's
# window switcher (Super+Tab), F9 again. Skips, saying so, where weston or Xwayland is not
# installed.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"
fail() {
  echo "FAIL: $*"
  grep -v '^\[' "$OUT/app.log" || true
  exit 1
}
# minimised N, entered N: the window was minimised, or given the keyboard, N times.
minimised() { (($(said 'set_minimized') >= $1)) || ended; }
entered() { (($(said 'wl_keyboard@[0-9]*\.enter') >= $1)) || ended; }

start_weston
start_native "$BUILD"
wait_for 60 entered 1 || fail "the game's window never had the keyboard"
# A key the title was not ready for is pressed again.
for _ in $(seq 10); do
  native_key F9
  wait_for 3 minimised 1 && break
done
! ended && minimised 1 || fail "F9 did not minimise the window"
enters=$(said 'wl_keyboard@[0-9]*\.enter')
DISPLAY=$OUTER xdotool keydown super sleep 0.2 key Tab sleep 0.2 keyup super
wait_for 30 entered $((enters + 1)) || fail "the window switcher did not restore the window"
native_key F9
wait_for 10 minimised 2 || fail "F9 did not minimise the window the compositor restored"
ended && fail "the game ended"
echo "F9 minimised the window again after the compositor restored it"
