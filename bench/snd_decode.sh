#!/usr/bin/env bash
# snd decode against sox, as whole processes on the same files: 60 s of stereo 44.1 kHz sound in
# each kind the game reads, decoded to a 16-bit PCM WAVE by each. Prints the CPU time (user and
# system) of one run of each, the least of interleaved rounds of LOOPS runs, and ours / sox's.
#   bench/snd_decode.sh BUILD [ROUNDS] [LOOPS]
set -euo pipefail
SND="$(cd "$1" && pwd)/tools/snd"
ROUNDS=${2:-5}
LOOPS=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/cpu_time.sh"
cd "$work"

sox -n -r 44100 -c 2 -b 16 pcm.wav synth 60 pinknoise sine 660 vol 0.5
sox pcm.wav ogg.ogg
lame --quiet -b 128 pcm.wav mp3.mp3
sox pcm.wav -e ima-adpcm ima.wav
sox pcm.wav -e ms-adpcm ms.wav
sox pcm.wav -e a-law alaw.wav

printf '%-6s %9s %9s %7s\n' kind ours sox ratio
for f in ogg.ogg mp3.mp3 ima.wav ms.wav alaw.wav; do
  ours="" ref=""
  for ((r = 0; r < ROUNDS; r++)); do
    ours=$(least "$(cpu "$LOOPS" "$SND" decode "$f" out.wav)" "$ours")
    ref=$(least "$(cpu "$LOOPS" sox "$f" -e signed -b 16 ref.wav)" "$ref")
  done
  awk -v k="${f%%.*}" -v o="$ours" -v s="$ref" \
    'BEGIN { printf "%-6s %8.1fms %8.1fms %6.2fx\n", k, o * 1000, s * 1000, (s > 0 ? o / s : 0) }'
done
