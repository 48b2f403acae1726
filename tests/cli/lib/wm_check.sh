# The start shared by the checks of a program's windows under several window managers: an X
# server of the check's own with the sample game installed on it (lib/xvfb.sh,
# lib/game_install.sh), the window managers (lib/window_manager.sh) and what a message box owes
# its window (lib/box_belongs.sh). Source it with BUILD set; each FAIL line names the window
# manager at work, FORM.
LIB=$(dirname "${BASH_SOURCE[0]}")
source "$LIB/xvfb.sh"
source "$LIB/game_install.sh"
FORM=
fail() {
  echo "FAIL ($FORM): $*"
  cat "$OUT/app.log" 2>/dev/null || true
  exit 1
}
source "$LIB/window_manager.sh"
source "$LIB/box_belongs.sh"
start_xvfb
install_game "$BUILD"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
