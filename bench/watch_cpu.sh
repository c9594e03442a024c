#!/bin/sh
# CPU time of `gaming-device-cli watch` with all five products emulated
# (mouse by cable, keyboard, mouse pad, headset, and the mouse's receiver), as
# a share of one core, over SECONDS after a start-up of WARMUP seconds that is
# not counted; and the wake-ups of the discovery thread over the same time.
#   bench/watch_cpu.sh [CLI] [SECONDS] [TARGET] [REPEAT] [WARMUP]
# With TARGET "none" nothing is emulated and the real hidraw nodes are
# scanned; on a machine without the products every channel stays closed.
# The run is repeated REPEAT times (default 1); each run prints one line and,
# with more than one, the medians follow. The CPU time is the sum of the
# threads' run times from /proc/<pid>/task/*/schedstat (nanoseconds), the
# wake-ups the voluntary context switches of the thread "gd-discovery".
# Targets: under 3 % animating, at most 0.05 % with no product.
set -eu
cli=${1:-build/bin/gaming-device-cli}
seconds=${2:-20}
target=${3:-mouse}
repeat=${4:-1}
warmup=${5:-3}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
products=mouse,mouse-receiver,keyboard,mousepad,headset
if [ "$target" = none ]; then
    products=""
    target=mouse
fi

# Run time in nanoseconds of every thread of the process, summed.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# Voluntary context switches of the discovery thread (empty when not found).
discovery_wakeups() {
    for task in /proc/"$1"/task/*; do
        if [ "$(cat "$task/comm" 2> /dev/null)" = gd-discovery ]; then
            awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status"
            return
        fi
    done
}

now_ns() { date +%s%N; }

# One run: prints "<cpu seconds> <wall seconds> <discovery wake-ups>".
run_once() {
    rm -rf "$work/data"
    mkdir "$work/data"
    "$cli" --simulate "$products" --data-root "$work/data" watch "$target" "$((warmup + seconds + 2))" \
        > /dev/null 2>&1 &
    pid=$!
    sleep "$warmup"
    cpu0=$(cpu_ns "$pid")
    wake0=$(discovery_wakeups "$pid")
    start=$(now_ns)
    sleep "$seconds"
    cpu1=$(cpu_ns "$pid")
    wake1=$(discovery_wakeups "$pid")
    end=$(now_ns)
    wait "$pid" || true
    pid=
    if [ -n "$wake0" ] && [ -n "$wake1" ]; then wakeups=$((wake1 - wake0)); else wakeups=-1; fi
    awk -v c="$((cpu1 - cpu0))" -v w="$((end - start))" -v k="$wakeups" 'BEGIN { print c / 1e9, w / 1e9, k }'
}

i=0
: > "$work/runs"
while [ "$i" -lt "$repeat" ]; do
    i=$((i + 1))
    set -- $(run_once)
    echo "$1 $2 $3" >> "$work/runs"
    awk -v cpu="$1" -v wall="$2" -v k="$3" 'BEGIN {
        printf "cpu %.4f s over %.1f s wall: %.3f %% of one core; discovery thread woke %d times\n",
            cpu, wall, 100 * cpu / wall, k }'
done
if [ "$repeat" -gt 1 ]; then
    awk '{ print 100 * $1 / $2, $3 }' "$work/runs" | sort -n | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "median of %d runs: %.3f %% of one core\n", NR, m }'
    awk '{ print $3 }' "$work/runs" | sort -n | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "median of %d runs: discovery thread woke %d times\n", NR, m }'
fi
if [ -z "$products" ]; then
    if [ -e /run/udev/control ]; then
        echo "hot-plug notices: the udev daemon's"
    else
        echo "hot-plug notices: the kernel's uevents (no udev daemon runs here)"
    fi
fi
