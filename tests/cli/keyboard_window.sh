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
# until something ends it. Each key and click waits until the game can take it (the title's menu
# ready, the page shown whole, the window or its question holding the keyboard), and each
# picture is read once the cross fades and the message window's opening are over, so that a busy
# machine makes the check slower, never red. Fails, saying why, when Xvfb or a window manager is
# missing.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/wm_check.sh"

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

# snap: takes a picture of the window for at to read, so that the points that one condition
# reads all come from one frame.
snap() { xwd -id "$WID" -silent >"$OUT/frame.xwd"; }
# at X Y: "R G B" of the game's picture at (X, Y); the window's picture holds its menu bar above it.
at() { convert "xwd:$OUT/frame.xwd" -crop "1x1+$1+$(($2 + 20))" -depth 8 rgb:- | od -An -tu1; }
# title_ready: the title takes a click: the item under the pointer is lit (tan, not the menu's
# blue), which it is only once the title has faded in.
title_ready() {
  local r b
  snap && read -r r _ b < <(at 180 302) && ((r > b + 0x20))
}
# page_shown: the page is shown whole: its wait icon (yellow) is up, which it is only once the
# cross fade, the message window's opening and the text's reveal are over.
page_shown() {
  local r b
  snap && read -r r _ b < <(at 717 545) && ((r > 0xE0 && b < 0xA0))
}
# The skip button's face beside its label, read on a page shown whole before any skip.
DARK=
skip_face() { at 517 577; }
skip_dark() { page_shown && [[ "$(skip_face)" == "$DARK" ]]; }
skip_lit() { page_shown && [[ "$(skip_face)" != "$DARK" ]]; }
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
  # A click cuts the logo short when it comes in time; else the title comes a little later.
  xdotool mousemove --window "$WID" 400 300 click 1
  # The title's new game, under the pointer (the window's coordinates, its menu bar included).
  xdotool mousemove --window "$WID" 100 333
  wait_for 60 title_ready || fail "the title's menu never took a click"
  xdotool click 1
  wait_for 60 page_shown || fail "no page"
  DARK=$(skip_face) # in the frame that showed the page whole

  pointer_on_game
  wait_for 30 focused "$WID" || fail "the game's window never had the focus for Ctrl"
  xdotool keydown ctrl
  wait_for 30 skip_lit || fail "holding Ctrl did not skip"
  xdotool mousemove $(close_box) click 1
  wait_for 30 question || fail "a click on the close box with Ctrl held asked nothing"
  # Let go once the question has the keyboard: the game's window never hears the release.
  wait_for 30 focused "$BOX" || fail "the question never had the focus"
  xdotool keyup ctrl
  xdotool key Escape
  wait_for 30 no_question || fail "Esc did not answer the question"
  wait_for 30 skip_dark || fail "skipping ran on after the question, Ctrl let go inside it"
  echo "$1: Ctrl let go inside the close box's question ended the skip"

  pointer_on_game
  wait_for 30 focused "$WID" || fail "the game's window never had the focus back for F1"
  xdotool key F1
  wait_for 30 question || fail "no question after F1"
  wait_for 30 focused "$BOX" || fail "F1's question never had the focus"
  check_box_kind "$BOX"
  check_box_comes_forward "$BOX" 700 600
  xlogo &
  local logo_pid=$! logo=
  logo_shown() { logo=$(xdotool search --onlyvisible --classname xlogo | head -1) && [[ -n $logo ]]; }
  wait_for 30 logo_shown || fail "xlogo did not show"
  turn_to "$logo" focused "$logo" || fail "xlogo never had the focus"
  kill "$logo_pid"
  wait "$logo_pid" 2>/dev/null || true
  ours() { focused "$WID" || focused "$BOX"; }
  wait_for 30 ours || fail "the game never had the focus back after xlogo"
  wait_for 30 focused "$BOX" ||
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
