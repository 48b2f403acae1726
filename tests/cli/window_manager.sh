#!/usr/bin/env bash
# The window on a desktop, on an X server of its own, first bare and then under a window manager
# (openbox): full screen covers the screen with the picture (scaled, aspect kept, nothing cut,
# no black band) and F4 or Alt+Enter again gives the window back its place and size; under the
# window manager, F9's minimise restored from the window manager stays restored when the window
# next changes; Esc closes an open window menu and a message box closes it first, also the box of
# the menu's own command, and the box belongs to the window; WM_NAME and _NET_WM_NAME both read
# 『トヴァレク』. ZEL_KEEP_SHOT=DIR keeps the full-screen screenshots. Fails, saying why, when Xvfb
# is missing or cannot start.
set -euo pipefail
BUILD=$1
HERE=$(dirname "${BASH_SOURCE[0]}")
source "$HERE/lib/xvfb.sh"
source "$HERE/lib/game_install.sh"
source "$HERE/lib/box_belongs.sh"
start_xvfb
install_game "$BUILD"
export LC_ALL=C.UTF-8  # xprop shows the titles as a desktop would
FORM=bare
fail() {
  echo "FAIL ($FORM): $*"
  cat "$OUT/app.log" 2>/dev/null || true
  exit 1
}
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
stop_app() {
  end_app
  APP_PID=
}
# The window's client position and size, "X Y WIDTH HEIGHT".
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  echo "$X $Y $WIDTH $HEIGHT"
}
at() { [[ "$(geometry)" == "$1" ]]; }
shot() { xwd -root -silent | convert xwd:- "$OUT/shot.png"; }
keep_shot() { if [[ -n "${ZEL_KEEP_SHOT:-}" ]]; then cp "$OUT/shot.png" "$ZEL_KEEP_SHOT/$1"; fi; }

# The test picture in full screen (its menu bar shown at the top edge): below the bar, the
# screenshot is the back surface scaled to the screen; a band or an offset of a few pixels moves
# the picture's edges and lines off by thousands of pixels.
picture_fills_screen() {
  shot
  convert "$OUT/back.png" -filter point -resize '1024x768!' -crop 1024x736+0+32 +repage \
    "$OUT/want.png"
  convert "$OUT/shot.png" -crop 1024x736+0+32 +repage "$OUT/got.png"
  DIFF=$(compare -fuzz 10% -metric AE "$OUT/got.png" "$OUT/want.png" null: 2>&1 || true)
  [[ "$DIFF" =~ ^[0-9]+$ ]] && ((DIFF < 7536))
}
check_full_picture() {
  rm -f "$OUT/ready" "$OUT/back.png"
  "$BUILD/tools/window_check" "$OUT" 120 full >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  wait_for 60 eval '[[ -f "$OUT/ready" ]] || ended' || true
  [[ -f "$OUT/ready" ]] || fail "the test picture never showed"
  WID=$(xdotool search --pid "$APP_PID" | head -1)
  wait_for 30 at "0 0 1024 768" || fail "full screen at $(geometry), not 0 0 1024 768"
  DIFF=
  wait_for 30 picture_fills_screen || fail "$DIFF pixels of the screen differ from the picture"
  keep_shot "full-$FORM.png"
  stop_app
  echo "full screen ($FORM) fills the screen with the picture ($DIFF pixels apart)"
}

