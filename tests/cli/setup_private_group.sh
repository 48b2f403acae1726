#!/usr/bin/env bash
# Setup and the game as a player whose login gives a private group and the umask 002 (a group of
# the player's name with no other member): the folders they make are open to that group, and stay
# the player's own while nobody else is in it. Install into the default folder, play, uninstall
# the game keeping the saves, install again; install into a maker's folder the player made. Once
# another user joins the group, the same folders are refused: no install, play or uninstall there.
# Making the users needs root.
set -uo pipefail
BUILD="$1"
if ((EUID != 0)); then
  echo "SKIP: only root makes the player and the group this needs"
  exit 0
fi
player="zelpg$$"
other="zelpo$$"
work=$(mktemp -d)
trap 'userdel "$player" 2>/dev/null; userdel "$other" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
useradd -M -d "$work/home" -U -s /bin/sh "$player" || exit 1
useradd -M -U -s /usr/sbin/nologin "$other" || exit 1
# The player reads the disc wherever the build lies.
cp -r "$BUILD/disc" "$work/disc"
chmod -R a+rX "$work/disc"
unset ZEL_BACKEND XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME TMPDIR
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# as_player COMMAND...: runs it as the player in the player's home, with the player's groups and
# umask 002.
mkdir -m 700 "$work/home"
chown "$player:$player" "$work/home"
as_player() {
  # shellcheck disable=SC2016  # the player's shell expands its own arguments
  HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" setpriv --reuid="$player" --regid="$player" \
    --init-groups sh -c 'umask 002; cd "$HOME" && exec "$@"' sh "$@"
}
as_player mkdir -m 700 "$work/home/Desktop" "$work/home/run"

# run STATUS ANSWERS...: setup from the disc as the player with these answers; its output in
# $work/out.
run() {
  local want=$1 status=0
  shift
  printf '%s\n' "$@" >"$work/answers.txt"
  as_player "$work/disc/setup" --headless --answers "$work/answers.txt" >"$work/out" 2>&1 ||
    status=$?
  [[ $status == "$want" ]] || fail "answers $* -> status $status, wanted $want: $(grep box "$work/out")"
}
install=(run 0 "click 1026" "click 1023" "click 1031" "click 1030")
data="$work/home/.local/share"
INSTALLED="$data/Orvel/トヴァレク"
refusal='ほかのユーザーのフォルダか、ほかのユーザーも書き込めるフォルダがあるため、'

# Install into the default folder, play once, uninstall the game alone, install again.
"${install[@]}"
[[ $(stat -c %a "$data/Orvel") == 775 ]] || fail "the maker's folder is not open to the group"
printf '4000 end\n' >"$work/play.txt"
ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT="$work/play.txt" \
  as_player timeout -s KILL 120 "$INSTALLED/tovarek" >"$work/play.out" 2>&1 ||
  fail "the game does not play: $(cat "$work/play.out")"
[[ -s "$INSTALLED/sys/system.dat" ]] || fail "the game kept no progress"
run 0 "click 1029" "click 1039" "click 1038"
[[ -s "$INSTALLED/sys/system.dat" && ! -e "$INSTALLED/tovarek" ]] ||
  fail "the uninstall of the game alone: $(ls "$INSTALLED")"
"${install[@]}"
[[ -x "$INSTALLED/tovarek" && -s "$INSTALLED/sys/system.dat" ]] || fail "no install over the saves"

# While another user is in the group, the game is not started from its folders and the uninstall
# deletes nothing in them.
gpasswd -a "$other" "$player" >/dev/null
run 1 "click 1028"
grep -q "${refusal}ゲームを起動できません。" "$work/out" || fail "play from a shared folder"
run 1 "click 1029" "click 1042" "click 1038"
{ grep -q "${refusal}アンインストールできません。" "$work/out" && [[ -x "$INSTALLED/tovarek" ]]; } ||
  fail "an uninstall from a shared folder"
gpasswd -d "$other" "$player" >/dev/null
run 0 "click 1029" "click 1044" "click 1038"
[[ ! -e "$data/Orvel" ]] || fail "the uninstall left $(find "$data/Orvel")"

# A maker's folder the player made is refused while another user is in the group, and takes the
# install while the player is alone in it.
as_player mkdir "$data/Orvel"
gpasswd -a "$other" "$player" >/dev/null
run 1 "click 1026" "click 1023" "click 1031" "close"
grep -q "${refusal}インストールできません。" "$work/out" || fail "an install into a shared folder"
gpasswd -d "$other" "$player" >/dev/null
"${install[@]}"
[[ -x "$INSTALLED/tovarek" ]] || fail "no install into the maker's folder the player made"
run 0 "click 1029" "click 1044" "click 1038"
exit $((failures > 0))
