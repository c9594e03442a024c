#!/usr/bin/env bash
# build-program.sh [PACKAGE...]: the steps run.sh and screenshots.sh share:
# installs the Debian packages the build needs (and the ones named), configures
# and builds the programs into build/, a line per step ([1/4] to [3/4]).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

step() { printf '[%s] %s\n' "$1" "$2"; }

step 1/4 "Checking the Debian packages the build needs (missing ones are installed; this can take a while)"
"$root/scripts/install-deps.sh" "$@"

step 2/4 "Configuring the build in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF \
  > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }

step 3/4 "Building (several minutes the first time; the full log is in $build.log)"
# Progress: one line each time the build passes another tenth.
set +e
cmake --build "$build" -j "$(nproc)" 2>&1 | tee "$build.log" | awk '
  /^\[ *[0-9]+%\]/ { s = $0; sub(/^\[ */, "", s); sub(/%.*/, "", s); p = int(s / 10) * 10
                      if (p > last) { last = p; printf "      %d%% built\n", p; fflush() } }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  tail -n 40 "$build.log"
  echo "The build failed; the full log is in $build.log"
  exit 1
fi
