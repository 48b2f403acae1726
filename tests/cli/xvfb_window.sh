#!/usr/bin/env bash
# Real-window check: starts its own X server (Xvfb), runs tools/window_check on it, takes a
# screenshot through the X server while the picture shows, and compares the window's client
# area with the back surface the program saved. Fails, saying why, when Xvfb is missing or
# cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
# :99, or the next free display when another run holds it.
start_xvfb

ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
ready_or_ended() { [[ -f "$OUT/ready" ]] || ended; }
# shot_matches: a screenshot whose client area at ($X, $Y) is the back surface; the number of
# pixels that differ is left in DIFF.
shot_matches() {
  xwd -root -silent -out "$OUT/shot.xwd"
  convert "$OUT/shot.xwd" "$OUT/shot.png"
  convert "$OUT/shot.png" -crop "800x600+$X+$Y" +repage "$OUT/client.png"
  DIFF=$(compare -metric AE "$OUT/client.png" "$OUT/back.png" null: 2>&1 || true)
  [[ "$DIFF" == "0" ]]
}
# A click on the menu bar's "システム(S)", 10 pixels above the client area, is a menu command,
# and the program ends once it has one; a click a busy machine lost is repeated.
click_until_ended() {
  timeout 10 xdotool mousemove $((X + 130)) $((Y - 10)) click 1 || true
  wait_for 5 ended
}

# check_window [ENV...]: runs the program with the given environment, compares the screenshot
# with its back surface, checks the menu command and the frame rate. The program shows its
# picture until the click's command arrives (for at most two minutes).
check_window() {
  rm -f "$OUT/ready" "$OUT/back.png"
  # The display libraries (the session bus SDL opens, X) keep buffers until the process ends and
  # cannot be unwound through, so no suppression matches them: no leak check for this program
  # (the unit tests check the engine's own code for leaks).
  env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$BUILD/tools/window_check" "$OUT" 120 >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  wait_for 60 ready_or_ended || true
  [[ -f "$OUT/ready" ]] || { echo "FAIL ($*): the window never showed its picture"; cat "$OUT/app.log"; exit 1; }
  read -r X Y <"$OUT/ready"
  DIFF=
  wait_for 30 shot_matches || true
  [[ -n "${ZEL_KEEP_SHOT:-}" ]] && cp "$OUT/shot.png" "$OUT/back.png" "$OUT/client.png" "$ZEL_KEEP_SHOT/"
  wait_for 60 click_until_ended || true
  ended || { echo "FAIL ($*): the program did not end"; cat "$OUT/app.log"; exit 1; }
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  cat "$OUT/app.log"
  [[ $status -eq 0 ]] || { echo "FAIL ($*): the program ended with status $status"; exit 1; }

  grep -q "^command 40121$" "$OUT/app.log" || { echo "FAIL ($*): the menu item sent no command"; exit 1; }
  if [[ "$DIFF" != "0" ]]; then
    echo "FAIL ($*): $DIFF pixels of the client area at ($X, $Y) differ from the back surface"
    exit 1
  fi
  # The pacing itself is pinned on the virtual clock by the unit tests. Here only a rate above 30
  # fails (the limiter does not wait); a busy machine may run slower, which says nothing of the
  # code.
  local fps
  fps=$(sed -n 's/.*: \([0-9.]*\) per second/\1/p' "$OUT/app.log")
  awk -v f="$fps" 'BEGIN { exit !(f <= 31) }' || { echo "FAIL ($*): $fps frames per second"; exit 1; }
  echo "client area at ($X, $Y) matches the back surface ($*); $fps frames per second"
}

check_window ZEL_SCREEN_FORMAT=8888
# The 16-bit screen: the window widens its pixels, and back.png must show them the same way.
check_window ZEL_SCREEN_FORMAT=565
