#!/usr/bin/env bash
# The game program in a real window: starts its own X server, installs the sample disc into a
# folder of its own, starts tovarek, clicks the logo away and the title's new-game item, takes a
# screenshot once the first page shows, asks to quit with F1 and answers the message box with Tab
# and Enter (Cancel: the game goes on), then asks again and answers with Enter (OK). Passes when
# the window showed the scene (many
# colours, not a blank window) with the message window under the page's text the same during
# and after the page's reveal, the program ended with status 0 and wrote its system data.
# Fails, saying why, when Xvfb is missing or cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/game_install.sh"
start_xvfb
install_game "$BUILD"

start_game "$BUILD"
# The client area lies at the bottom of the game's window, under its menu bar.
CLIENT_X=$X CLIENT_Y=$((Y + HEIGHT - 600))
timeout 10 xdotool mousemove $((CLIENT_X + 400)) $((CLIENT_Y + 300)) click 1
# Screenshots until the scene shows (its wall at (700, 100)) with the message window on it (dark
# at (200, 590), where the floor is light brown), for at most a minute (a busy machine takes its
# time), with a click on the new-game item every two seconds until then. The window opens a
# moment after the scene's fade ends.
pixel() { convert "$OUT/shot.png" -crop "1x1+$((CLIENT_X + $1))+$((CLIENT_Y + $2))" -format '%[hex:p{0,0}]' info:; }
WALL=
WINDOW=
COLOURS=0
for i in $(seq 120); do
  kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: the game ended at once"; cat "$OUT/app.log"; exit 1; }
  xwd -root -silent | convert xwd:- "$OUT/shot.png"
  WALL=$(pixel 700 100)
  WINDOW=$(pixel 200 590)
  [[ $WALL == C6B296* ]] && ((16#${WINDOW:0:2} < 0x40)) && break
  ((i % 4 == 0)) && timeout 10 xdotool mousemove $((CLIENT_X + 100)) $((CLIENT_Y + 313)) click 1
  sleep 0.5
done
COLOURS=$(convert "$OUT/shot.png" -format %k info:)
[[ -n "${ZEL_KEEP_SHOT:-}" ]] && cp "$OUT/shot.png" "$ZEL_KEEP_SHOT/"
[[ $WALL == C6B296* ]] || { echo "FAIL: the screen shows no scene (pixel $WALL)"; exit 1; }
((16#${WINDOW:0:2} < 0x40)) || { echo "FAIL: no message window on the scene (pixel $WINDOW)"; exit 1; }
# The message window under the page's text looks the same while the page is revealed as once it
# is whole: screenshots until the text stops changing, then the strip under it compared with the
# first one (left of the click-wait icon).
strip() { convert "$1" -crop "560x30+$((CLIENT_X + 130))+$((CLIENT_Y + 565))" +repage "$2"; }
text_area() { convert "$1" -crop "560x80+$((CLIENT_X + 130))+$((CLIENT_Y + 480))" +repage "$2"; }
strip "$OUT/shot.png" "$OUT/strip0.png"
text_area "$OUT/shot.png" "$OUT/text0.png"
for i in $(seq 20); do
  sleep 0.5
  xwd -root -silent | convert xwd:- "$OUT/later.png"
  text_area "$OUT/later.png" "$OUT/text$i.png"
  [[ $(compare -metric AE "$OUT/text$((i - 1)).png" "$OUT/text$i.png" null: 2>&1) == 0 ]] && break
done
strip "$OUT/later.png" "$OUT/strip1.png"
CHANGED=$(compare -metric AE "$OUT/strip0.png" "$OUT/strip1.png" null: 2>&1 || true)
[[ $CHANGED == 0 ]] || { echo "FAIL: the window under the text changed as the page was revealed ($CHANGED pixels)"; exit 1; }
# Each key is pressed once the window that should take it has the keyboard: the game's window,
# which the pointer over it gives the keys where nothing else has them, or the question's box.
# In the box, Tab moves the focus from OK to Cancel, which Enter then presses: the game goes on.
ask_to_quit() {
  timeout 10 xdotool mousemove $((CLIENT_X + 400)) $((CLIENT_Y + 100))
  wait_for 30 focused "$WID" || { echo "FAIL: the window never had the keys for F1"; exit 1; }
  timeout 10 xdotool key F1
}
ask_to_quit
wait_for 30 question_has_keys || { echo "FAIL: no question with the keys after F1"; cat "$OUT/app.log"; exit 1; }
timeout 10 xdotool key Tab Return
wait_for 30 eval '! question_shown' || { echo "FAIL: Tab and Enter left the question open"; exit 1; }
# The game goes on when F1 asks again; a game that took the answer for OK ends instead.
ask_to_quit
wait_for 30 eval 'question_has_keys || ! kill -0 "$APP_PID" 2>/dev/null' || true
kill -0 "$APP_PID" 2>/dev/null || { echo "FAIL: Tab and Enter answered OK"; cat "$OUT/app.log"; exit 1; }
question_has_keys || { echo "FAIL: no question with the keys after F1 once the game went on"; cat "$OUT/app.log"; exit 1; }
# Enter answers the box.
timeout 10 xdotool key Return
if ! wait_for 30 eval '! kill -0 "$APP_PID" 2>/dev/null'; then
  echo "FAIL: the game did not end after the quit question"
  cat "$OUT/app.log"
  exit 1
fi
STATUS=0
wait "$APP_PID" || STATUS=$?
APP_PID=
[[ $STATUS -eq 0 ]] || { echo "FAIL: the game ended with status $STATUS"; cat "$OUT/app.log"; exit 1; }
[[ -f "$OUT/install/sys/system.dat" ]] || { echo "FAIL: no system data written"; exit 1; }
echo "the game showed its scene ($COLOURS colours), asked to quit, went on at Cancel and ended at OK"
