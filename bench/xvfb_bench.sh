# Helpers of the desktop benchmarks (gui_bench.sh, stall_bench.sh), sourced.
# The sourcing script sets `bench` (its name in messages), `work` (its
# temporary folder) and `end_limit_s`, and keeps the program's process ID in
# `pid` and the X server's in `xvfb`.

now_ns() { date +%s%N; }

fail() {
    echo "$bench: $*" >&2
    exit 1
}

# Polls until FILE holds a line starting with TEXT or the process ends or
# LIMIT seconds pass; prints the line.
wait_line() {
    file=$1 text=$2 limit=$3
    deadline=$(($(now_ns) + limit * 1000000000))
    while :; do
        line=$(grep -m1 "^$text" "$file" 2> /dev/null || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
        kill -0 "$pid" 2> /dev/null || return 1
        [ "$(now_ns)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# Ends the program with SIGTERM and waits for it (bounded).
stop_program() {
    kill -TERM "$pid" 2> /dev/null || true
    deadline=$(($(now_ns) + end_limit_s * 1000000000))
    while kill -0 "$pid" 2> /dev/null; do
        if [ "$(now_ns)" -ge "$deadline" ]; then
            echo "$bench: the program did not end ${end_limit_s} s after SIGTERM; killed" >&2
            kill -KILL "$pid" 2> /dev/null || true
            break
        fi
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || echo "$bench: the program ended with status $status" >&2
    pid=
}

# Starts Xvfb (1600x1000x24) on a display it picks itself; sets xvfb and display.
start_xvfb() {
    command -v Xvfb > /dev/null || fail "Xvfb is not installed"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
    xvfb=$!
    deadline=$(($(now_ns) + 10000000000))
    until [ -s "$work/display" ]; do
        kill -0 "$xvfb" 2> /dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
        [ "$(now_ns)" -lt "$deadline" ] || fail "Xvfb did not report its display"
        sleep 0.05
    done
    display=$(head -n 1 "$work/display")
}

# The median of column COLUMN of FILE ("n/a" when the column holds none).
median() {
    awk -v f="$2" '$f != "n/a" { print $f }' "$1" | sort -n | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "n/a"; else printf "%.3f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
