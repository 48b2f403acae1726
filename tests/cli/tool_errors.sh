#!/usr/bin/env bash
# Every tool against bad arguments and bad inputs: --help exits 0 with the usage on standard
# output, a usage error exits 2 with the usage on standard error, a failure exits 1 with a message
# naming the file and the reason, and no failure leaves an output file behind (out/ stays empty),
# a full disk (/dev/full) included.
set -uo pipefail
T="$1/tools"
DISC="$1/disc"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
SAMPLE="$SRC/sample/Script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$work/out"
mkdir -p "$out" "$work/in"
failures=0

# check STATUS PATTERN COMMAND...: the exit status, and PATTERN (extended regex) in the output
# (standard output for 0, standard error otherwise).
check() {
  local want=$1 pattern=$2 status=0
  shift 2
  "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  local said="$work/stderr"
  [[ $want == 0 ]] && said="$work/stdout"
  if [[ $status != "$want" ]] || ! LC_ALL=C grep -Eq -- "$pattern" "$said"; then
    echo "FAIL: $* -> status $status, wanted $want and /$pattern/"
    sed 's/^/  | /' "$work/stderr" | head -5
    failures=$((failures + 1))
  fi
  if [[ $want != 0 && -n $(ls -A "$out") ]]; then
    echo "FAIL: $* left $(ls -A "$out") behind"
    rm -rf "${out:?}"/*
    failures=$((failures + 1))
  fi
}

# Inputs.
in="$work/in"
printf 'hello hello hello hello\r\n' >"$in/a.txt"
printf 'x' >"$in/b.txt"
: >"$in/empty.txt"
mkdir -p "$in/upper" && printf 'y' >"$in/upper/A.TXT"
printf 'z' >"$in/$(printf 'bad\xff.txt')"
long="$in/abcdefghijklmnopqrstuvwxyz012345.txt"
printf 'w' >"$long"
"$T/arc" pack "$in/good.arc" "$in/a.txt" "$in/b.txt"
"$T/arc" pack "$in/stored.arc" --stored "$in/a.txt"
# Index fields of the first entry (no key): unpacked size at byte 40, stored size at 44.
patch32() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
cp "$in/good.arc" "$in/stream.arc" && patch32 "$in/stream.arc" 40 '\x3c\x00\x00\x00'
cp "$in/good.arc" "$in/bomb.arc" && patch32 "$in/bomb.arc" 40 '\xf0\xff\xff\xff'
cp "$in/stored.arc" "$in/short.arc" && patch32 "$in/short.arc" 40 '\xff\x00\x00\x00'
head -c "$(($(stat -c %s "$in/good.arc") - 3))" "$in/good.arc" >"$in/cut.arc"
printf 'abc' >"$in/tiny.arc"
printf '\xff\xff\x00\x00\x00\x00\x00\x00' >"$in/count.arc"
# Sparse archives whose zeroed index fills them: one entry past the most an index may hold, and
# 4 GiB of index.
printf '\x01\x00\x10\x00\x00\x00\x00\x00' >"$in/many.arc"
truncate -s $((8 + 0x100001 * 44)) "$in/many.arc"
printf '\x5c\x74\xd1\x05\x00\x00\x00\x00' >"$in/4g.arc"
truncate -s 4G "$in/4g.arc"
"$T/mkwinpictures" "$in/pict" && pic=$(ls "$in/pict"/*.bmp | head -1)
"$T/img" topng "$pic" "$in/p.png"
# 24-bit BMP headers of W×H pixels, their rows zero (sparse): one pixel wider than the game
# loads, the widest it loads, and the 20000×20000 background of 1.2 GB.
bmp() {
  printf 'BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0'
  printf "$1$2"'\x01\0\x18\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
}
bmp '\x01\x40\0\0' '\x01\0\0\0' >"$in/wide.bmp" && truncate -s $((54 + 16385 * 3 + 1)) "$in/wide.bmp"
bmp '\0\x40\0\0' '\x01\0\0\0' >"$in/widest.bmp" && truncate -s $((54 + 16384 * 3)) "$in/widest.bmp"
bmp '\x20\x4e\0\0' '\x20\x4e\0\0' >"$in/huge.bmp" && truncate -s $((54 + 20000 * 60000)) "$in/huge.bmp"
# A script folder as on a disc (Shift-JIS, CR LF), with a jump to a label that is not there.
mkdir -p "$in/scripts"
for f in num.csv iconlist.csv; do
  iconv -f UTF-8 -t CP932 "$SAMPLE/$f" | sed 's/$/\r/' >"$in/scripts/$f"
done
printf '<Jump nosuch>\r\n#\r\n' >"$in/scripts/main.txt"
mkdir -p "$in/src/Script" "$in/case/Script" "$in/name/Script" "$in/sjis/Script"
cp "$in/a.txt" "$in/src/Script/"
cp "$in/a.txt" "$in/case/Script/a.txt" && cp "$in/a.txt" "$in/case/Script/A.txt"
cp "$in/a.txt" "$in/name/Script/$(printf 'bad\xff.txt')"
printf '\x82\xa0\r\n' >"$in/sjis/Script/main.txt"

echo "== arc"
check 0 '^usage: arc' "$T/arc" --help
check 2 'usage: arc' "$T/arc"
check 2 'unknown command frob' "$T/arc" frob x
check 2 'pack needs' "$T/arc" pack "$out/x.arc"
check 2 'list needs one archive' "$T/arc" list "$in/good.arc" extra
check 2 '--key needs a value' "$T/arc" list "$in/good.arc" --key
check 2 'unknown option --bogus' "$T/arc" list "$in/good.arc" --bogus
check 1 'nothing.txt: cannot read: No such file' "$T/arc" pack "$out/x.arc" "$in/nothing.txt"
check 1 'x.arc: entry "abc.*": a name must be 1 to 31 bytes.*36' "$T/arc" pack "$out/x.arc" "$long"
check 1 'x.arc: entries "a.txt" and "a.txt": .*differ only in case' "$T/arc" pack "$out/x.arc" "$in/a.txt" "$in/a.txt"
check 1 'x.arc: entries "A.TXT" and "a.txt"' "$T/arc" pack "$out/x.arc" "$in/b.txt" "$in/upper/A.TXT" "$in/a.txt"
check 1 'x.arc: entry "empty.txt": an empty entry' "$T/arc" pack "$out/x.arc" "$in/empty.txt"
check 1 'bad.*: the file name is not UTF-8' "$T/arc" pack "$out/x.arc" "$in/$(printf 'bad\xff.txt')"
check 1 '/dev/full: cannot write: No space left' "$T/arc" pack /dev/full "$in/a.txt"
check 1 'nothing.arc: missing file: No such file' "$T/arc" list "$in/nothing.arc"
check 1 'tiny.arc: bad header: 3 bytes' "$T/arc" list "$in/tiny.arc"
check 1 'count.arc: bad header: an index of 65535 entries' "$T/arc" list "$in/count.arc"
check 1 'many.arc: bad header: an index of 1048577 entries, more than the 1048576' "$T/arc" list "$in/many.arc"
check 1 '4g.arc: bad header: an index of 97612892 entries, more than' "$T/arc" list "$in/4g.arc"
check 1 'cut.arc: truncated data: entry "a.txt" ends at byte 108, past the end of the file at 107' "$T/arc" list "$in/cut.arc"
# The disc's instdata.arc opens with setup's key; read with the game's, it says the key may be
# wrong.
key_of() { sed -n "s/.*$1\[\] = \"\(.*\)\";/\1/p" "$SRC/$2"; }
game_key=$(key_of kGameArchiveKey adv/script/archive_key.h)
setup_key=$(key_of kSetupArchiveKey setup/setup_program.h)
[[ -n $game_key && -n $setup_key ]] || { echo "FAIL: the archive keys are not found" && exit 1; }
check 0 '^instdata_f\.txt ' "$T/arc" list "$DISC/instdata.arc" --key "$setup_key"
check 1 'instdata.arc: truncated data: .*, or the wrong key\?\)$' "$T/arc" list "$DISC/instdata.arc" --key "$game_key"
check 1 'good.arc: no entry "c.txt"' "$T/arc" cat "$in/good.arc" c.txt
check 1 'stream.arc: bad compressed stream: entry "a.txt"' "$T/arc" cat "$in/stream.arc" a.txt
check 1 'bomb.arc: bad compressed stream: entry "a.txt" declares 4294967280' "$T/arc" cat "$in/bomb.arc" a.txt
check 1 'short.arc: truncated data: entry "a.txt" stores 25 of its 255' "$T/arc" cat "$in/short.arc" a.txt
check 1 'standard output: No space left' sh -c 'exec "$0" cat "$1" a.txt >/dev/full' "$T/arc" "$in/good.arc"
check 1 'standard output: No space left' sh -c 'exec "$0" list "$1" >/dev/full' "$T/arc" "$in/good.arc"

echo "== img"
check 0 '^usage: img' "$T/img" --help
check 2 'usage: img' "$T/img"
check 2 'topng needs' "$T/img" topng "$pic"
check 2 'unknown --format 999' "$T/img" topng "$pic" "$out/x.png" --format 999
check 2 'unknown option --format for tobmp' "$T/img" tobmp "$in/p.png" "$out/x.bmp" --format 565
check 2 'unknown operation spin' "$T/img" blit spin --dst "$pic" --src "$pic" --raw "$out/x.bin"
check 2 '--dst needs a value' "$T/img" blit copy --src "$pic" --raw "$out/x.bin" --dst
check 2 '--level takes 0 to 255' "$T/img" blit blend --dst "$pic" --src "$pic" --level 300 --raw "$out/x.bin"
check 2 'maskblend needs --mask' "$T/img" blit maskblend --dst "$pic" --src "$pic" --raw "$out/x.bin"
check 1 'nothing.bmp: cannot read: No such file' "$T/img" topng "$in/nothing.bmp" "$out/x.png"
check 1 'a.txt: not a BMP picture' "$T/img" topng "$in/a.txt" "$out/x.png"
check 1 'wide.bmp: a picture of 16385x1 pixels, more than the 16384 a side' "$T/img" topng "$in/wide.bmp" "$out/x.png"
check 1 'huge.bmp: a picture of 20000x20000 pixels' "$T/img" topng "$in/huge.bmp" "$out/x.png"
if ! "$T/img" topng "$in/widest.bmp" "$work/widest.png" || [[ ! -s "$work/widest.png" ]]; then
  echo "FAIL: img topng of a picture 16384 wide" && failures=$((failures + 1))
fi
check 1 'a.txt: not an 8-bit RGB or RGBA PNG' "$T/img" tobmp "$in/a.txt" "$out/x.bmp"
check 1 'a.txt: not a BMP picture' "$T/img" blit copy --dst "$pic" --src "$in/a.txt" --raw "$out/x.bin"
check 1 'nodir/x.png: cannot create: No such file' "$T/img" topng "$pic" "$out/nodir/x.png"
check 1 '/dev/full: cannot write: No space left' "$T/img" topng "$pic" /dev/full
check 1 '/dev/full: cannot write: No space left' "$T/img" tobmp "$in/p.png" /dev/full
check 1 '/dev/full: cannot write: No space left' "$T/img" blit copy --dst "$pic" --src "$pic" --raw /dev/full

echo "== mkdisc"
check 0 '^usage: mkdisc' "$T/mkdisc" --help
check 2 'a source and an output folder' "$T/mkdisc" "$in/src"
check 2 'unknown option --frob' "$T/mkdisc" --frob "$in/src" "$out/disc"
check 1 'nothing: not a folder' "$T/mkdisc" "$in/nothing" "$out/disc"
check 1 'disc/Script.arc: entries "A.txt" and "a.txt"' "$T/mkdisc" "$in/case" "$out/disc"
check 1 'bad.*: the file name is not UTF-8' "$T/mkdisc" "$in/name" "$out/disc"
check 1 'main.txt: line 1 is not UTF-8' "$T/mkdisc" --utf8 "$in/sjis" "$out/disc"
check 1 '/dev/full/disc: cannot create' "$T/mkdisc" "$in/src" /dev/full/disc
# An install description must list only files the disc holds, and must be one.
mkdir -p "$in/inst/Install" "$in/badinst/Install"
iconv -f UTF-8 -t CP932 "$SAMPLE/../Install/instdata_f.txt" | sed 's/$/\r/' >"$in/inst/Install/instdata_f.txt"
cp "$in/a.txt" "$in/badinst/Install/instdata_f.txt"
check 1 '"instdata_f.txt": lists tovarek, which is not on the disc' "$T/mkdisc" --install "$in/inst" "$out"
check 1 '"instdata_f.txt": not an install description' "$T/mkdisc" --install "$in/badinst" "$out"

echo "== script-run"
check 0 '^usage: script-run' "$T/script-run" --help
check 2 'the first argument is the source' "$T/script-run" --max-steps 3
check 2 'bad --max-steps' "$T/script-run" "$DISC/Script.arc" --max-steps x
check 2 '--label needs a value' "$T/script-run" "$DISC/Script.arc" --label
check 2 'unknown argument --bogus' "$T/script-run" "$DISC/Script.arc" --bogus
check 1 'nothing.arc: missing file: No such file' "$T/script-run" "$in/nothing.arc"
check 1 'nothing.txt: cannot read' "$T/script-run" "$DISC/Script.arc" --input "$in/nothing.txt"
check 1 'src/Script: cannot load the table num.csv' "$T/script-run" "$in/src/Script"
check 1 'scripts: 1 jump went nowhere' "$T/script-run" "$in/scripts"
check 1 'Script.arc: the step limit of 3 came first' "$T/script-run" "$DISC/Script.arc" --max-steps 3
check 1 'standard output: No space left' sh -c 'exec "$0" "$1" >/dev/full' "$T/script-run" "$DISC/Script.arc"

echo "== window_check (headless)"
export ZEL_BACKEND=headless
check 0 '^usage: window_check' "$T/window_check" --help
check 2 'usage: window_check' "$T/window_check"
check 2 'SECONDS is a whole number' "$T/window_check" "$out" 1
check 2 'SECONDS is a whole number' "$T/window_check" "$out" 2x
check 2 'unknown mode zoom' "$T/window_check" "$out" 2 zoom
check 1 'nodir/back.png: cannot create: No such file' "$T/window_check" "$out/nodir" 2

echo "== folder_browser (no display)"
check 0 '^usage: folder_browser' "$T/folder_browser" --help
check 2 'one start folder' "$T/folder_browser"
check 1 'the display: cannot be opened' env -u DISPLAY -u WAYLAND_DISPLAY "$T/folder_browser" /

echo "== scripts/fuzz (arguments only: a run builds and fuzzes)"
check 0 '^usage: scripts/fuzz' "$SRC/scripts/fuzz" --help
check 2 'usage: scripts/fuzz' "$SRC/scripts/fuzz" all 1x

echo "== a fuzz target's replay: what it is named must be there"
F="$1/fuzz/fuzz_lzss"
mkdir -p "$work/corpus/empty"
check 0 '^usage: .*fuzz_lzss' "$F" --help
check 2 'usage: .*fuzz_lzss' "$F"
check 0 '^replayed 1 inputs' "$F" "$in/b.txt"
check 1 'corpus/lzs: No such file' "$F" "$work/corpus/lzs"
check 1 'crash-0f: No such file' "$F" "$in/b.txt" "$work/crash-0f"
check 1 'empty.txt.gone: No such file' "$F" "$work/corpus" "$in/empty.txt.gone"
check 1 'no input' "$F" "$work/corpus/empty"

echo "== mkwinpictures, mklayerpictures, mktranspictures, mkmovie"
for tool in mkwinpictures mklayerpictures mktranspictures mkmovie; do
  check 0 "^usage: $tool" "$T/$tool" --help
  check 2 'one folder is needed' "$T/$tool"
  check 2 'one folder is needed' "$T/$tool" "$out/a" "$out/b"
  check 1 '/dev/full/x.*: cannot create' "$T/$tool" /dev/full/x
done

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "tool errors: ok"
