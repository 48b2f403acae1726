#!/usr/bin/env bash
# snd decode agrees with sox on every kind that leaves a decoder no choice, and refuses bad input
# with a message and no output file.
set -euo pipefail
SND="$1/tools/snd"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

sox -n -r 22050 -c 2 -b 16 tone.wav synth 0.5 sine 440 sine 660 vol 0.5
sox -n -r 8000 -c 1 -b 16 tone8k.wav synth 0.5 sine 300 vol 0.5
sox tone.wav -b 8 -e unsigned pcm8.wav
sox tone.wav -e a-law alaw.wav
sox tone.wav -e u-law ulaw.wav
sox tone8k.wav -e gsm-full-rate gsm.wav
for f in tone.wav pcm8.wav alaw.wav ulaw.wav gsm.wav; do
  "$SND" decode "$f" "ours_$f"
  # sox decodes a GSM file's last block whole; ours ends at the fact chunk's count.
  sox "$f" -e signed -b 16 "ref_$f" trim 0 "$(soxi -s "ours_$f")s"
  cmp "ours_$f" "ref_$f"
  (($(soxi -s "ours_$f") == $(soxi -s tone.wav) || $(soxi -s "ours_$f") == 4000))
done
[[ $("$SND" info alaw.wav | tr '\n' ' ') == "kind: WAVE format 0x0006 rate: 22050 channels: 2 bits: 8 length: 11025 frames (0.500 s) " ]]

# Bad input: empty, garbage, truncated header, data beyond the file, a bad MP3 header.
: >empty.wav
head -c 300 /dev/urandom | tr '\0' 'x' >garbage.bin
head -c 30 tone.wav >header.wav
head -c 1000 tone.wav >cut.wav
{ printf '\xff\xfb\x9c\x00'; head -c 400 /dev/zero; } >rate3.mp3
# WAVEs of one frame whose fmt chunk no mixer can play (they divided by zero, or decoded to a
# WAVE of no channels): block align 0, 0 channels, 0 bits, rate 0.
wave44() { printf "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0$1\0data\x04\0\0\0\0\0\0\0"; }
wave44 '\x01\0\x40\x1f\0\0\x80\x3e\0\0\0\0\x10' >align0.wav
wave44 '\0\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10' >channels0.wav
wave44 '\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\0' >bits0.wav
wave44 '\x01\0\0\0\0\0\x80\x3e\0\0\x02\0\x10' >rate0.wav
for f in align0.wav channels0.wav bits0.wav rate0.wav; do
  [[ $(stat -c %s "$f") == 48 ]]
  for cmd in info decode; do
    status=0
    args=("$f")
    [[ $cmd == decode ]] && args+=(out.wav)
    "$SND" "$cmd" "${args[@]}" >/dev/null 2>err.txt || status=$?
    [[ $status == 1 ]] || { echo "snd $cmd $f: exit $status"; exit 1; }
    grep -q "snd: $f: WAVE that cannot be played: " err.txt
    [[ ! -e out.wav ]]
  done
done

for f in empty.wav garbage.bin header.wav cut.wav rate3.mp3 missing.wav; do
  if "$SND" decode "$f" out.wav 2>err.txt; then exit 1; fi
  grep -q "snd: $f: " err.txt
  [[ ! -e out.wav ]]
done

# A sparse WAVE of 3 GB is refused by its size before it is read: under a 1 GB address-space
# limit a read would fail otherwise. The sanitizers' shadow memory does not fit that limit, so
# there it runs unbounded.
printf 'RIFF\xf4\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\xb0' >huge.wav
truncate -s 3G huge.wav
bound=1048576
grep -q '^ZEL_SANITIZE:BOOL=ON' "$1/CMakeCache.txt" && bound=unlimited
for cmd in info decode; do
  status=0
  args=(huge.wav)
  [[ $cmd == decode ]] && args+=(out.wav)
  (ulimit -v $bound && exec "$SND" "$cmd" "${args[@]}") >/dev/null 2>err.txt || status=$?
  [[ $status == 1 ]] || { echo "snd $cmd huge.wav: exit $status" && cat err.txt && exit 1; }
  grep -q "snd: huge.wav: sound too large: 3221225472 bytes" err.txt
  [[ ! -e out.wav ]]
done

"$SND" --help | grep -q "usage: snd"
set +e
"$SND" decode only-one 2>/dev/null
[[ $? == 2 ]] || exit 1
echo "snd decode ok"
