#!/usr/bin/env bash
# Idle cost of the game under a real X server (Xvfb): the share of one processor the game takes
# while its title waits for a click, beside a trivial SDL program that presents an 800 x 600
# frame 30 times a second, measured over the same seconds of each run.
#   bench/idle.sh [BUILD_DIR [RUNS]]   (defaults: build, 3)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-3}
DISC="$BUILD/disc"
REFERENCE="$BUILD/bench/sdl_frames"
FROM=6 TO=12  # seconds after the start: the logo has faded and the title waits
for f in "$DISC/setup" "$DISC/tovarek" "$REFERENCE"; do
  [[ -x "$f" ]] || { echo "idle.sh: $f is missing: build the targets disc and bench_sdl_frames" >&2; exit 1; }
done
WORK=$(mktemp -d)
XVFB=
cleanup() {
  [[ -n "$XVFB" ]] && kill "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
export TMPDIR="$WORK/tmp" SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
for n in $(seq 90 120); do [[ -e /tmp/.X$n-lock ]] || break; done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$n"
sleep 1

GAMES="$WORK/games"
printf '%s\n' "click 1026" "click 1023" "folder $GAMES" "click 1040" "click 1041" "click 1031" \
  "click 1030" >"$WORK/answers"
"$DISC/setup" --headless --answers "$WORK/answers" >/dev/null 2>&1 ||
  { echo "idle.sh: the install failed" >&2; exit 1; }
INSTALLED="$GAMES/Orvel/トヴァレク"

# ticks PID: the process's user and system time in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# busy DIR COMMAND...: per cent of one processor COMMAND took from FROM to TO seconds.
busy() {
  local dir=$1 pid t0 t1
  shift
  (cd "$dir" && exec "$@" >/dev/null 2>&1) &
  pid=$!
  sleep "$FROM"
  t0=$(ticks "$pid")
  sleep $((TO - FROM))
  t1=$(ticks "$pid")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  awk -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v s=$((TO - FROM)) \
    'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

echo "per cent of one processor from ${FROM} s to ${TO} s, $RUNS runs each"
for ((i = 0; i < RUNS; ++i)); do
  game=$(busy "$INSTALLED" ./tovarek)
  reference=$(busy "$WORK" "$REFERENCE" $((TO * 30 + 60)))
  awk -v g="$game" -v r="$reference" \
    'BEGIN { printf "game %5.1f %%   trivial SDL program at 30 presents/s %5.1f %%   ratio %.2f\n", g, r, (r > 0 ? g / r : 0) }'
done
