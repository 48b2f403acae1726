#!/usr/bin/env bash
# The game's display goes away (a logout, the X server ending): the game ends by itself, with a
# non-zero status, having written the progress of the session (in a second or two; a busy
# machine, or the sanitizer build, takes longer, so the check waits up to a minute). Starts the installed game
# on its own X server, switches it to full screen with F4 (a setting the system data keeps), asks
# to quit with F1 and, while the question waits, kills the server. Then setup's display goes away
# in the middle of its copy of a large archive: it takes back all of the install and leaves
# nothing registered, and the next setup offers the install. Fails, saying why, when Xvfb is
# missing or cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/game_install.sh"
start_xvfb
install_game "$BUILD"

start_game "$BUILD"
# The pointer over the window gives it the keys, as it does without a window manager; each key
# is pressed once the window has them. Without a window manager, full screen is the window
# covering the whole screen.
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  ((WIDTH == 1024 && HEIGHT == 768))
}
timeout 10 xdotool mousemove $((X + 400)) $((Y + 300))
wait_for 30 focused "$WID" || { echo "FAIL: the window never had the keys for F4"; exit 1; }
timeout 10 xdotool key F4
wait_for 30 full_screen || { echo "FAIL: F4 did not make the window full screen"; cat "$OUT/app.log"; exit 1; }
# The window reaches its full size while the switch is still talking to the display; the quit
# question's box comes only after the switch has ended. The box stays open (the session ends
# while it waits for an answer).
wait_for 30 focused "$WID" || { echo "FAIL: the window never had the keys for F1"; exit 1; }
timeout 10 xdotool key F1
wait_for 30 question_shown || { echo "FAIL: F1 did not ask to quit"; cat "$OUT/app.log"; exit 1; }

ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
KILLED=${EPOCHREALTIME/./}
kill "$XVFB_PID"
XVFB_PID=
if ! wait_for 60 ended; then
  echo "FAIL: the game still runs a minute after its display went away"
  kill -9 "$APP_PID"
  cat "$OUT/app.log"
  exit 1
fi
TOOK=$((${EPOCHREALTIME/./} - KILLED))
STATUS=0
wait "$APP_PID" || STATUS=$?
APP_PID=
((STATUS != 0)) || { echo "FAIL: the game ended with status 0 without its display"; exit 1; }
SYSTEM=$("$BUILD/tools/save" show "$OUT/install/sys/system.dat") ||
  { echo "FAIL: no readable system data was written"; cat "$OUT/app.log"; exit 1; }
grep -qx "FullScreen 1" <<<"$SYSTEM" ||
  { echo "FAIL: the full-screen setting was not kept: $(grep FullScreen <<<"$SYSTEM")"; exit 1; }
"$BUILD/tools/save" show "$OUT/install/sys/kidoku.dat" >/dev/null ||
  { echo "FAIL: no readable read flags"; exit 1; }
printf 'the game ended %d.%03d s after its display went away, with status %d, its progress kept\n' \
  $((TOOK / 1000000)) $((TOOK / 1000 % 1000)) "$STATUS"

# Setup, as a player starts it from the disc, on an X server of its own, with a home of its own
# where nothing is installed: "インストール", then "インストール開始" into the default folder.
start_xvfb
export HOME="$OUT/player" XDG_RUNTIME_DIR="$OUT/player/run"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/share"
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The disc's archive that the install copies after the game program, setup and its archive, large
# and sparse so that it costs no disk: its copy runs long after it has begun.
cp -r "$BUILD/disc" "$OUT/disc"
rm "$OUT/disc/Script.arc"
truncate -s 2G "$OUT/disc/Script.arc"
PART="$XDG_DATA_HOME/Orvel/トヴァレク/Script.arc.part"
"$OUT/disc/setup" >"$OUT/setup.log" 2>&1
setup_fail() {
  echo "FAIL: $*"
  cat "$OUT/setup.log"
  exit 1
}
setup_shown() {
  WID=$(xdotool search --onlyvisible --name '^トヴァレク$' 2>/dev/null | head -1) && [[ -n $WID ]]
}
wait_for 60 setup_shown || setup_fail "no setup dialog"
APP_PID=$(xdotool getwindowpid "$WID")
pixel() { xwd -id "$WID" -silent | convert xwd:- -format "%[pixel:p{$1,$2}]" info:; }
# A button drawn at X Y: neither the dialog's background nor the black before the first frame.
button() { [[ ! "$(pixel "$1" "$2")" =~ ^srgb\((240,240,240|0,0,0)\)$ ]]; }
# click_until X Y COMMAND...: clicks at X Y until COMMAND succeeds (a click the window took before
# it was ready is made again); fails after ten tries.
click_until() {
  local x=$1 y=$2
  shift 2
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" "$x" "$y" sleep 0.2 click 1
    wait_for 3 "$@" && return
  done
  return 1
}
wait_for 30 button 384 61 || setup_fail "setup drew no install question"
# "インストール" gives way to the settings, whose "インストール開始" stands where the question
# shows nothing.
click_until 384 61 button 278 212 || setup_fail "no install settings"
click_until 278 212 test -e "$PART" || setup_fail "the copy of the large archive never began"

# Ended: gone, or a zombie that nobody reaps (its parent, the setup started from the disc, has
# ended) whose threads have all ended too, the last of them letting go of its files and locks.
copy_ended() {
  local tasks=(/proc/"$APP_PID"/task/*)
  [[ ! -e /proc/$APP_PID ]] ||
    [[ $(cut -d' ' -f3 "/proc/$APP_PID/stat" 2>/dev/null) == Z && ${#tasks[@]} == 1 ]]
}
kill "$XVFB_PID"
XVFB_PID=
wait_for 30 copy_ended || setup_fail "setup still runs thirty seconds after its display went away"
APP_PID=
grep -q "the display went away" "$OUT/setup.log" || setup_fail "setup did not end for its display"
left=$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/tovarek/registry" "$XDG_RUNTIME_DIR/tovarek-setup" \
  -mindepth 1 -type f 2>/dev/null) || true
[[ -z "$left" ]] || setup_fail "setup left after its display went away: ${left//$'\n'/ }"
[[ ! -e "$XDG_DATA_HOME" ]] || setup_fail "setup left the folders it made: $(find "$XDG_DATA_HOME")"
printf 'close\n' >"$OUT/close.txt"
"$OUT/disc/setup" --headless --answers "$OUT/close.txt" >"$OUT/next.log" 2>&1 || true
[[ $(head -1 "$OUT/next.log") == "dialog 132" ]] ||
  setup_fail "the next setup does not offer the install: $(cat "$OUT/next.log")"
echo "setup ended when its display went away, leaving nothing of its install"
