#!/bin/sh
# The longest stall of the desktop program's UI thread while a product
# connects and while a profile is applied, over an emulated link that is slow
# or does not answer:
#   bench/stall_bench.sh [PROGRAM] [REPEAT]
# (defaults build/bin/gaming-device, 5 runs per case). The cases:
#   latency        --simulate mouse --sim-latency 20: every reply 20 ms late;
#   latency-receiver  the same through the mouse's receiver (smaller chunks,
#                  and a link check before each step of a write);
#   silent-link    --simulate mouse-receiver --sim-fault CMD_LINK_STATUS:1000:none:
#                  the receiver never answers its link check, so the product
#                  never comes up and there is no profile to apply;
#   silent-writes  --simulate mouse-receiver --sim-fault CMD_WRITE_PARAMS:1000:none:
#                  the link check is answered, the profile's writes are not;
#   pages          --demo: all five products, each page shown the first time;
#   sdk-flood      --simulate keyboard --sdk-server: from the window's first
#                  exposure a lighting program (bench/sdk_flood.py) sends the
#                  keyboard's colours 60 times a second through the SDK server
#                  (the window on view shows them; FLOOD_RATE sets the rate,
#                  0 runs the case without the client, for comparison); each
#                  run also prints the updates sent.
# Each run starts the program under its own Xvfb display on fresh data,
# settings and runtime folders (the mouse given a second profile by the
# gaming-device-cli beside PROGRAM) with GD_BENCH_STALL=1: a 10 ms heartbeat
# on the UI thread times the gaps between its beats (src/shell/bench/StallBench.h).
# The phase "connect" runs PHASE seconds (default 12) from the window's first
# exposure; then the page on view steps to its other profile as a Down key on
# its profile combo does, and "apply" runs PHASE seconds; then "switch" clicks
# each shown selector item in turn (the first showing of each page). The
# phase "start" runs from the program's start to the first exposure. A stall
# that outlasts a phase ends the phase late and counts in full. Each run prints
# a line; the medians per case follow: the longest gap between two beats
# (target <= 50 ms) and the beats missed. CASES (default: all six, in the
# order above) picks cases.
# Meanwhile bench/wm_ping.py pings the program's window as a window manager
# does (_NET_WM_PING every PING_MS, default 20 ms, from the moment the window
# exists) and times each answer; its medians per phase follow the heartbeat's:
# the longest wait for an answer (target <= 50 ms). PING_MS=0 leaves it out.
set -eu
program=${1:-build/bin/gaming-device}
repeat=${2:-5}
phase_s=${PHASE:-12}
cases=${CASES:-latency latency-receiver silent-link silent-writes pages sdk-flood}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(dirname "$program")/gaming-device-cli
bench=stall_bench
end_limit_s=60

work=$(mktemp -d "${TMPDIR:-/tmp}/gd-stall-bench-XXXXXX")
pid=
xvfb=
flood=
pinger=
ping_ms=${PING_MS:-20}
sdk_port=$((47600 + $$ % 300))
cleanup() {
    [ -n "$flood" ] && kill "$flood" 2> /dev/null
    [ -n "$pinger" ] && kill "$pinger" 2> /dev/null
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
. "$here/xvfb_bench.sh"

case_args() {
    case $1 in
    latency) echo "--simulate mouse --sim-latency 20" ;;
    latency-receiver) echo "--simulate mouse-receiver --sim-latency 20" ;;
    silent-link) echo "--simulate mouse-receiver --sim-fault CMD_LINK_STATUS:1000:none" ;;
    silent-writes) echo "--simulate mouse-receiver --sim-fault CMD_WRITE_PARAMS:1000:none" ;;
    pages) echo "--demo" ;;
    sdk-flood) echo "--simulate keyboard --sdk-server=$sdk_port" ;;
    *) fail "no case $1 (latency, latency-receiver, silent-link, silent-writes, pages, sdk-flood)" ;;
    esac
}

# "<longest ms> <missed>" of a phase line in the output, for example
# "gaming-device: stall apply longest 12.3 missed 0 beats 1190 nested 0".
phase_figures() {
    line=$(wait_line "$work/out" "gaming-device: stall $1 " "$2") || {
        cat "$work/err" >&2
        fail "no \"stall $1\" line within $2 s"
    }
    echo "$line" | awk '{ print $5, $7, $11 }'
}

# The longest wait for a ping's answer in phase $1 (n/a without the pinger).
ping_figure() {
    awk -v p="$1" '$1 == "wm-ping" && $2 == p { v = $4 } END { print v == "" ? "n/a" : v }' "$work/ping"
}

