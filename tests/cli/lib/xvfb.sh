# Shared by the real-window checks: a scratch folder, clean-up on exit, and an X server of the
# check's own. Source it, then call start_xvfb.
OUT=$(mktemp -d)
XVFB_PID=
APP_PID=
WM_PID=
# end_app: the program ends as by a logout (SIGTERM), and is killed when it has not within ten
# seconds; before its X server goes, so that it ends on a display.
end_app() {
  kill "$APP_PID" 2>/dev/null || return 0
  wait_for 10 eval '! kill -0 "$APP_PID" 2>/dev/null' || kill -9 "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
}
cleanup() {
  [[ -n "$APP_PID" ]] && end_app
  [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$OUT"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds (status 0) or SECONDS have passed
# (status 1). Checks wait for a condition, never for a moment: a busy machine takes its time.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# focused WINDOW: the X server's keyboard focus is on WINDOW (its number as xdotool gives it), so
# that a key pressed now reaches it and no other window.
focused() { [[ "$(xdotool getwindowfocus -f 2>/dev/null)" == "$1" ]]; }

# xvfb_up NUM: our server answers on display NUM; fails at once when it has ended.
xvfb_up() {
  kill -0 "$XVFB_PID" 2>/dev/null || return 0
  DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# start_xvfb: starts Xvfb on a display it finds free itself and exports DISPLAY; fails the check,
# saying why, when Xvfb is missing or cannot start: the test command installs it, so a server that
# is not there is a fault of the run, never a pass. The server picks the number (-displayfd), so
# checks running side by side never share one. It never resets (-noreset): a server resets as its
# last client leaves, and refuses a program that connects meanwhile.
start_xvfb() {
  if ! command -v Xvfb >/dev/null; then
    echo "FAIL: Xvfb is not installed (Debian package xvfb)"
    exit 1
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  if wait_for 60 eval '[[ -s "$OUT/display" ]] || ! kill -0 "$XVFB_PID" 2>/dev/null' &&
    [[ -s "$OUT/display" ]] && wait_for 60 xvfb_up "$(<"$OUT/display")" &&
    kill -0 "$XVFB_PID" 2>/dev/null; then
    export DISPLAY=":$(<"$OUT/display")"
    unset ZEL_BACKEND
    return
  fi
  echo "FAIL: Xvfb did not start; its output:"
  cat "$OUT/xvfb.log"
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  exit 1
}
