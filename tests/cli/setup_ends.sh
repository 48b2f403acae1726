#!/usr/bin/env bash
# How a scripted setup ends, each way leaving nothing of the run behind: no copy of setup in its
# temporary folder, and after a signal no trace of the install either. A signal to setup's whole
# process group (Ctrl+C, a terminal closed, timeout) reaches the waiting setup and its copy at
# once, mid-copy of a large archive, with a second one close behind while the copy takes back what
# it made; the next setup offers the install again. A copy killed outright is removed by the setup
# that waits for it; one left behind (by a setup killed with it) is replaced by the next setup.
set -uo pipefail
DISC="$1/disc"
work=$(mktemp -d)
group=
cleanup() {
  [[ -n "$group" ]] && kill -KILL -- "-$group" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/share"
unset ZEL_BACKEND
mkdir -p "$HOME/Desktop" "$work/run" "$work/games"
chmod 700 "$work/run"
COPY="$XDG_RUNTIME_DIR/tovarek-setup"
INSTALLED="$work/games/Orvel/トヴァレク"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The disc with a large archive, sparse so that it costs no disk, that the install copies after
# the game program, setup and its archive: its copy runs long after it has begun.
cp -r "$DISC" "$work/disc"
rm "$work/disc/Script.arc"
truncate -s 2G "$work/disc/Script.arc"
PART="$INSTALLED/Script.arc.part"

printf '%s\n' "click 1026" "click 1023" "folder $work/games" "click 1031" "click 1030" \
  >"$work/install.txt"

# until SECONDS COMMAND...: polls COMMAND until it succeeds; status 1 after SECONDS.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.01
  done
}
copy_left() { compgen -G "$COPY/*" >/dev/null; }
copy_files() { echo "$COPY"/*; }

# start_install: a scripted install in a process group of its own, as a shell starts a command;
# the group's id in $group once the copy of the large archive has begun.
start_install() {
  setsid "$work/disc/setup" --headless --answers "$work/install.txt" >"$work/out" 2>&1 &
  group=$!
  until_true 60 test -e "$PART" || fail "the copy of the large archive never began"
}

# forget_install: what a case left is gone before the next one.
forget_install() { rm -rf "${work:?}/games/"* "$XDG_CONFIG_HOME/tovarek"; }

# end_install WHAT: waits for the install's setup; fails unless its status is not 0.
end_install() {
  local status=0
  wait "$group" 2>/dev/null || status=$?
  group=
  ((status != 0)) || fail "$1: setup exited 0"
  ! grep -q '^dialog 133$' "$work/out" || fail "$1: the install ended before the signal came"
}

# Each case: the signals sent to the group one after the other, without waiting.
for signals in "INT" "TERM" "HUP" "INT TERM" "HUP INT" "TERM TERM"; do
  start_install
  for s in $signals; do kill "-$s" -- "-$group" 2>/dev/null; done
  end_install "SIG$signals"
  left=$(find "$work/games" -mindepth 1)
  [[ -z "$left" ]] || fail "SIG$signals left: ${left//$'\n'/ }"
  copy_left && fail "SIG$signals left setup's copy: $(copy_files)"
  [[ -z "$(find "$XDG_CONFIG_HOME/tovarek/registry" -mindepth 1 -type f 2>/dev/null)" ]] ||
    fail "SIG$signals left registry values"
  printf 'close\n' >"$work/close.txt"
  "$work/disc/setup" --headless --answers "$work/close.txt" >"$work/next" 2>&1
  [[ $(head -1 "$work/next") == "dialog 132" ]] ||
    fail "after SIG$signals the next setup does not offer the install: $(cat "$work/next")"
  forget_install
done

# copy_of_install: the process id of the copy that the install's setup started.
copy_of_install() {
  local child
  child=$(cat "/proc/$group/task/$group/children")
  child=${child// /}
  [[ $(readlink "/proc/$child/exe") == "$COPY/setup" ]] || fail "setup does not run from its copy"
  echo "$child"
}

# The copy killed outright removes nothing itself: the setup waiting for it does.
start_install
kill -KILL "$(copy_of_install)"
end_install "the copy killed"
copy_left && fail "a killed copy was left: $(copy_files)"
forget_install

# The setup that waits killed outright: its copy, on its own (as a window's setup's copy always
# is), still takes back its install and removes itself when a signal ends it.
start_install
copy=$(copy_of_install)
kill -KILL "$group"
end_install "the waiting setup killed"
kill -INT "$copy"
ended() { [[ ! -e /proc/$copy || $(cut -d' ' -f3 "/proc/$copy/stat") == Z ]]; }
until_true 60 ended || { fail "the copy left on its own did not end at SIGINT" && kill -KILL "$copy"; }
left=$(find "$work/games" -mindepth 1)
[[ -z "$left" ]] || fail "the copy left on its own left: ${left//$'\n'/ }"
copy_left && fail "the copy left on its own did not remove itself: $(copy_files)"
forget_install

# A copy left behind, with the part of one not finished: the next setup replaces it, runs from
# it and removes it, whether the run is cancelled, fails or installs.
for answers in "close" "click 1026" "$(cat "$work/install.txt")"; do
  for f in setup instdata.arc setup.part; do printf 'stale\n' >"$COPY/$f"; done
  printf '%s\n' "$answers" >"$work/answers.txt"
  "$DISC/setup" --headless --answers "$work/answers.txt" >"$work/out" 2>&1
  grep -q '^dialog 132$' "$work/out" || fail "a stale copy ran: $(cat "$work/out")"
  copy_left && fail "the copy was left after the answers ${answers//$'\n'/, }: $(copy_files)"
done
[[ -x "$INSTALLED/tovarek" ]] || fail "nothing was installed over a stale copy"
exit $((failures > 0))
