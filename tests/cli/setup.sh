#!/usr/bin/env bash
# The setup program as a user runs it from the sample disc, headless with scripted answers: its
# exit codes, the install into a folder of the user's choice through its copy in the temporary
# folder, desktop entries with their icons that desktop-file-validate accepts, the refusal while
# the game or another setup runs, the uninstall that leaves the folder tree as it was, and an
# install from a source folder named on the command line by a setup that lies elsewhere.
set -uo pipefail
DISC="$1/disc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/share"
unset ZEL_BACKEND
mkdir -p "$HOME/Desktop" "$work/run" "$work/games"
chmod 700 "$work/run"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run STATUS ANSWERS...: setup from the disc (or $SETUP with its arguments) with these answers;
# its output in $work/out.
SETUP=("$DISC/setup")
run() {
  local want=$1 status=0
  shift
  printf '%s\n' "$@" >"$work/answers.txt"
  "${SETUP[@]}" --headless --answers "$work/answers.txt" >"$work/out" 2>"$work/err" || status=$?
  [[ $status == "$want" ]] || { fail "answers $* -> status $status, wanted $want"; cat "$work/err"; }
}

# Usage and failures.
"$DISC/setup" --help | grep -q 'click ID' || fail "--help"
for args in "--bogus" "--headless" "--answers x" "--headless --answers x a b"; do
  # shellcheck disable=SC2086
  "$DISC/setup" $args >/dev/null 2>&1
  [[ $? == 2 ]] || fail "setup $args is no usage error"
done
"$DISC/setup" --headless --answers "$work/missing.txt" 2>"$work/err"
[[ $? == 1 ]] && grep -q "missing.txt: cannot be read" "$work/err" || fail "missing answers file"
env -u DISPLAY -u WAYLAND_DISPLAY "$DISC/setup" 2>"$work/err"
[[ $? == 1 ]] && grep -q "no display can be opened" "$work/err" || fail "setup without a display"
printf 'click\n' >"$work/bad.txt"
"$DISC/setup" --headless --answers "$work/bad.txt" 2>"$work/err"
[[ $? == 1 ]] && grep -q "bad.txt:1: not an action" "$work/err" || fail "bad answers file"

before=$(cd "$work" && find games home | sort)
# Install: the query, the folder, start; then quit from the menu.
run 0 "click 1026" "click 1023" "folder $work/games" "click 1031" "click 1030"
INSTALLED="$work/games/Orvel/トヴァレク"
for f in tovarek setup instdata.arc Script.arc Pict.arc Pict2.arc Bgm.arc Se.arc Voice.arc; do
  cmp -s "$DISC/$f" "$INSTALLED/$f" || fail "$f was not installed whole"
done
[[ -x "$INSTALLED/tovarek" ]] || fail "the installed game cannot be run"
# It ran from its copy in its temporary folder, and removed the copy as it ended.
[[ -d "$XDG_RUNTIME_DIR/tovarek-setup" ]] || fail "no temporary folder was made"
[[ -z "$(ls -A "$XDG_RUNTIME_DIR/tovarek-setup")" ]] || fail "the copy in the temporary folder was left"
grep -q '^progress 100$\|^dialog 133$' "$work/out" || fail "no progress shown"
entries=("$HOME/Desktop/トヴァレク.desktop" "$XDG_DATA_HOME/applications/Orvel/トヴァレク/"*.desktop)
[[ ${#entries[@]} == 3 ]] || fail "shortcuts: ${entries[*]}"
desktop-file-validate "${entries[@]}" || fail "desktop entries"
[[ -x "${entries[0]}" && ! -x "${entries[1]}" ]] || fail "only the desktop's entry is executable"
for entry in "${entries[@]}"; do
  grep -q '^Icon=tovarek$' "$entry" && grep -q '^Categories=Game;AdventureGame;$' "$entry" &&
    grep -q "^Path=$INSTALLED\$" "$entry" || fail "$entry lacks its icon, categories or folder"
done
[[ -s "$XDG_DATA_HOME/icons/hicolor/48x48/apps/tovarek.png" ]] || fail "no icon installed"

# Refused while the game or another setup runs, without touching anything.
for mutex in TOVAREK_app TOVAREK_menu; do
  flock -s "$XDG_RUNTIME_DIR/$mutex.lock" "$DISC/setup" --headless --answers "$work/answers.txt" \
    >/dev/null 2>&1
  [[ $? == 1 ]] || fail "setup ran while $mutex was held"
done

# Uninstall everything: the tree is as before the install.
run 0 "click 1029" "click 1044" "click 1038"
grep -q 'ゲームの削除が終了しました' "$work/out" || fail "no completion message"
after=$(cd "$work" && find games home | grep -v '^home/share/applications$' | sort)
[[ "$before" == "$(echo "$after" | grep -v '^home/share$\|^home/.config')" ]] ||
  fail "the uninstall left: $(diff <(echo "$before") <(echo "$after"))"

keys=$(find "$XDG_CONFIG_HOME/tovarek/registry" -mindepth 1 2>/dev/null)
[[ -z "$keys" ]] || fail "the uninstall left registry keys: $keys"

# An uninstall that did not run exits 1.
run 1 "click 1029" "click 1038"

# The longest base whose paths the game can hold: its longest name, the opening movie, after the
# install path (Shift-JIS bytes) fills the 259 bytes before the terminator. One byte more is
# refused before anything is written; the longest installs, and the game plays from there.
movie='Movie\tovarek_OP.mpg'
below=$(printf '/Orvel/トヴァレク/' | iconv -f UTF-8 -t CP932 | wc -c)
most=$((259 - ${#movie} - below))
longest="$work/long"
while ((most - ${#longest} > 70)); do longest+="/$(printf 'd%.0s' {1..60})"; done
longest+="/$(printf 'e%.0s' $(seq $((most - ${#longest} - 1))))"
mkdir -p "$longest" "${longest}x"
run 1 "click 1026" "click 1023" "folder ${longest}x" "close"
grep -q 'インストール先のフォルダのパスが長すぎます。' "$work/out" || fail "a base too long was taken"
[[ ! -e "${longest}x/Orvel" ]] || fail "a base too long was written into"
run 0 "click 1026" "click 1023" "folder $longest" "click 1031" "click 1030"
printf '4000 end\n' >"$work/play.txt"
ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT="$work/play.txt" timeout -s KILL 120 \
  "$longest/Orvel/トヴァレク/tovarek" >"$work/play.out" 2>&1 ||
  fail "the game does not play from the longest base: $(cat "$work/play.out")"
! grep -q '^box:' "$work/play.out" || fail "the game said: $(grep '^box:' "$work/play.out")"
run 0 "click 1029" "click 1044" "click 1038"

# A setup outside its temporary folder installs from the source folder it is given.
mkdir -p "$work/elsewhere"
cp "$DISC/setup" "$work/elsewhere/setup"
SETUP=("$work/elsewhere/setup" "$DISC")
run 0 "click 1026" "click 1023" "folder $work/games" "click 1031" "click 1030"
cmp -s "$DISC/Script.arc" "$INSTALLED/Script.arc" || fail "no install from the given source"
run 0 "click 1029" "click 1044" "click 1038"
exit $((failures > 0))
