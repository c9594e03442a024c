#!/usr/bin/env bash
# test.sh: builds and runs the whole test suite twice, as the project builds it
# and under AddressSanitizer + UndefinedBehaviorSanitizer, then the tests whose
# code starts threads under ThreadSanitizer (a third build of those programs only).
#   GD_TEST_ONLY=tsan   runs only the ThreadSanitizer part
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "== build $dir $*"
  "$root/scripts/build.sh" "$dir" -DGD_WERROR=ON "$@"
  echo "== test $dir"
  # Most tests wait (timers, sockets, child processes) rather than compute: two per core.
  ctest --test-dir "$dir" --output-on-failure -j "$((jobs * 2))" --timeout 300
}

# The programs of the channel, the emulator's threads, the device workers and
# notification readers, the lighting preview, the update thread and the SDK server. Not the
# discovery's (test_devices_discovery) nor the editor pages': they hand work
# between threads through Qt's event queue, whose locks the sanitizer does not
# see in Qt as Debian builds it, so every such handover reads as a race.
tsan_tests=(test_hid test_sim test_devices_events test_devices_lighting test_devices_models test_update
  test_update_stop test_sdkserver)

run_tsan() {
  local dir=$root/build-tsan
  echo "== build $dir (ThreadSanitizer: ${tsan_tests[*]})"
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_WERROR=OFF -DGD_TSAN=ON -DGD_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs" --target "${tsan_tests[@]}"
  echo "== test $dir"
  local failed=0
  for t in "${tsan_tests[@]}"; do
    # A report is a race: it fails the program (exit code 66).
    if ! GD_SOURCE_DIR=$root TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp" QT_QPA_PLATFORM=offscreen \
        "$dir/bin/$t" --gtest_brief=1 > "$dir/$t.log" 2>&1; then
      echo "$t: FAILED"; tail -80 "$dir/$t.log"; failed=1
    else
      echo "$t: passed"
    fi
  done
  return "$failed"
}

if [ "${GD_TEST_ONLY:-}" != tsan ]; then
  # The normal build carries Debian's hardening flags: the tests run what the
  # package ships, and CI packs this build instead of building a fourth time.
  "$root/scripts/install-deps.sh"
  source "$root/scripts/hardening.sh"
  run_suite "$root/build-test" "${hardening_args[@]}"
  # -O1 and line tables: a quicker build whose reports still name lines. Warnings
  # are the normal build's to refuse (their set changes with the optimisation).
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "$root/build-sanitize" -DGD_SANITIZE=ON -DGD_BUILD_BENCH=OFF -DGD_WERROR=OFF \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
fi
run_tsan
