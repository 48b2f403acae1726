# Shared by the checks under a Wayland compositor: weston on the check's X server (which gives it
# a seat), with XWayland, and the sample game installed (lib/xvfb.sh, lib/game_install.sh). Source
# it with BUILD set; it skips the check, saying so, where weston or Xwayland is not installed.
# start_weston leaves XWAYLAND naming its X display; the native game's connection log
# (WAYLAND_DEBUG) is $OUT/app.log.
if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
  echo "SKIP: weston or Xwayland is not installed (Debian packages weston, xwayland)"
  exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_install.sh"
start_xvfb
install_game "$BUILD"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
WESTON_PID=
trap 'if [[ -n "$WESTON_PID" ]]; then kill "$WESTON_PID" 2>/dev/null || true; fi; cleanup' EXIT

# start_weston: on the X server of start_xvfb, in the folder of install_game; OUTER names that
# X server.
start_weston() {
  OUTER=$DISPLAY
  weston --backend=x11-backend.so --width=1024 --height=768 --no-config --xwayland \
    --socket=wl-check >"$OUT/weston.log" 2>&1 &
  WESTON_PID=$!
  ready() { [[ -S "$XDG_RUNTIME_DIR/wl-check" ]] && grep -q 'xserver listening' "$OUT/weston.log"; }
  wait_for 30 ready || fail "weston did not start: $(cat "$OUT/weston.log")"
  XWAYLAND=$(grep -o 'xserver listening on display :[0-9]*' "$OUT/weston.log" | grep -o ':[0-9]*$')
}
# stop_weston: ends weston and waits for it.
stop_weston() {
  kill "$WESTON_PID"
  wait "$WESTON_PID" 2>/dev/null || true
  WESTON_PID=
}
# start_native BUILD: the installed game on weston's own socket, its connection logged.
start_native() {
  SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wl-check WAYLAND_DEBUG=client "$1/tovarek" \
    >"$OUT/app.log" 2>&1 &
  APP_PID=$!
}

# said PATTERN: how many lines of the native game's connection log match.
said() { grep -c -- "$1" "$OUT/app.log" || true; }
# native_key KEY...: keys to the native game, through weston's window on the outer X server.
native_key() { DISPLAY=$OUTER xdotool mousemove 512 384 key "$@"; }
