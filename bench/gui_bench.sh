#!/bin/sh
# Start-up time, memory and CPU of the desktop program `gaming-device --demo`
# (all five products emulated) under a virtual X server:
#   bench/gui_bench.sh [PROGRAM] [SECONDS] [REPEAT]
# Each run starts the program twice, each time with fresh data, settings and
# runtime folders:
#   1. with GD_REPORT_SHOWN=1: start to shown is the time from just before the
#      start to the "gaming-device: shown <ns>" line (the first exposure of
#      the main window, after its first paint); the resident memory is VmRSS
#      2 s after that; the CPU share "shown" is taken over SECONDS, after a
#      warm-up of WARMUP seconds from the shown line, with the window on the
#      page it opens on (whose lighting preview animates);
#   2. with GD_HIDE_AFTER_SHOWN=1 as well: the window hides as its close button
#      does right after it is shown, and the CPU share "hidden" is taken the
#      same way.
# The program ends with SIGTERM (it saves and exits) and is waited for. Each
# run prints one line; the medians of REPEAT runs (default 5) follow with the
# targets. The CPU time is the sum of the threads' run times from
# /proc/<pid>/task/*/schedstat. Environment: WARMUP (seconds, default 3),
# GD_BENCH_THREADS=1 also prints the CPU share and wake-ups of the threads by name
# per run and their medians at the end (the
# main thread "main", threads without a name of their own "unnamed"),
# GD_BENCH_PERF=DIR also records a profile of each measurement with perf
# (DIR/perf.shown.data, DIR/perf.hidden.data; the figures then include perf's
# own cost), GD_BENCH_ARGS replaces the program's arguments (default --demo; for
# example "--simulate headset" measures one product), TRAY=0 runs without a notification area (the close button then minimises;
# with no window manager the window stays on screen).
# Needs Xvfb; a notification area is stood in for by bench/tray_owner.py
# (python3 with libX11).
set -eu
program=${1:-build/bin/gaming-device}
seconds=${2:-20}
repeat=${3:-5}
warmup=${WARMUP:-3}
threads=${GD_BENCH_THREADS:-0}
tray=${TRAY:-1}
args=${GD_BENCH_ARGS:---demo}
perfdir=${GD_BENCH_PERF:-}
here=$(cd "$(dirname "$0")" && pwd)
bench=gui_bench
shown_limit_s=60
end_limit_s=20

work=$(mktemp -d "${TMPDIR:-/tmp}/gd-gui-bench-XXXXXX")
pid=
xvfb=
trayowner=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    [ -n "$trayowner" ] && kill "$trayowner" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
. "$here/xvfb_bench.sh"

# Run time in nanoseconds of every thread of the process, summed.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# "<tid> <name> <run time ns> <wake-ups>" of every thread of the process
# (wake-ups: voluntary context switches); the main thread is "main", threads
# that kept the process's name "unnamed".
thread_times() {
    process=$(cat /proc/"$1"/comm)
    for task in /proc/"$1"/task/*; do
        name=$(tr ' ' '_' < "$task/comm" 2> /dev/null) || continue
        ns=$(cut -d' ' -f1 "$task/schedstat" 2> /dev/null) || continue
        wakes=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2> /dev/null) || continue
        if [ "${task##*/}" = "$1" ]; then
            name=main
        elif [ "$name" = "$process" ]; then
            name=unnamed
        fi
        echo "${task##*/} $name $ns $wakes"
    done
}

# The CPU share and the wake-ups per second of the threads between two
# thread_times snapshots, by name (with the number of threads of that name).
print_threads() {
    awk -v wall="$3" 'NR == FNR { before[$1] = $3; woke[$1] = $4; next }
        { used[$2] += $3 - ($1 in before ? before[$1] : 0); wakes[$2] += $4 - ($1 in woke ? woke[$1] : 0)
          count[$2]++ }
        END { for (n in used) printf "    %-20s %2d %7.3f %%  %7.1f wake-ups/s\n", n, count[n],
                                     100 * used[n] / wall, wakes[n] * 1e9 / wall }' \
        "$1" "$2" | sort -k3 -rn
}

# Starts the program on fresh folders with the environment given; sets pid
# and start (CLOCK_REALTIME ns just before the start).
start_program() {
    home="$work/home.$1"
    shift
    rm -rf "$home"
    mkdir -p "$home/data" "$home/config"
    mkdir -m 700 "$home/run"
    : > "$work/out"
    start=$(now_ns)
    env "$@" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
        DISPLAY=":$display" QT_QPA_PLATFORM=xcb GD_REPORT_SHOWN=1 \
        "$program" $args > "$work/out" 2> "$work/err" &
    pid=$!
}

# Waits for the shown line; prints its time (ns).
shown_time() {
    line=$(wait_line "$work/out" "gaming-device: shown " "$shown_limit_s") || {
        cat "$work/err" >&2
        fail "no \"shown\" line within ${shown_limit_s} s"
    }
    echo "${line##* }"
}

