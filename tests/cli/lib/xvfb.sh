# Shared by the real-window checks: a scratch folder, clean-up on exit, and an X server of the
# check's own. Source it, then call start_xvfb FIRST LAST.
OUT=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
  [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$OUT"
}
trap cleanup EXIT

# start_xvfb FIRST LAST: starts Xvfb on the first free display from FIRST to LAST and exports
# DISPLAY; ends the check with SKIP (a pass) when Xvfb is missing or cannot start.
start_xvfb() {
  local num=$1 last=$2
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit 0
  fi
  while [[ -e /tmp/.X$num-lock ]] && ((num < last)); do num=$((num + 1)); done
  Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do
    [[ -S /tmp/.X11-unix/X$num ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$XVFB_PID" 2>/dev/null || [[ ! -S /tmp/.X11-unix/X$num ]]; then
    echo "SKIP: Xvfb could not start"
    cat "$OUT/xvfb.log"
    XVFB_PID=
    exit 0
  fi
  export DISPLAY=":$num"
  unset ZEL_BACKEND
}
