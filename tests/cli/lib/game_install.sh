# Shared by the checks that run the game program: the sample disc installed into $OUT/install,
# the install key written into the registry of xvfb.sh's home. Source it after xvfb.sh, then
# call install_game BUILD and start_game BUILD; game_window finds the running game's window.
install_game() {
  mkdir -p "$OUT/install"
  cp "$1"/disc/*.arc "$OUT/install/"
  local key="$XDG_CONFIG_HOME/tovarek/registry/HKEY_CURRENT_USER/Software/Orvel/TOVAREK"
  mkdir -p "$key"
  text() { printf '\x01\x00\x00\x00%s\0' "$2" >"$key/$1"; }
  text INSTALL_PATH "$OUT/install/"
  local pair
  for pair in SCRIPT_ARC:Script PICT_ARC:Pict BGM_ARC:Bgm SE_ARC:Se VOICE_ARC:Voice; do
    text "${pair%%:*}" "$OUT/install/${pair##*:}.arc"
  done
  text MEDIA_TYPE HDD
  printf '\x04\x00\x00\x00\x00\x00\x00\x00' >"$key/INSTALL_TYPE"
}

# game_window: true once the game ($APP_PID) has its window with its final size (the menu bar on
# it), left in WID, X, Y, WIDTH and HEIGHT; true too when the game has ended.
WIDTH=0
game_window() {
  for WID in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    ((WIDTH == 800 && HEIGHT > 600)) && return 0
  done
  kill -0 "$APP_PID" 2>/dev/null || return 0
  return 1
}

# start_game BUILD: starts the installed game (leaks unchecked: the check ends it by a signal) and
# waits for its window; fails the check, with the game's output, when none comes.
start_game() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$1/tovarek" >"$OUT/app.log" 2>&1 &
  APP_PID=$!
  wait_for 60 game_window || true
  ((WIDTH == 800 && HEIGHT > 600)) || { echo "FAIL: no game window"; cat "$OUT/app.log"; exit 1; }
}

# question_shown: true while a message box of the game ($APP_PID) shows beside its window.
question_shown() { (($(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l) > 1)); }
# question_has_keys: a message box of the game shows beside its window (WID) and has the keyboard,
# so that a key pressed now answers it.
question_has_keys() {
  local box
  box=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WID" | head -1)
  [[ -n $box ]] && focused "$box"
}
