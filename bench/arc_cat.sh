#!/usr/bin/env bash
# arc cat against gzip -dc, as whole processes on the same data at several sizes: text-like bytes
# packed by arc (LZSS) and by gzip, each unpacked to /dev/null. Prints the CPU time (user and
# system) of one run of each, the least of interleaved rounds of LOOPS runs (more for the small
# sizes), and ours / gzip's.
#   bench/arc_cat.sh BUILD [ROUNDS] [LOOPS]
set -euo pipefail
ARC="$(cd "$1" && pwd)/tools/arc"
ROUNDS=${2:-5}
LOOPS=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/cpu_time.sh"
cd "$work"

# Lines of words, numbers and a little noise: about 2.5 : 1 under either packer.
seq 1 2000000 | awk '{ printf "%s line %d of the script, value %x\r\n", ($1 % 7 ? "text" : "word"), $1, $1 * 2654435761 % 65536 }' >all.txt
printf '%-8s %9s %9s %9s %7s\n' size stored ours gzip ratio
for size in 65536 1048576 3700000 16777216 115000000; do
  head -c "$size" all.txt >d.txt
  while (($(stat -c %s d.txt) < size)); do cat all.txt >>d.txt; done
  truncate -s "$size" d.txt
  rm -f d.arc && "$ARC" pack d.arc d.txt
  gzip -c d.txt >d.gz
  "$ARC" cat d.arc d.txt | cmp - d.txt
  # Small files take more runs, so that each measure is well above the clock's 10 ms.
  loops=$((LOOPS * (size < 16777216 ? 16777216 / size : 1)))
  ((loops > 40 * LOOPS)) && loops=$((40 * LOOPS))
  ours="" ref=""
  for ((r = 0; r < ROUNDS; r++)); do
    ours=$(least "$(cpu "$loops" "$ARC" cat d.arc d.txt)" "$ours")
    ref=$(least "$(cpu "$loops" gzip -dc d.gz)" "$ref")
  done
  stored=$(("$ARC" list d.arc) | awk '{ print $3 }')
  awk -v n="$size" -v p="$stored" -v o="$ours" -v g="$ref" \
    'BEGIN { printf "%-8d %9d %8.2fms %8.2fms %6.2fx\n", n, p, o * 1000, g * 1000, (g > 0 ? o / g : 0) }'
done
