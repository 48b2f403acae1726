# Shared by the window checks that run under several window managers. Source it after xvfb.sh;
# the check defines fail MESSAGE (prints MESSAGE, exits 1).

# start_wm NAME: starts the window manager NAME (openbox, xfwm4 or icewm) on the check's display
# in a process group of its own, and waits until it manages the screen. xfwm4 reads its settings
# over the check's session bus. A window manager that cannot start fails the check: the test
# command installs all three.
WM_GROUP=
start_wm() {
  command -v "$1" >/dev/null || fail "$1 is not installed"
  local run=("$1")
  case $1 in
    openbox) run+=(--sm-disable) ;;
    icewm) run+=(--replace) ;;
    xfwm4) run+=(--compositor=off --sm-client-disable) ;;
  esac
  # No accessibility bus: nothing reads it here, and it would outlive the session bus.
  NO_AT_BRIDGE=1 setsid "${run[@]}" >"$OUT/$1.log" 2>&1 &
  WM_GROUP=$!
  wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 60 wm_runs || fail "$1 did not start: $(cat "$OUT/$1.log")"
}

# stop_wm: ends the window manager's whole group and waits until none of it is left.
stop_wm() {
  [[ -n "$WM_GROUP" ]] || return 0
  kill -- "-$WM_GROUP" 2>/dev/null || true
  wait_for 30 eval '! kill -0 -- "-$WM_GROUP" 2>/dev/null' || kill -9 -- "-$WM_GROUP" 2>/dev/null || true
  wait "$WM_GROUP" 2>/dev/null || true
  WM_GROUP=
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
}
trap 'stop_wm; cleanup' EXIT
