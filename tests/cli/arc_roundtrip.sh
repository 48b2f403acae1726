#!/usr/bin/env bash
# arc pack, list and cat round-trip files, compressed and stored, with a key.
set -euo pipefail
ARC="$1/tools/arc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'hello hello hello hello\r\n' >"$work/a.txt"
head -c 5000 /dev/urandom >"$work/Random.BIN"
printf '日本語の名前' >"$work/名前.txt"

for mode in "" --stored; do
  "$ARC" pack "$work/t.arc" --key 'k3y!' $mode "$work/a.txt" "$work/Random.BIN" "$work/名前.txt"
  [[ $("$ARC" list "$work/t.arc" --key 'k3y!' | cut -d' ' -f1 | tr '\n' ,) == "a.txt,Random.BIN,名前.txt," ]]
  for f in a.txt Random.BIN 名前.txt; do
    cmp <("$ARC" cat "$work/t.arc" "$f" --key 'k3y!') "$work/$f"
  done
  cmp <("$ARC" cat "$work/t.arc" random.bin --key 'k3y!') "$work/Random.BIN"
done
# A stored entry of 0xFFFC0001 bytes (sparse): its last piece ends past 2^32, where a 32-bit count
# of pieces wrapped to 0 and wrote the entry again for ever. Its 4 GB take ten seconds through the
# pipe on an idle machine, over a minute on a busy one.
{
  printf '\x01\0\0\0\0\0\0\0big'
  head -c 29 /dev/zero
  printf '\x01\0\xfc\xff\x01\0\xfc\xff\x34\0\0\0'
} >"$work/big.arc"
truncate -s $((52 + 0xFFFC0001)) "$work/big.arc"
[[ $(timeout 150 "$ARC" cat "$work/big.arc" big | wc -c) == $((0xFFFC0001)) ]]

if "$ARC" cat "$work/t.arc" missing.txt --key 'k3y!' 2>/dev/null; then exit 1; fi
if "$ARC" list "$work/none.arc" 2>/dev/null; then exit 1; fi
echo "arc round trip ok"
