# Shared by scripts/test and scripts/play: installs missing packages, configures and builds.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Every run of a sanitized build checks for leaks; lsan.supp lists only leaks of a library's own.
# intercept_tls_get_addr=0: this compiler's runtime reads the thread-local blocks of libraries
# loaded at run time (SDL's, the movie libraries' and theirs) as if they began with a header
# glibc no longer writes, and the leak check crashes on them ("Tracer caught signal 11") where
# the heap happens to put them. Left untracked, those blocks are skipped and the check still runs.
ZEL_ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
ZEL_LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp

# install_packages [PACKAGE...]: those of scripts/packages.txt and the ones named.
install_packages() {
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < <(cat "$ROOT/scripts/packages.txt"; printf '%s\n' "$@")
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$JOBS"
}
