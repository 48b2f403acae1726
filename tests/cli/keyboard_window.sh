#!/usr/bin/env bash
# The keyboard around the game's quit question, in a real window on an X server of its own, under
# window managers that treat a program's boxes in their own ways (xfwm4, which takes Ctrl+F1 for
# itself and guards the focus; icewm), with the player's own input (real key and mouse events):
# - Ctrl held skips; a click on the close box with Ctrl still held asks to quit; Ctrl let go while
#   the question is up and the question answered with Esc, the skip has ended (the skip button is
#   dark again), as it does for a player who holds no key;
# - F1's question belongs to the window (lib/box_belongs.sh: a modal dialog, brought forward with
#   the window clicked); another program turned to and closed, the window manager gives the
#   keyboard back to the game's window, which hands it to its question at once: Esc answers it.
# The game plays a page that repeats for ever, read after its first time, so that a skip runs on
# until something ends it. Fails, saying why, when Xvfb or a window manager is missing.
set -euo pipefail
BUILD=$1
HERE=$(dirname "${BASH_SOURCE[0]}")
source "$HERE/lib/xvfb.sh"
source "$HERE/lib/game_install.sh"
FORM=
fail() {
  echo "FAIL ($FORM): $*"
  cat "$OUT/app.log" 2>/dev/null || true
  exit 1
}
source "$HERE/lib/window_manager.sh"
source "$HERE/lib/box_belongs.sh"
start_xvfb
install_game "$BUILD"

# The sample's scripts with a main.txt whose one page repeats, counted.
KEY=Tv7rKq2 # adv/script/archive_key.h
mkdir "$OUT/script"
mapfile -t ENTRIES < <("$BUILD/tools/arc" list "$BUILD/disc/Script.arc" --key "$KEY" | cut -d' ' -f1)
for entry in "${ENTRIES[@]}"; do
  "$BUILD/tools/arc" cat "$BUILD/disc/Script.arc" "$entry" --key "$KEY" >"$OUT/script/$entry"
done
printf '%s\r\n' '<BgSet bg_room.bmp>' '<UpDate Cross,300>' '<WinType normal>' \
  '<WinImage M_frame_A.bmp>' '<WinPos Def,Def>' '<WinFrame ON>' '<WinDisplay ON>' \
  '<SystemIcon ON>' '<WaitIcon ON>' '[頁]' '<Inc カウンタ>' '<WinNumber カウンタ,Full,Comma>' \
  '頁目。' '<KW>' '<WinClear>' '<Jump 頁>' | iconv -f UTF-8 -t CP932 >"$OUT/script/main.txt"
"$BUILD/tools/arc" pack "$OUT/install/Script.arc" --key "$KEY" "${ENTRIES[@]/#/$OUT/script/}"

ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
has_focus() { [[ "$(xdotool getwindowfocus -f 2>/dev/null)" == "$1" ]]; }
# The red of the client area's pixel (X, Y): the window's picture holds its menu bar above it.
red() { xwd -id "$WID" -silent | convert xwd:- -format "%[fx:int(255*p{$1,$(($2 + 20))}.r)]" info:; }
# The page shows: the room's wall (light) with the message window (dark) on it.
page_shown() { (($(red 700 100) > 0xC0 && $(red 200 590) < 0x40)); }
# The skip button's face beside its label, as it was before any skip.
DARK=
skip_dark() { [[ "$(red 517 577)" == "$DARK" ]]; }
skip_lit() { ! skip_dark; }
BOX=
question() { BOX=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WID" | head -1) && [[ -n $BOX ]]; }
no_question() { ! question; }
pointer_on_game() { xdotool mousemove --window "$WID" 400 200; }
# The close box: at the right end of the frame's caption, which the window manager names.
close_box() {
  local x y left right top bottom
  x=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$WID" | awk '/Absolute upper-left Y/ {print $4}')
  read -r left right top bottom < <(xprop -id "$WID" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x + WIDTH + right - 14)) $((y - top / 2))"
}

check_keyboard() {
  FORM=$1
  start_wm "$1"
  start_game "$BUILD"
  # Once the logo has gone, the title's new game.
  xdotool mousemove --window "$WID" 400 300 click 1
  for _ in $(seq 30); do
    ended && fail "the game ended"
    wait_for 2 page_shown && break
    xdotool mousemove --window "$WID" 100 333 click 1
  done
  page_shown || fail "no page"
  DARK=$(red 517 577)

  pointer_on_game
  wait_for 30 has_focus "$WID" || fail "the game's window never had the focus for Ctrl"
  xdotool keydown ctrl
  wait_for 30 skip_lit || fail "holding Ctrl did not skip"
  for _ in $(seq 10); do
    xdotool mousemove $(close_box) click 1
    wait_for 3 question && break
  done
  question || fail "a click on the close box with Ctrl held asked nothing"
  xdotool keyup ctrl
  wait_for 30 has_focus "$BOX" || fail "the question never had the focus"
  xdotool key Escape
  wait_for 30 no_question || fail "Esc did not answer the question"
  wait_for 30 skip_dark || fail "skipping ran on after the question, Ctrl let go inside it"
  echo "$1: Ctrl let go inside the close box's question ended the skip"

  pointer_on_game
  wait_for 30 has_focus "$WID" || fail "the game's window never had the focus back for F1"
  xdotool key F1
  wait_for 30 question || fail "no question after F1"
  wait_for 30 has_focus "$BOX" || fail "F1's question never had the focus"
  check_box_kind "$BOX"
  check_box_comes_forward "$BOX" 700 600
  xlogo &
  local logo_pid=$! logo=
  logo_shown() { logo=$(xdotool search --onlyvisible --classname xlogo | head -1) && [[ -n $logo ]]; }
  wait_for 30 logo_shown || fail "xlogo did not show"
  xdotool windowactivate "$logo"
  wait_for 30 has_focus "$logo" || fail "xlogo never had the focus"
  kill "$logo_pid"
  wait "$logo_pid" 2>/dev/null || true
  ours() { has_focus "$WID" || has_focus "$BOX"; }
  wait_for 30 ours || fail "the game never had the focus back after xlogo"
  wait_for 30 has_focus "$BOX" ||
    fail "the game's window had the keyboard back, its question did not"
  xdotool key Escape
  wait_for 30 no_question || fail "Esc did not reach the question"
  echo "$1: the question had the keyboard back once another program closed"

  end_app
  APP_PID=
  stop_wm
}

check_keyboard xfwm4
check_keyboard icewm
