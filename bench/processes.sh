#!/usr/bin/env bash
# Whole-process benchmarks of the game and setup programs, each beside its reference in the same
# run: the two run in turn RUNS times and the minimum of each is compared (a shared machine only
# ever slows a run down).
#   bench/processes.sh [BUILD_DIR [RUNS]]   (defaults: build, 9)
# Rows: setup's headless install of the sample disc against `cp -r` of the disc; the game's start
# to its first frame and out, headless, against a trivial SDL program that shows one 800 x 600
# frame (dummy video driver); the peak memory of the game at its first page against that program.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-9}
DISC="$BUILD/disc"
REFERENCE="$BUILD/bench/sdl_frames"
for f in "$DISC/setup" "$DISC/tovarek" "$REFERENCE"; do
  [[ -x "$f" ]] || { echo "processes.sh: $f is missing: build the targets disc and bench_sdl_frames" >&2; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
export TMPDIR="$WORK/tmp"
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# measure COMMAND...: "wall-µs cpu-µs peak-kB" of one run (its output dropped); the processor
# time, user and system, of it and its children, is what a busy machine disturbs least.
measure() {
  local t0 t1 cpu
  t0=$(date +%s%N)
  cpu=$(
    /usr/bin/time -f %M -o "$WORK/rss" "$@" >/dev/null 2>&1 </dev/null || true
    times
  )
  cpu=${cpu##*$'\n'}  # the second line: the children's
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000)) $(awk '{ u = $1; s = $2; gsub(/^0m|s$/, "", u); gsub(/^0m|s$/, "", s)
    printf "%d", (u + s) * 1e6 }' <<<"$cpu") $(tail -n 1 "$WORK/rss")"
}

# compare NAME A B: runs the shell functions A and B in turn and prints the minima of each
# figure and their ratios A / B.
compare() {
  local name=$1 a=$2 b=$3 i
  local -a ra rb ma=(999999999 999999999 999999999) mb=(999999999 999999999 999999999)
  for ((i = 0; i < RUNS; ++i)); do
    read -r -a ra < <($a)
    read -r -a rb < <($b)
    for f in 0 1 2; do
      ((ra[f] < ma[f])) && ma[f]=${ra[f]}
      ((rb[f] < mb[f])) && mb[f]=${rb[f]}
    done
  done
  awk -v n="$name" -v wa="${ma[0]}" -v wb="${mb[0]}" -v ca="${ma[1]}" -v cb="${mb[1]}" \
    -v pa="${ma[2]}" -v pb="${mb[2]}" 'function r(x, y) { return y > 0 ? x / y : 0 } BEGIN {
    printf "%-30s wall %7.1f / %6.1f ms = %5.2fx  cpu %7.1f / %6.1f ms = %5.2fx  peak %6.1f / %5.1f MB = %5.2fx\n",
           n, wa / 1000, wb / 1000, r(wa, wb), ca / 1000, cb / 1000, r(ca, cb), pa / 1024, pb / 1024, r(pa, pb) }'
}

GAMES="$WORK/games"
INSTALLED="$GAMES/Orvel/トヴァレク"
printf '%s\n' "click 1026" "click 1023" "folder $GAMES" "click 1040" "click 1041" "click 1031" \
  "click 1030" >"$WORK/answers"
install_setup() {
  rm -rf "$GAMES" "$XDG_CONFIG_HOME"
  measure "$DISC/setup" --headless --answers "$WORK/answers"
}
install_copy() {
  rm -rf "$WORK/copy"
  measure cp -r "$DISC" "$WORK/copy"
}

echo "0 end" >"$WORK/start"
printf '4500 click 100 313\n9000 end\n' >"$WORK/page"
game_start() { (cd "$INSTALLED" && ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT="$WORK/start" measure ./tovarek); }
game_page() { (cd "$INSTALLED" && ZEL_BACKEND=headless ZEL_HEADLESS_SCRIPT="$WORK/page" measure ./tovarek); }
game_help() { measure "$INSTALLED/tovarek" --help; }
reference_frame() { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy measure "$REFERENCE" 1; }

echo "minima of $RUNS runs each, the program / its reference"
compare "setup install / cp -r" install_setup install_copy
[[ -x "$INSTALLED/tovarek" ]] || { echo "processes.sh: the install failed" >&2; exit 1; }
compare "start-up, 0 end / SDL frame" game_start reference_frame
compare "tovarek --help / SDL frame" game_help reference_frame
compare "first page / SDL frame" game_page reference_frame
