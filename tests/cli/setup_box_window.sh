#!/usr/bin/env bash
# The setup program's message boxes belong to its dialog as a desktop's dialogs do (see
# lib/box_belongs.sh), under a window manager (openbox, then icewm, which raises only the window
# clicked and leaves the box's bringing forward to the program) on an X server of its own: the
# uninstall dialog's "アンインストール" with nothing ticked answers with a box. Fails, saying why,
# when Xvfb or a window manager is missing or cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/wm_check.sh" # the game installed: setup opens on its menu

# Setup runs on from a copy of itself, whose window the check finds by its title: the one on
# the disc ends as soon as the copy runs.
check_setup_box() {
  FORM=$1
  start_wm "$1"
  "$BUILD/disc/setup" >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  wait_for 60 ended || fail "setup on the disc still runs a minute on: it did not hand over to a copy"
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  ((status == 0)) || fail "setup on the disc ended with status $status"
  setup_shown() { WID=$(xdotool search --onlyvisible --name '^トヴァレク$' | head -1) && [[ -n $WID ]]; }
  wait_for 60 setup_shown || fail "no setup dialog"
  APP_PID=$(xdotool getwindowpid "$WID")
  pixel() { xwd -id "$WID" -silent | convert xwd:- -format "%[pixel:p{$1,$2}]" info:; }
  background() { [[ "$(pixel "$1" "$2")" == "srgb(240,240,240)" ]]; }
  drawn() { [[ "$(pixel "$1" "$2")" != "srgb(0,0,0)" ]] && ! background "$@"; }
  # The menu's second button, "ゲームを削除する", gives way to the uninstall dialog, which shows
  # no control there; its "アンインストール" stands four rows below. A click the window took
  # before it was ready is made again.
  wait_for 30 drawn 390 48 || fail "setup drew no menu"
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" 390 48 sleep 0.2 click 1
    wait_for 3 background 390 48 && break
  done
  background 390 48 || fail "no uninstall dialog"
  box() { BOX=$(xdotool search --onlyvisible --name '^アンインストール$' | head -1) && [[ -n $BOX ]]; }
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" 390 148 sleep 0.2 click 1
    wait_for 10 box && break
  done
  box || fail "no box over the uninstall dialog"
  if [[ $1 == openbox ]]; then
    check_box_belongs "$BOX" 20 270
  else
    check_box_kind "$BOX"
    check_box_comes_forward "$BOX" 20 270
  fi
  wait_for 30 focused "$BOX" || fail "the box never had the focus for Enter"
  xdotool key Return
  wait_for 30 ended || fail "setup did not end after its box"
  APP_PID=
  echo "setup ($1): its box belongs to its dialog"
  stop_wm
}
check_setup_box openbox
check_setup_box icewm

# A box whose text is longer than a short box holds grows to show it whole above its button: the
# uninstall, all ticked, of the install that holds no install log forgets it and says so at
# length. Once the box is drawn (its top row plain), the row just above its button is plain too.
check_long_box() {
  FORM=openbox
  start_wm openbox
  "$BUILD/disc/setup" >"$OUT/app.log" 2>&1
  wait_for 60 setup_shown || fail "no setup dialog"
  APP_PID=$(xdotool getwindowpid "$WID")
  wait_for 30 drawn 390 48 || fail "setup drew no menu"
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" 390 48 sleep 0.2 click 1
    wait_for 3 background 390 48 && break
  done
  # "全データ削除" ticks the four boxes below it: the check mark of the first shows.
  ticked() { [[ "$(pixel 236 49)" == "srgb(66,150,250)" ]]; }
  for _ in $(seq 10); do
    ticked && break
    xdotool mousemove --window "$WID" 240 22 sleep 0.2 click 1
    wait_for 3 ticked
  done
  ticked || fail "the uninstall dialog ticked nothing"
  for _ in $(seq 10); do
    xdotool mousemove --window "$WID" 390 148 sleep 0.2 click 1
    wait_for 10 box && break
  done
  box || fail "no box over the uninstall dialog"
  eval "$(xdotool getwindowgeometry --shell "$BOX")"
  ((HEIGHT > 150)) || fail "the long box kept the short box's height $HEIGHT"
  # plain Y: the box's row Y is one colour from the text's left edge to its right.
  plain() {
    (($(xwd -id "$BOX" -silent | convert xwd:- -crop "420x1+20+$1" +repage -format %c \
      histogram:info: | wc -l) == 1))
  }
  wait_for 30 plain 10 || fail "the long box was not drawn"
  plain $((HEIGHT - 52)) || fail "the long box's text runs into its button"
  xdotool key Return
  gone() { ! xdotool search --onlyvisible --name '^アンインストール$' | grep -qx "$BOX"; }
  wait_for 30 gone || fail "the long box stayed"
  # The uninstall's end is said in a box of its own.
  wait_for 30 box || fail "no box for the uninstall's end"
  xdotool key Return
  wait_for 30 ended || fail "setup did not end after its boxes"
  APP_PID=
  echo "setup: a long box shows its text whole"
  stop_wm
}
check_long_box
