#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the fuzz targets (clang, libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) into build-fuzz/ and runs
# each for SECONDS (default 60) on its seed corpus in fuzz/corpus/<target>/.
# Inputs the runs find new coverage with go to build-fuzz/corpus/<target>/;
# an input that makes a target fail is kept in build-fuzz/findings/<target>/
# and fails the script.
#
#   FUZZ_TARGETS="fuzz_profile fuzz_macro"  runs only these targets
#   FUZZ_RUNS=N                             runs each target for N executions instead of SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${GD_FUZZ_BUILD:-$root/build-fuzz}

"$root/scripts/install-deps.sh" clang libclang-rt-dev
# -O1 and line tables only: the build is quick and the reports still name lines.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DGD_FUZZ=ON -DGD_WERROR=ON \
  > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

# Every target with a seed corpus; each one a gd_add_fuzzer line in fuzz/CMakeLists.txt
# (the recoil file reader's and the D-Bus service's targets join here with theirs).
targets=${FUZZ_TARGETS:-$(cd "$root/fuzz/corpus" && ls -d fuzz_* | tr '\n' ' ')}
limit=(-max_total_time="$seconds")
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS")
fi

# run TARGET: one target; its last lines and the outcome go to the log.
run() {
  local target=$1
  local corpus=$build/corpus/$target findings=$build/findings/$target log=$build/logs/$target.log
  mkdir -p "$corpus" "$findings" "$build/logs"
  [ -x "$build/bin/$target" ] || { echo "$target: not built (no gd_add_fuzzer line?)"; return 1; }
  local status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/$target" "${limit[@]}" -timeout=25 -report_slow_units=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  local runs speed
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "$target: FAILED after ${runs:-?} runs (see $log, inputs in $findings)"
    tail -40 "$log"
    return 1
  fi
  echo "$target: ${runs:-?} runs, ${speed:-?} per second, 0 findings"
}

failed=0
for target in $targets; do
  run "$target" || failed=1
done
exit "$failed"
