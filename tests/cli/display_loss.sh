#!/usr/bin/env bash
# The game's display goes away (a logout, the X server ending): the game ends within five seconds
# with a non-zero status, having written the progress of the session. Starts the installed game
# on its own X server, switches it to full screen with F4 (a setting the system data keeps), asks
# to quit with F1 and, while the question waits, kills the server. Fails, saying why, when Xvfb
# is missing or cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/game_install.sh"
start_xvfb
install_game "$BUILD"

start_game "$BUILD"
# The pointer over the window gives it the keys, as it does without a window manager. Without one,
# full screen is the window covering the whole screen.
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  ((WIDTH == 1024 && HEIGHT == 768))
}
timeout 10 xdotool mousemove $((X + 400)) $((Y + 300)) sleep 0.3 key F4
wait_for 30 full_screen || { echo "FAIL: F4 did not make the window full screen"; cat "$OUT/app.log"; exit 1; }
# The window reaches its full size while the switch is still talking to the display; the quit
# question's box comes only after the switch has ended. The box stays open (the session ends
# while it waits for an answer).
timeout 10 xdotool key F1
wait_for 30 question_shown || { echo "FAIL: F1 did not ask to quit"; cat "$OUT/app.log"; exit 1; }

ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
KILLED=${EPOCHREALTIME/./}
kill "$XVFB_PID"
XVFB_PID=
if ! wait_for 5 ended; then
  echo "FAIL: the game still runs five seconds after its display went away"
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
