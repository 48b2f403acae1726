#!/usr/bin/env bash
# The game on a Wayland desktop of its own (weston, shown in a window of an X server of the
# check's own, which gives it xdotool's keys and clicks): a question box answered, then a click in
# the game's window, then the question again, twice over. Reproduces the display library's fault
# of a click in a window after another window of the program was destroyed there, which killed
# the game. Skips, saying so, where weston is not installed; fails, saying why, when Xvfb is
# missing or cannot start.
set -euo pipefail
BUILD=$1
HERE=$(dirname "${BASH_SOURCE[0]}")
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (Debian package weston): no Wayland desktop to run on"
  exit 0
fi
source "$HERE/lib/xvfb.sh"
source "$HERE/lib/game_install.sh"
start_xvfb
install_game "$BUILD"
WESTON_PID=
# The game ends on its display, then the desktop, then the X server.
finish() {
  [[ -z "$APP_PID" ]] || end_app
  APP_PID=
  [[ -z "$WESTON_PID" ]] || kill "$WESTON_PID" 2>/dev/null || true
  cleanup
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  cat "$OUT/app.log" 2>/dev/null || true
  exit 1
}

# The desktop fills the X screen at its origin; the game's window (800 × 620), wherever the
# desktop places it, covers the desktop's middle.
weston --backend=x11-backend.so --socket=wl-check --width=1000 --height=700 --idle-time=0 \
  >"$OUT/weston.log" 2>&1 &
WESTON_PID=$!
wait_for 30 eval '[[ -S "$XDG_RUNTIME_DIR/wl-check" ]]' ||
  fail "weston did not start: $(cat "$OUT/weston.log")"
shot() { xwd -root -silent | convert xwd:- "$OUT/shot.png"; }
# How many pixels of the screen have the message box's own grey.
box_grey() {
  shot
  convert "$OUT/shot.png" -fill black +opaque 'rgb(240,240,240)' -fill white \
    -opaque 'rgb(240,240,240)' -format '%[fx:int(mean*w*h)]' info:
}
box_shown() { (($(box_grey) > 30000)); }
box_gone() { (($(box_grey) < 1000)); }
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }

SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wl-check \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$BUILD/tovarek" \
  >"$OUT/app.log" 2>&1 &
APP_PID=$!
# The pointer over the desktop's window gives it the keys.
xdotool mousemove 500 400
# ask: F1, until the quit question shows (a key the game took before its screen was up is
# pressed again).
ask() {
  for _ in $(seq 20); do
    ended && fail "the game ended: $1"
    xdotool key F1
    wait_for 3 box_shown && return 0
  done
  fail "F1 showed no question: $1"
}
for round in 1 2; do
  ask "round $round"
  # Esc until the question is gone: a key pressed before the desktop gave the box the keyboard
  # reaches the game's window instead.
  for _ in $(seq 10); do
    xdotool key Escape
    wait_for 3 box_gone && break
  done
  box_gone || fail "Esc did not answer the question (round $round)"
  xdotool mousemove 500 400 click 1
done
ask "after the last click"
ended && fail "the game ended"
echo "the game took its question and a click in its window twice, and asks again"