# key KEY [MODIFIER]: pressed as a player does, the modifier held around it. Under a window
# manager the window is turned to first, and the key pressed once it has the focus: a key pressed
# before goes to the window that had it (a box that just closed), and is lost. Without a window
# manager the keys go to the window under the pointer.
key() {
  if [[ -n "$WM_PID" ]]; then
    turn_to "$WID" focused "$WID" || fail "the window never had the focus for $*"
  fi
  if [[ -n "${2:-}" ]]; then
    xdotool mousemove --window "$WID" 400 300 keydown "$2" sleep 0.1 key "$1" sleep 0.1 keyup "$2"
  else
    xdotool mousemove --window "$WID" 400 300 key "$1"
  fi
}
iconic() { xprop -id "$WID" WM_STATE | grep -q Iconic; }
normal() { xprop -id "$WID" WM_STATE | grep -q Normal; }
titles_right() {
  xprop -id "$WID" WM_NAME | grep -qx 'WM_NAME(COMPOUND_TEXT) = "『トヴァレク』"' &&
    xprop -id "$WID" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "『トヴァレク』"'
}
# Back from full screen: under a window manager the window is where it was before (the window
# manager keeps the place the player gave it); on a bare server it is where the program centres
# it on a 1024 × 768 screen, its frame (3), caption (19) and menu bar (20) counted, the menu bar
# and client area shown at (112, 83).
toggle_full() {
  local before back="112 83 800 620"
  before=$(geometry)
  [[ -n "$WM_PID" ]] && back=$before
  key "$@"
  wait_for 30 at "0 0 1024 768" || fail "$*: full screen at $(geometry)"
  shot
  keep_shot "game-$FORM-$1.png"
  key "$@"
  wait_for 30 at "$back" || fail "$* again: the window at $(geometry), not $back"
}
# Whether the window shows its "ﾌｧｲﾙ" menu open: its light panel at (40, 50) of the window, where
# the game's screens are dark.
menu_open() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  shot
  local p
  p=$(convert "$OUT/shot.png" -crop "1x1+$((X + 40))+$((Y + 50))" -format '%[fx:int(255*r)]' info:)
  ((p > 0xC0))
}
menu_closed() { ! menu_open; }
# Whether the bar shows its "ﾍﾙﾌﾟ" menu open: its entry lit blue at (200, 18) of the window, below
# the label, where the bar is grey. Its one item's panel is too small for the window's place as
# xdotool reads it under a window manager, a frame's height off.
help_open() {
  local x y p
  read -r x y < <(xwininfo -id "$WID" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
  shot
  p=$(convert "$OUT/shot.png" -crop "1x1+$((x + 200))+$((y + 18))" -format '%[fx:int(255*r)]' info:)
  ((p < 0xC0))
}
help_closed() { ! help_open; }
# open_menu [X OPEN]: a click on the bar at X (default: "ﾌｧｲﾙ") until OPEN (default: menu_open)
# holds; a click the window took before it was ready is made again.
open_menu() {
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" "${1:-20}" 10 click 1
    wait_for 3 "${2:-menu_open}" && return 0
  done
  fail "the window menu did not open"
}
# box: a box of the game's is shown. Its window has the title before it is mapped, and a key
# pressed then reaches the window under the pointer that is there instead.
box() {
  BOX=$(xdotool search --onlyvisible --name '^『トヴァレク』$' | grep -vx "$WID" | head -1) &&
    [[ -n $BOX ]]
}
# A command of the menu that opens a box ("ﾍﾙﾌﾟ", "ﾊﾞｰｼﾞｮﾝ情報") closes the menu before the box
# shows, as a desktop's menus do; Return answers the box.
check_menu_box() {
  open_menu 190 help_open
  xdotool mousemove --window "$WID" 200 35 click 1
  wait_for 30 box || fail "ﾊﾞｰｼﾞｮﾝ情報 showed no box"
  wait_for 30 help_closed || fail "the menu stayed drawn open behind its command's box"
  xdotool mousemove --window "$BOX" 50 50 key Return
  wait_for 30 eval '! box' || fail "Return did not answer the box"
}
# Esc closes an open window menu; a message box (the quit question of the close that the window
# manager's Alt+F4 asks for) closes it first, and Esc answers the box with Cancel.
check_menus() {
  open_menu
  key Escape
  wait_for 30 menu_closed || fail "Esc left the window menu open"
  check_menu_box
  [[ -n "$WM_PID" ]] || return 0
  open_menu
  wait_for 30 focused "$WID" || fail "the window never had the focus for Alt+F4"
  xdotool keydown alt sleep 0.1 key F4 sleep 0.1 keyup alt
  wait_for 30 box || fail "no quit question"
  wait_for 30 menu_closed || fail "the menu stayed open behind the quit question"
  check_box_belongs "$BOX" 700 600
  wait_for 30 focused "$BOX" || fail "the quit question never had the focus for Esc"
  xdotool key Escape
  wait_for 30 eval '! box' || fail "Esc did not answer the quit question"
}
check_game() {
  "$BUILD/tovarek" >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  WID=
  game_window() {
    for WID in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
      [[ "$(geometry)" == *" 800 620" ]] && return 0
    done
    ended && fail "the game ended"
    return 1
  }
  wait_for 60 game_window || fail "no game window"
  titles_right || fail "titles: $(xprop -id "$WID" WM_NAME _NET_WM_NAME)"
  check_menus
  if [[ -n "$WM_PID" ]]; then
    # Minimised by F9, restored by the window manager; the new game's menu changes come next.
    key F9
    wait_for 30 iconic || fail "F9 did not minimise"
    turn_to "$WID" normal || fail "the window manager did not restore the window"
    xdotool mousemove --window "$WID" 400 320 click 1
    for _ in $(seq 20); do
      xdotool mousemove --window "$WID" 100 333 click 1
      sleep 0.5
      iconic && fail "the window went back to its icon after it was restored"
    done
  fi
  toggle_full F4
  toggle_full Return alt
  stop_app
  echo "the game ($FORM): titles and menus right, full screen and back by F4 and Alt+Enter"
}

check_full_picture
check_game
FORM=openbox
openbox --sm-disable >"$OUT/openbox.log" 2>&1 &
WM_PID=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 30 wm_runs || fail "openbox did not start: $(cat "$OUT/openbox.log")"
check_full_picture
check_game
