#!/bin/sh
# Whether two builds of the command-line program send the same bytes: runs
# `apply TARGET` for every emulated target with each program on fresh data
# folders and compares the command and reply frames of the --trace output.
#   bench/apply_trace_compare.sh OLD_CLI NEW_CLI
# Prints one line per target (frame count and a digest of each trace) and exits
# 1 when any target differs. Each program needs its DefaultData beside it.
set -eu
old=$1
new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in mouse mouse-receiver keyboard keyboard-receiver mousepad headset; do
  for side in old new; do
    eval program=\$$side
    mkdir -p "$work/$side-$target"
    "$program" --simulate "$target" --trace --data-root "$work/$side-$target" apply "$target" \
      >/dev/null 2>"$work/$side-$target.err"
    # The frames: each "命令"/"返回" line and its two lines of bytes.
    grep -E -A2 '^(命令|返回)' "$work/$side-$target.err" >"$work/$side-$target.frames" || true
  done
  frames=$(grep -c -E '^(命令|返回)' "$work/new-$target.frames" || true)
  a=$(sha256sum <"$work/old-$target.frames" | cut -c1-16)
  b=$(sha256sum <"$work/new-$target.frames" | cut -c1-16)
  same=identical
  [ "$a" = "$b" ] || { same=DIFFERENT; status=1; }
  echo "$target: $frames frames, old $a, new $b: $same"
done
exit $status
