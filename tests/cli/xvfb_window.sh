#!/usr/bin/env bash
# Real-window check: starts its own X server (Xvfb :99), runs tools/window_check on it, takes a
# screenshot through the X server while the picture shows, and compares the window's client
# area with the back surface the program saved. Skips (passes with a message) only when Xvfb
# cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
# :99, or the next free display when another run holds it.
start_xvfb 99 130

# check_window SECONDS [ENV...]: runs the program with the given environment, compares the
# screenshot with its back surface, checks the menu command and the frame rate.
check_window() {
  local seconds=$1
  shift
  rm -f "$OUT/ready" "$OUT/back.png"
  # The display libraries (the session bus SDL opens, X) keep buffers until the process ends and
  # cannot be unwound through, so no suppression matches them: no leak check for this program
  # (the unit tests check the engine's own code for leaks).
  env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$BUILD/tools/window_check" "$OUT" "$seconds" >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  for _ in $(seq 150); do
    [[ -f "$OUT/ready" ]] && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  [[ -f "$OUT/ready" ]] || { echo "FAIL ($*): the window never showed its picture"; cat "$OUT/app.log"; exit 1; }
  sleep 0.5
  xwd -root -silent -out "$OUT/shot.xwd"
  # A click on the menu bar's "システム(S)", 10 pixels above the client area, is a menu command.
  read -r X Y <"$OUT/ready"
  xdotool mousemove $((X + 130)) $((Y - 10)) click 1
  for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$APP_PID" 2>/dev/null; then
    echo "FAIL ($*): the program did not end"
    exit 1
  fi
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  cat "$OUT/app.log"
  [[ $status -eq 0 ]] || { echo "FAIL ($*): the program ended with status $status"; exit 1; }

  grep -q "^command 40121$" "$OUT/app.log" || { echo "FAIL ($*): the menu item sent no command"; exit 1; }
  convert "$OUT/shot.xwd" "$OUT/shot.png"
  convert "$OUT/shot.png" -crop "800x600+$X+$Y" +repage "$OUT/client.png"
  local diff
  diff=$(compare -metric AE "$OUT/client.png" "$OUT/back.png" null: 2>&1 || true)
  [[ -n "${ZEL_KEEP_SHOT:-}" ]] && cp "$OUT/shot.png" "$OUT/back.png" "$OUT/client.png" "$ZEL_KEEP_SHOT/"
  if [[ "$diff" != "0" ]]; then
    echo "FAIL ($*): $diff pixels of the client area at ($X, $Y) differ from the back surface"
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

check_window 4 ZEL_SCREEN_FORMAT=8888
# The 16-bit screen: the window widens its pixels, and back.png must show them the same way.
check_window 3 ZEL_SCREEN_FORMAT=565