# One run of case $1: appends "<connect longest> <connect missed> <apply
# longest> <apply missed> <start longest> <switch longest> <switch missed>
# <ping start> <ping connect> <ping apply> <ping switch>" to $work/runs.$1,
# n/a for the apply when no profile could be stepped to.
run_once() {
    home="$work/home"
    rm -rf "$home"
    mkdir -p "$home/data" "$home/config"
    mkdir -m 700 "$home/run"
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$cli" profile mouse add > /dev/null ||
        fail "$cli could not add a second mouse profile"
    [ "$1" != sdk-flood ] || XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$cli" profile keyboard add \
        > /dev/null || fail "$cli could not add a second keyboard profile"
    : > "$work/out"
    env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
        DISPLAY=":$display" QT_QPA_PLATFORM=xcb GD_BENCH_STALL=1 GD_BENCH_STALL_PHASE_MS=$((phase_s * 1000)) \
        "$program" $(case_args "$1") > "$work/out" 2> "$work/err" &
    pid=$!
    : > "$work/ping"
    if [ "$ping_ms" != 0 ]; then
        DISPLAY=":$display" python3 "$here/wm_ping.py" "$pid" "$work/out" "$ping_ms" > "$work/ping" 2>&1 &
        pinger=$!
    fi
    limit=$((2 * phase_s + 120))
    start=$(phase_figures start "$limit")
    if [ "$1" = sdk-flood ] && [ "${FLOOD_RATE:-60}" -gt 0 ]; then
        python3 "$here/sdk_flood.py" "$sdk_port" "${FLOOD_RATE:-60}" > "$work/flood" 2>&1 &
        flood=$!
    fi
    connect=$(phase_figures connect "$limit")
    step=$(wait_line "$work/out" "gaming-device: profile step" 10) || fail "no profile step line"
    apply=$(phase_figures apply "$limit")
    switch=$(phase_figures switch 60)
    set -- "$1" $connect $apply $start $switch
    if [ -n "$flood" ]; then
        kill -TERM "$flood" 2> /dev/null || true
        wait "$flood" 2> /dev/null || true
        flood=
        echo "sdk-flood run $i: $(grep -h -e '^flood sent' -e 'sdk_flood:' -e 'rror' "$work/flood" | paste -sd ';' -)"
    fi
    stop_program
    if [ -n "$pinger" ]; then
        wait "$pinger" 2> /dev/null || true
        pinger=
        grep -q "^wm-ping window" "$work/ping" || echo "$bench: the pinger found no window: $(head -c 300 "$work/ping")" >&2
    fi
    pings="$(ping_figure start) $(ping_figure connect) $(ping_figure apply) $(ping_figure switch)"
    nested=$(($4 + $7 + ${10} + ${13}))
    [ "$nested" -eq 0 ] || echo "$bench: $nested beats came from a nested event loop" >&2
    case $step in
    *" -> "*) echo "$2 $3 $5 $6 $8 ${11} ${12} $pings" >> "$work/runs.$1" ;;
    *) echo "$2 $3 n/a n/a $8 ${11} ${12} $pings" >> "$work/runs.$1" ;;
    esac
    tail -n 1 "$work/runs.$1" | awk -v c="$1" -v n="$i" -v s="${step#gaming-device: }" \
        '{ printf "%s run %d: start longest %s ms; connect longest %s ms, missed %s; apply longest %s ms, missed %s (%s); switch longest %s ms, missed %s; ping start %s ms, connect %s ms, apply %s ms, switch %s ms\n", c, n, $5, $1, $2, $3, $4, s, $6, $7, $8, $9, $10, $11 }'
}

[ -x "$program" ] || fail "no program at $program"
[ -x "$cli" ] || fail "no gaming-device-cli beside $program"
start_xvfb

echo "gaming-device under Xvfb :$display; $repeat runs per case, phases of $phase_s s"
echo "load before: $(uptime | sed 's/.*load average/load average/')"
for c in $cases; do
    case_args "$c" > /dev/null
    : > "$work/runs.$c"
    i=0
    while [ "$i" -lt "$repeat" ]; do
        i=$((i + 1))
        run_once "$c"
    done
done
echo "load after: $(uptime | sed 's/.*load average/load average/')"

echo "median of $repeat runs, longest gap between two 10 ms beats of the UI thread (target <= 50 ms):"
for c in $cases; do
    r="$work/runs.$c"
    awk -v c="$c" -v a="$(median "$r" 1)" -v b="$(median "$r" 2)" -v d="$(median "$r" 3)" -v e="$(median "$r" 4)" \
        -v st="$(median "$r" 5)" -v sw="$(median "$r" 6)" -v swm="$(median "$r" 7)" \
        -v args="$(case_args "$c")" 'function ms(v) { return v == "n/a" ? "     n/a" : sprintf("%8.1f", v) }
        BEGIN { printf "  %-16s start %s ms   connect %s ms (missed %s)   apply %s ms (missed %s)   switch %s ms (missed %s)   [%s]\n",
                       c, ms(st), ms(a), b + 0, ms(d), e == "n/a" ? e : e + 0, ms(sw), swm + 0, args }'
done
[ "$ping_ms" = 0 ] && exit 0
echo "median of $repeat runs, longest wait for the answer to a window manager's ping every $ping_ms ms (target <= 50 ms):"
for c in $cases; do
    r="$work/runs.$c"
    awk -v c="$c" -v st="$(median "$r" 8)" -v co="$(median "$r" 9)" -v ap="$(median "$r" 10)" -v sw="$(median "$r" 11)" \
        'function ms(v) { return v == "n/a" ? "     n/a" : sprintf("%8.1f", v) }
        BEGIN { printf "  %-16s start %s ms   connect %s ms   apply %s ms   switch %s ms\n", c, ms(st), ms(co), ms(ap), ms(sw) }'
done
