#!/usr/bin/env bash
# Folder names outside Shift-JIS, as players of every locale have them: for each name, a home
# named after it (so the data home, the registry and the desktop of user-dirs.dirs hold it), the
# disc copied below a folder of that name and its setup run from there, the game installed into
# a folder of that name, played, saved and loaded, then uninstalled. Every folder keeps its exact
# bytes, and the uninstall takes the shortcuts and icons away. A folder whose name is not UTF-8
# gets no shortcut, as no desktop entry can name it, and the player is told.
set -uo pipefail
BUILD="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZEL_BACKEND XDG_CONFIG_HOME XDG_DATA_HOME
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A new game, its first page read, saved in row 3 of page 2 from the menu, the game quit; then
# the title's load item loads it.
save_script='500 click 400 300
2000 click 100 313
8000 click 400 300
10000 click 400 300
12000 command 40102
13000 click 70 575
14000 click 400 299
15000 rclick 400 300
16000 answer ok
16100 close'
load_script='500 click 400 300
2000 click 100 344
4000 answer ok
4000 click 400 299
6000 answer ok
6100 close'

# setup STATUS ANSWERS...: the setup of the disc folder with these answers.
setup() {
  local want=$1 status=0
  shift
  printf '%s\n' "$@" >"$case_dir/answers.txt"
  "$disc/setup" --headless --answers "$case_dir/answers.txt" >"$case_dir/out" 2>&1 || status=$?
  [[ $status == "$want" ]] || { fail "$label: setup $* -> $status"; cat "$case_dir/out"; }
}

# play SCRIPT: the installed game with this input; its output in $case_dir/game.
play() {
  printf '%s\n' "$1" >"$case_dir/input.txt"
  ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT="$case_dir/input.txt" "$installed/tovarek" \
    >"$case_dir/game" 2>&1 || fail "$label: the game exited $?: $(cat "$case_dir/game")"
}

for name in "Jeux vidéo" "Área de Trabalho ö" "Игры 게임" "🎮" $'\xff\xfe' 'a\b'; do
  label=$(printf '%q' "$name")
  case_dir="$work/$name"
  tree="$case_dir/tree"
  export HOME="$tree/home" XDG_RUNTIME_DIR="$case_dir/run"
  mkdir -p "$HOME/.config" "$HOME/$name desk" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The file's values are quoted as the shell quotes them: a backslash escaped.
  printf 'XDG_DESKTOP_DIR="$HOME/%s desk"\n' "${name//\\/\\\\}" >"$HOME/.config/user-dirs.dirs"
  disc="$tree/$name/disc"
  mkdir -p "$disc"
  cp -r "$BUILD/disc/." "$disc/"
  # What the setup may leave: its registry folder, the data home's empty folders.
  listed() { (cd "$tree" && find . | grep -av '^\./home/\.\(config\|local\)' | LC_ALL=C sort); }
  before=$(listed)

  setup 0 "click 1026" "click 1023" "folder $HOME/$name" "click 1031" "click 1030"
  installed="$HOME/$name/Orvel/トヴァレク"
  cmp -s "$disc/Script.arc" "$installed/Script.arc" || fail "$label: not installed where chosen"
  entries=("$HOME/$name desk/トヴァレク.desktop"
    "$HOME/.local/share/applications/Orvel/トヴァレク/"{トヴァレク,Setup}.desktop)
  if iconv -f UTF-8 -t UTF-8 <<<"$name" >/dev/null 2>&1; then
    for entry in "${entries[@]}"; do
      # A desktop entry's values escape a backslash.
      grep -qxF "Path=${installed//\\/\\\\}" "$entry" || fail "$label: no entry $entry for the install"
    done
    desktop-file-validate "${entries[@]}" || fail "$label: desktop entries"
    [[ -s "$HOME/.local/share/icons/hicolor/48x48/apps/tovarek.png" ]] || fail "$label: no icon"
  else
    # No desktop entry can name the folder: the player is told, and none is written.
    grep -aq 'ショートカットに書けない文字' "$case_dir/out" || fail "$label: no word of the shortcuts"
    left=$(find "$HOME/$name desk" "$HOME/.local/share" -name '*.desktop' -o -name '*.png' 2>/dev/null)
    [[ -z "$left" ]] || fail "$label: entries or icons written: $(echo "$left" | cat -v)"
  fi

  play "$save_script"
  [[ -f "$installed/save/File8.sav" ]] || fail "$label: nothing saved: $(cat "$case_dir/game")"
  play "$load_script"
  grep -q 'box: ロードしますか？' "$case_dir/game" || fail "$label: nothing loaded"

  setup 0 "click 1029" "click 1044" "click 1038"
  grep -q 'ゲームの削除が終了しました' "$case_dir/out" || fail "$label: no uninstall"
  after=$(listed)
  [[ "$before" == "$after" ]] ||
    fail "$label: the uninstall left: $(diff <(echo "$before") <(echo "$after") | cat -v)"
  left=$(find "$HOME/.local" "$HOME/.config/tovarek" -type f 2>/dev/null)
  [[ -z "$left" ]] || fail "$label: shortcuts, icons or keys left: $(echo "$left" | cat -v)"
done
exit $((failures > 0))
