#!/usr/bin/env bash
# Setup where the player's applications folder cannot take the shortcuts, as players meet it: a
# folder that root made after a sudo slip (as root, setup runs as another user; else the folder
# is the player's, read-only), and a full disk (a small file system, which only root can mount).
# The install stands and exits 0, the player is told which shortcuts were not made and why,
# nothing half-written is left, and the uninstall removes what was made.
set -uo pipefail
BUILD="$1"
work=$(mktemp -d)
mounted=""
trap '[[ -z $mounted ]] || umount "$mounted"; rm -rf "$work"' EXIT
chmod 755 "$work"
unset ZEL_BACKEND XDG_CACHE_HOME
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
if ((EUID == 0)); then
  player=65534
  as=(setpriv --reuid "$player" --regid "$player" --clear-groups)
else
  player=$EUID
  as=()
fi
cp -r "$BUILD/disc" "$work/disc"
chmod -R a+rX "$work/disc"

# start CASE: a new home for the player in $work/CASE.
start() {
  case_dir="$work/$1"
  export HOME="$case_dir/home" XDG_RUNTIME_DIR="$case_dir/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/share"
  mkdir -p "$HOME/Desktop" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$case_dir/games"
  chown -R "$player" "$case_dir"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# setup ANSWERS...: the player's setup with these answers; it must exit 0.
setup() {
  printf '%s\n' "$@" >"$case_dir/answers.txt"
  "${as[@]}" "$work/disc/setup" --headless --answers "$case_dir/answers.txt" >"$case_dir/out" 2>&1 ||
    fail "$case_dir: setup $* -> $?: $(cat "$case_dir/out")"
}

# install_and_uninstall WHY ENTRIES...: installs; the box names the entries (below the data home)
# and WHY; then the uninstall leaves the home as it was before the install.
install_and_uninstall() {
  local why=$1 entry
  shift
  local before
  before=$(cd "$HOME" && find . ! -path './.config*' | sort)
  setup "click 1026" "click 1023" "folder $case_dir/games" "click 1031" "click 1030"
  cmp -s "$work/disc/tovarek" "$case_dir/games/Orvel/トヴァレク/tovarek" || fail "$case_dir: no install"
  local box
  box=$(grep -a '^box: インストール: ' "$case_dir/out")
  for entry in "$@"; do
    [[ $box == *"\\n$XDG_DATA_HOME/$entry"* ]] || fail "$case_dir: $entry not named in: $box"
  done
  [[ $box == *"\\n$why" ]] || fail "$case_dir: not told $why: $box"
  [[ -x "$HOME/Desktop/トヴァレク.desktop" ]] || fail "$case_dir: no desktop entry"
  local parts
  parts=$(find "$HOME" -name '*.tmp[0-9]*')
  [[ -z $parts ]] || fail "$case_dir: half-written files left: $parts"
  setup "click 1029" "click 1044" "click 1038"
  local after
  after=$(cd "$HOME" && find . ! -path './.config*' | sort)
  [[ $before == "$after" ]] || fail "$case_dir: the uninstall left: $(diff <(echo "$before") <(echo "$after"))"
}

start root
mkdir -m 755 "$XDG_DATA_HOME/applications"
((EUID == 0)) || chmod 555 "$XDG_DATA_HOME/applications"
install_and_uninstall "フォルダに書き込めません。" \
  "applications/Orvel/トヴァレク/トヴァレク.desktop" "applications/Orvel/トヴァレク/Setup.desktop"

start full
if ((EUID == 0)) && mount -t tmpfs -o "size=64k,uid=$player,mode=755" tmpfs "$XDG_DATA_HOME"; then
  mounted=$XDG_DATA_HOME
  # shellcheck disable=SC2016  # the player's shell expands its own argument
  "${as[@]}" sh -c 'cat /dev/zero >"$1/filler" 2>/dev/null' sh "$XDG_DATA_HOME"
  install_and_uninstall "空き容量が足りません。" \
    "applications/Orvel/トヴァレク/トヴァレク.desktop" "applications/Orvel/トヴァレク/Setup.desktop" \
    "icons/hicolor/16x16/apps/tovarek.png"
  left=$(find "$XDG_DATA_HOME" -mindepth 1 ! -name filler)
  [[ -z $left ]] || fail "the full disk was left: $left"
  umount "$mounted" && mounted=""
else
  echo "SKIP: a full disk needs root to mount a small file system"
fi
exit $((failures > 0))