# CPU share of the running program over SECONDS (percent of one core).
measure_cpu() {
    [ "$threads" = 1 ] && thread_times "$pid" > "$work/threads0"
    c0=$(cpu_ns "$pid")
    t0=$(now_ns)
    if [ -n "$perfdir" ]; then
        perf record -q ${GD_BENCH_PERF_OPTS:--g} -p "$pid" -o "$perfdir/perf.$1.data" -- sleep "$seconds" > /dev/null 2>&1 ||
            echo "gui_bench: perf record failed" >&2
    else
        sleep "$seconds"
    fi
    c1=$(cpu_ns "$pid")
    t1=$(now_ns)
    if [ "$threads" = 1 ]; then
        thread_times "$pid" > "$work/threads1"
        echo "  threads ($1):" >&2
        print_threads "$work/threads0" "$work/threads1" "$((t1 - t0))" | tee -a "$work/threads.$1" >&2
    fi
    awk -v c="$((c1 - c0))" -v w="$((t1 - t0))" 'BEGIN { printf "%.3f\n", 100 * c / w }'
}

# One run: appends "<start to shown ms> <resident MB> <CPU shown %> <CPU hidden %>"
# to the runs file.
run_once() {
    start_program shown
    shown=$(shown_time)
    startup_ms=$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }')
    sleep 2
    rss_mb=$(awk '/^VmRSS:/ { printf "%.1f\n", $2 / 1024 }' /proc/"$pid"/status)
    sleep "$(awk -v w="$warmup" 'BEGIN { print (w > 2 ? w - 2 : 0) }')"
    cpu_shown=$(measure_cpu shown)
    stop_program

    start_program hidden GD_HIDE_AFTER_SHOWN=1
    shown_time > /dev/null
    sleep "$warmup"
    cpu_hidden=$(measure_cpu hidden)
    stop_program
    echo "$startup_ms $rss_mb $cpu_shown $cpu_hidden" >> "$work/runs"
}

[ -x "$program" ] || fail "no program at $program"

# One X server for all runs.
start_xvfb

if [ "$tray" = 1 ]; then
    DISPLAY=":$display" python3 "$here/tray_owner.py" > "$work/tray" 2>&1 &
    trayowner=$!
    deadline=$(($(now_ns) + 10000000000))
    until grep -q '^tray ready' "$work/tray" 2> /dev/null; do
        kill -0 "$trayowner" 2> /dev/null || { cat "$work/tray" >&2; fail "the tray stand-in did not start"; }
        [ "$(now_ns)" -lt "$deadline" ] || fail "the tray stand-in did not start"
        sleep 0.05
    done
fi

echo "gaming-device $args under Xvfb :$display (1600x1000x24); $repeat runs, CPU over $seconds s after $warmup s"
echo "load before: $(uptime | sed 's/.*load average/load average/')"
: > "$work/runs"
i=0
while [ "$i" -lt "$repeat" ]; do
    i=$((i + 1))
    run_once
    tail -n 1 "$work/runs" | awk -v n="$i" '{ printf "run %d: start to shown %.1f ms, resident %.1f MB, CPU shown %.3f %%, hidden %.3f %%\n", n, $1, $2, $3, $4 }'
done
echo "load after: $(uptime | sed 's/.*load average/load average/')"

awk -v n="$repeat" -v a="$(median "$work/runs" 1)" -v b="$(median "$work/runs" 2)" -v c="$(median "$work/runs" 3)" \
    -v d="$(median "$work/runs" 4)" 'BEGIN {
    printf "median of %d runs:\n", n
    printf "  start to first window shown  %8.1f ms   (target <= 200 ms)\n", a
    printf "  resident memory after start  %8.1f MB   (target <= 60 MB)\n", b
    printf "  CPU, window hidden           %8.3f %%    (target <= 0.4 %% of a core)\n", d
    printf "  CPU, window shown, animating %8.3f %%    (target <= 2.5 %% of a core)\n", c
}'

# The medians of the threads by name over the runs.
if [ "$threads" = 1 ]; then
    for state in shown hidden; do
        if [ "$state" = shown ]; then
            echo "threads, window shown (medians; target: the UI thread \"main\" <= 70 wake-ups/s):"
        else
            echo "threads, window hidden (medians; target: every thread <= 1 wake-up/s but the headset's light stream, gd-dev-HD and its gd-preview):"
        fi
        for name in $(awk '{ print $1 }' "$work/threads.$state" | sort -u); do
            cpu=$(awk -v n="$name" '$1 == n { print $3 }' "$work/threads.$state" | sort -n |
                awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
            wakes=$(awk -v n="$name" '$1 == n { print $5 }' "$work/threads.$state" | sort -n |
                awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
            printf "    %-20s %7.3f %%  %7.1f wake-ups/s\n" "$name" "$cpu" "$wakes"
        done | sort -k4 -rn
    done
fi
