#!/usr/bin/env bash
# Names, paths and registry values from outside reach the terminal as visible escapes, never as
# control characters it acts on (a title sequence, a colour): arc's listing and its failure
# message, the game's headless boxes and setup's headless output. Shift-JIS names stay readable.
set -uo pipefail
BUILD=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$work/run" "$work/in"
chmod 700 "$work/run"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
HOSTILE=$'a\e]0;pwned\a\e[31mred'
SHOWN='a\x1b]0;pwned\x07\x1b[31mred'
# shows FILE TEXT WHAT: FILE holds TEXT and no control character but line feeds.
shows() {
  grep -qF -- "$2" "$1" || fail "$3 lacks $2: $(cat -v "$1")"
  ! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$1" || fail "$3 holds control characters: $(cat -v "$1")"
}

# arc: an entry named from the hostile file, beside a Shift-JIS name whose trail bytes are
# backslashes and brackets (ソ, 表, ー).
echo x >"$work/in/$HOSTILE.txt"
echo y >"$work/in/ソ表ー.txt"
"$BUILD/tools/arc" pack "$work/t.arc" "$work/in/$HOSTILE.txt" "$work/in/ソ表ー.txt" || fail "arc pack"
"$BUILD/tools/arc" list "$work/t.arc" >"$work/list"
shows "$work/list" "$SHOWN.txt 2 " "arc list"
shows "$work/list" "ソ表ー.txt 2 " "arc list"
"$BUILD/tools/arc" cat "$work/t.arc" "$HOSTILE" 2>"$work/err" >/dev/null && fail "arc cat found a missing entry"
shows "$work/err" "no entry \"$SHOWN\"" "arc's failure"

# The game installed into a hostile folder, its script archive cut short; the registry's values
# as setup writes them.
mkdir "$work/$HOSTILE"
cp "$BUILD"/disc/*.arc "$work/$HOSTILE/"
truncate -s 1000 "$work/$HOSTILE/Script.arc"
key="$XDG_CONFIG_HOME/tovarek/registry/HKEY_CURRENT_USER/Software/Orvel/TOVAREK"
mkdir -p "$key"
text() { printf '\x01\x00\x00\x00%s\0' "$2" >"$key/$1"; }
text INSTALL_PATH "$work/$HOSTILE/"
for pair in SCRIPT_ARC:Script PICT_ARC:Pict BGM_ARC:Bgm SE_ARC:Se VOICE_ARC:Voice; do
  text "${pair%%:*}" "$work/$HOSTILE/${pair##*:}.arc"
done
text MEDIA_TYPE HDD
printf '\x04\x00\x00\x00\x00\x00\x00\x00' >"$key/INSTALL_TYPE"

# The game, headless: its box names the damaged archive.
ZEL_BACKEND=headless "$BUILD/tovarek" >"$work/game" 2>&1 && fail "the game started without archives"
shows "$work/game" "box: $work/$SHOWN/Script.arc" "the game's box"

# setup, headless, plays from its menu: the game's program is missing from the registered folder.
printf 'click 1028\n' >"$work/answers.txt"
"$BUILD/disc/setup" --headless --answers "$work/answers.txt" >"$work/setup" 2>&1
shows "$work/setup" "\\n$work/$SHOWN/tovarek" "setup's box"

((failures == 0)) || exit 1
echo "names, paths and registry values were shown escaped"
