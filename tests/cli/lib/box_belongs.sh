# Shared by the window checks under a window manager: whether a message box belongs to its
# window. Source it; the check that does defines fail MESSAGE (prints MESSAGE, exits 1).

# check_box_belongs BOX X Y: the message box BOX belongs to the window WID as a desktop's dialogs
# do: a modal dialog transient for it, not kept above other programs; minimised, it takes the
# window along and comes back with it (the window manager's part: openbox does so); another
# program goes over both, and a click on the window at (X, Y) brings both back, the box on top.
check_box_belongs() {
  check_box_kind "$1"
  check_box_minimises "$1"
  check_box_comes_forward "$@"
}

# check_box_kind BOX: a modal dialog transient for the window, not kept above other programs.
check_box_kind() {
  local box=$1 id
  id=$(printf '0x%x' "$WID")
  xprop -id "$box" WM_TRANSIENT_FOR | grep -q "# $id\$" ||
    fail "the box is not transient for the window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' ||
    fail "the box is no dialog: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
  local state
  state=$(xprop -id "$box" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MODAL* && $state != *_NET_WM_STATE_ABOVE* ]] ||
    fail "the box's state: $state"
}

# check_box_minimises BOX: minimised, the box takes the window along and comes back with it.
check_box_minimises() {
  local box=$1
  on_screen() { xprop -id "$1" WM_STATE | grep -q Normal; }
  both() { "$@" "$WID" && "$@" "$box"; }
  off_screen() { ! on_screen "$1"; }
  xdotool windowminimize "$box"
  wait_for 30 both off_screen || fail "the window stayed on the screen without its box"
  turn_to "$WID" both on_screen || fail "the box did not come back with its window"
}

# check_box_comes_forward BOX X Y: another program goes over the window and its box, and a click
# on the window at (X, Y) brings both back, the box on top: the program's own doing where the
# window manager raises only the window clicked (icewm).
check_box_comes_forward() {
  local box=$1
  # stacked: true when the windows named stand in this order, bottom to top, among the others.
  stacked() {
    local order w
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tr '\n' ' ')
    for w in "$@"; do
      [[ " $order" == *" $(printf '0x%x' "$w") "* ]] || return 1
      order=${order#*"$(printf '0x%x' "$w") "}
    done
  }
  xeyes -geometry 300x300+0+0 &
  local eyes_pid=$! eyes=
  eyes_shown() { eyes=$(xdotool search --onlyvisible --classname xeyes | head -1) && [[ -n $eyes ]]; }
  wait_for 30 eyes_shown || fail "xeyes did not show"
  # A click brings it forward, as a player does, and again should the program raise its box
  # late (a click on the window it took only now); the window manager's turning to a window that
  # already has the focus raises nothing.
  for _ in $(seq 10); do
    xdotool mousemove --window "$eyes" 50 50 click 1
    wait_for 3 stacked "$WID" "$box" "$eyes" && break
  done
  stacked "$WID" "$box" "$eyes" ||
    fail "the box stays above another program: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  xdotool mousemove --window "$WID" "$2" "$3" click 1
  wait_for 30 stacked "$eyes" "$WID" "$box" ||
    fail "a click on the window left its box behind: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  kill "$eyes_pid"
  wait "$eyes_pid" 2>/dev/null || true
}
