# Shared by the real-window checks: a scratch folder with a home in it, clean-up on exit, and an X
# server and a session bus of the check's own. Source it, then call start_xvfb.
OUT=$(mktemp -d)
# A home of the check's own: what the programs it starts keep for their user (a sound library's
# runtime folder, a window manager's settings) goes with the scratch folder.
export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/config" XDG_RUNTIME_DIR="$OUT/run"
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
XVFB_PID=
BUS_PID=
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
  [[ -n "$BUS_PID" ]] && kill "$BUS_PID" 2>/dev/null || true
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

# turn_to WINDOW COMMAND...: asks the window manager to turn to WINDOW until COMMAND succeeds (a
# window manager still taking a new window on may drop the request); fails after ten tries.
turn_to() {
  local window=$1
  shift
  for _ in $(seq 10); do
    xdotool windowactivate "$window" 2>/dev/null || true
    wait_for 3 "$@" && return 0
  done
  return 1
}

# xvfb_up NUM: our server answers on display NUM; fails at once when it has ended.
xvfb_up() {
  kill -0 "$XVFB_PID" 2>/dev/null || return 0
  DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# start_session_bus: a session bus of the check's own, as a desktop session has, named in
# DBUS_SESSION_BUS_ADDRESS for every program the check starts, and ended with the check. Without
# one, SDL's video asks libdbus for a bus, which starts one for the display where dbus-x11 is
# installed (dbus-launch --autolaunch) that outlives the check. A check's second X server shares
# the bus.
start_session_bus() {
  [[ -z "$BUS_PID" ]] || return 0
  if ! command -v dbus-daemon >/dev/null; then
    echo "FAIL: dbus-daemon is not installed (Debian package dbus-daemon)"
    exit 1
  fi
  dbus-daemon --session --nofork --address="unix:path=$OUT/bus" --print-address=3 \
    3>"$OUT/bus.address" >"$OUT/bus.log" 2>&1 &
  BUS_PID=$!
  if ! wait_for 60 eval '[[ -s "$OUT/bus.address" ]] || ! kill -0 "$BUS_PID" 2>/dev/null' ||
    ! kill -0 "$BUS_PID" 2>/dev/null; then
    echo "FAIL: the session bus did not start; its output:"
    cat "$OUT/bus.log"
    exit 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$OUT/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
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
  rm -f "$OUT/display"  # a second server's number is not its first's
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  if wait_for 60 eval '[[ -s "$OUT/display" ]] || ! kill -0 "$XVFB_PID" 2>/dev/null' &&
    [[ -s "$OUT/display" ]] && wait_for 60 xvfb_up "$(<"$OUT/display")" &&
    kill -0 "$XVFB_PID" 2>/dev/null; then
    export DISPLAY=":$(<"$OUT/display")"
    unset ZEL_BACKEND
    start_session_bus
    return
  fi
  echo "FAIL: Xvfb did not start; its output:"
  cat "$OUT/xvfb.log"
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  exit 1
}
