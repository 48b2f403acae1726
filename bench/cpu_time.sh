# Shared by the whole-process benchmarks that time a command against a reference by CPU.

# cpu LOOPS COMMAND...: seconds of CPU (user and system) for one run, from LOOPS runs in a row.
cpu() {
  local loops=$1
  shift
  /usr/bin/time -f '%U %S' -o time.txt bash -c \
    'for ((i = 0; i < '"$loops"'; i++)); do "$@" >/dev/null 2>&1; done' _ "$@"
  awk -v n="$loops" '{ printf "%.5f", ($1 + $2) / n }' time.txt
}
# least A B: the smaller of two figures; B may be empty.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
