#!/bin/sh
# Plug and unplug emulated products in the running desktop program, and watch
# whether it keeps hold of what it should let go of:
#   bench/soak_bench.sh [BUILD_BIN] [CYCLES] [KINDS]
# Starts BUILD_BIN/gaming-device (default build-test/bin) under a virtual X
# server with --simulate KINDS (default mouse,keyboard-receiver,mousepad,headset)
# and --sim-control, on fresh data, settings and runtime folders. One cycle is
#   gaming-device-cli sim unplug KINDS --wait 30000   (the program let go of every node)
#   gaming-device-cli sim plug KINDS --wait 30000     (it has every node open, quiet for 300 ms or open 2 s)
# Prints the program's open descriptors, threads and resident memory (VmRSS)
# after the start and at every tenth of CYCLES (default 1000), then the change
# from the first to the last line. Exits 1 when a cycle fails or the program
# ends. Needs Xvfb.
set -eu
bin=${1:-build-test/bin}
cycles=${2:-1000}
kinds=${3:-mouse,keyboard-receiver,mousepad,headset}
bin=$(cd "$bin" && pwd)
work=$(mktemp -d)
socket=$work/control
display=:$((90 + $$ % 100))
pids=
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids="$!"
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
mkdir -p "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
  "$bin/gaming-device" --simulate "$kinds" --sim-control "$socket" --data-root "$work/data" \
  >"$work/program.log" 2>&1 &
program=$!
pids="$program $pids"

cli() {
  "$bin/gaming-device-cli" --sim-control "$socket" sim "$@" >"$work/cli.log" 2>&1 || {
    echo "cycle $cycle: sim $* failed:"; cat "$work/cli.log"
    "$bin/gaming-device-cli" --sim-control "$socket" sim status || true
    ls -l "/proc/$program/fd" | grep -c socket || true
    tail -20 "$work/program.log"; exit 1
  }
}

# The program is up once it answers and has set up the products.
cycle=0
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  sleep 0.1
done
cli plug "$kinds" --wait 20000 || true

measure() {
  kill -0 "$program" 2>/dev/null || { echo "the program ended:"; tail -20 "$work/program.log"; exit 1; }
  fds=$(ls "/proc/$program/fd" | wc -l)
  threads=$(sed -n 's/^Threads:[[:space:]]*//p' "/proc/$program/status")
  rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$program/status")
  printf '%6d cycles: %4d fds %3d threads %7d kB RSS\n' "$cycle" "$fds" "$threads" "$rss"
}

# The program's threads by name, "name xCOUNT".
names() { cat /proc/"$program"/task/*/comm | sort | uniq -c | awk '{printf "%s x%s, ", $2, $1}'; }

measure
first="$fds $threads $rss"
first_names=$(names)
step=$((cycles / 10))
[ "$step" -gt 0 ] || step=1
start=$(date +%s)
while [ "$cycle" -lt "$cycles" ]; do
  cycle=$((cycle + 1))
  cli unplug "$kinds" --wait 30000
  cli plug "$kinds" --wait 30000
  [ $((cycle % step)) -eq 0 ] && measure
done
took=$(( $(date +%s) - start ))
echo "threads at the start: $first_names"
echo "threads at the end:   $(names)"
set -- $first
echo "change over $cycles cycles ($took s): fds $((fds - $1)), threads $((threads - $2)), RSS $((rss - $3)) kB"
