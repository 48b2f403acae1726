#!/bin/bash
# The headless script runner plays the sample disc's main.txt to its end with the expected
# trace, with and without answers to its choices, and every result code the sample is made to
# produce appears.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
run="$build/tools/script-run"
disc="$build/disc/Script.arc"

diff -u "$here/script_run_main.expected" <("$run" "$disc")
diff -u "$here/script_run_main_choices.expected" \
  <("$run" "$disc" --input "$here/script_run_main.input")

codes=$("$run" "$disc" --results | sed -n 's/^result: \([0-9]*\) .*/\1/p' | sort -n | uniq | tr '\n' ' ')
expected="0 1 2 3 6 9 10 11 12 13 14 16 17 18 19 21 23 "
if [ "$codes" != "$expected" ]; then
  echo "result codes: got '$codes', expected '$expected'"
  exit 1
fi

# A label and a step limit: the run stops there and says so.
status=0
out=$("$run" "$disc" --label 続き --max-steps 4 2>/dev/null) || status=$?
[[ $status == 1 ]]
grep -q '^text: 寄り道をした。$' <<<"$out"
grep -q '^stopped: the step limit of 4 came first$' <<<"$out"

# A folder of scripts as on a disc (Shift-JIS with CR LF, converted here by iconv) plays byte for
# byte as the archive does; the UTF-8 sources play the same with --utf8.
sample="$here/../../sample/Script"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for f in "$sample"/*; do
  iconv -f UTF-8 -t CP932 "$f" | sed 's/$/\r/' >"$folder/$(basename "$f")"
done
diff -u "$here/script_run_main.expected" <("$run" "$folder")
diff -u "$here/script_run_main.expected" <("$run" "$sample" --utf8)
# A disc's folder plays its Script.arc, and a folder's files that are no script sources (a
# build's empty mark, a picture) are left out; UTF-8 sources taken as Shift-JIS give nothing to
# play, which fails and says why.
diff -u "$here/script_run_main.expected" <("$run" "$build/disc")
: >"$folder/.stamp" && printf 'BM' >"$folder/back.bmp"
diff -u "$here/script_run_main.expected" <("$run" "$folder")
rm "$folder/.stamp" "$folder/back.bmp"
status=0
out=$("$run" "$sample" 2>&1) || status=$?
[[ $status == 1 ]]
grep -q 'nothing to play: main.txt ends before any line.*need --utf8' <<<"$out"

# Jumps that go nowhere: the game reads on past each, so the run plays to the end, names each
# on stderr and exits 1.
lost="$folder/lost.txt"
printf '%s\r\n' "最初。" "<KW>" "<WinClear>" "<Jump どこにもない>" "次。" "<KW>" "<WinClear>" \
  "<Jump 先,nosuch.txt>" "最後。" "<KW>" "#" | iconv -f UTF-8 -t CP932 >"$lost"
errors=$(mktemp)
status=0
out=$("$run" "$folder" --script lost.txt 2>"$errors") || status=$?
[[ $status == 1 ]]
diff -u <(printf '%s\n' "text: 最初。" "text: 次。" "text: 最後。" "end") <(grep -v '^var ' <<<"$out")
diff -u <(printf '%s\n' \
  "script-run: <Jump> to a label that is not there: どこにもない" \
  "script-run: <Jump> cannot load the script nosuch.txt" \
  "script-run: $folder: 2 jumps went nowhere on the way") <(grep '^script-run: ' "$errors")
rm "$lost" "$errors"

# Bad usage and a missing source fail.
if "$run" 2>/dev/null; then exit 1; fi
if "$run" "$build/disc/nothing.arc" 2>/dev/null; then exit 1; fi
echo "script-run: ok"
