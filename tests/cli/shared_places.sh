#!/usr/bin/env bash
# The setup program and a tool as a player runs them where other users and limits reach: under a
# file-size limit a write fails with its message and is taken back instead of killing the
# program; without XDG_RUNTIME_DIR, places that another user made first in the shared temporary
# folder (and a lock held there) stop nothing. The other user's part needs root.
set -uo pipefail
BUILD="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/share"
export TMPDIR="$work/tmp"
unset ZEL_BACKEND XDG_RUNTIME_DIR XDG_CACHE_HOME
mkdir -p "$HOME/Desktop" "$work/games" "$TMPDIR"
chmod 1777 "$TMPDIR"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
printf '%s\n' "click 1026" "click 1023" "folder $work/games" "click 1031" "click 1030" \
  >"$work/answers.txt"

# A file-size limit below the game program's size: the copy fails, says so, and leaves nothing.
# The limit leaves room for setup's copy of itself in its temporary folder (a sanitized build's
# programs are several times larger).
limit=$(($(stat -c %s "$BUILD/disc/setup") / 1024 + 1))
((limit * 1024 < $(stat -c %s "$BUILD/disc/tovarek"))) || fail "setup is not smaller than the game"
(
  ulimit -f "$limit"
  "$BUILD/disc/setup" --headless --answers "$work/answers.txt" >"$work/out" 2>&1
)
status=$?
[[ $status == 1 ]] || fail "setup under a file-size limit -> status $status"
grep -q 'ファイルを書き込めませんでした' "$work/out" || fail "setup did not say the write failed"
left=$(find "$work/games" -mindepth 1)
[[ -z "$left" ]] || fail "setup under a file-size limit left $left"
head -c 3000000 /dev/zero >"$work/big.bin"
(
  ulimit -f 1024
  "$BUILD/tools/arc" pack "$work/out.arc" --stored "$work/big.bin" 2>"$work/err"
)
status=$?
{ [[ $status == 1 ]] && grep -q 'out.arc: cannot write' "$work/err"; } ||
  fail "arc under a file-size limit -> status $status: $(cat "$work/err")"
compgen -G "$work/out.arc*" >/dev/null && fail "arc left $(echo "$work"/out.arc*)"

if ((EUID == 0)); then
  # Another user makes the player's places first, open to all, and holds setup's lock in one.
  export TMPDIR="$work/shared"
  mkdir -m 1777 "$TMPDIR"
  places=("$TMPDIR/tovarek-$EUID" "$TMPDIR/tovarek-setup-$EUID")
  # shellcheck disable=SC2016  # the other user's shell expands its own arguments
  setpriv --reuid 65534 --regid 65534 --clear-groups sh -c \
    'umask 0; mkdir "$1" "$2" && touch "$1/TOVAREK_menu.lock"' sh "${places[@]}"
  exec {held}<"${places[0]}/TOVAREK_menu.lock"
  flock -s "$held"
  "$BUILD/disc/setup" --headless --answers "$work/answers.txt" >"$work/out" 2>&1 ||
    fail "another user's places stopped setup: $(cat "$work/out")"
  exec {held}<&-
  [[ -x "$work/games/Orvel/トヴァレク/tovarek" ]] || fail "nothing was installed"
  [[ -z "$(find "${places[@]}" -mindepth 1 ! -name TOVAREK_menu.lock)" ]] ||
    fail "setup wrote into another user's places"
else
  echo "SKIP: another user's places need root"
fi
exit $((failures > 0))
