#!/usr/bin/env bash
# run.sh [GUI ARGUMENTS...]: installs what is missing, builds, and starts the
# desktop program. Without arguments it starts in demo mode (all five products
# emulated). Without a display it runs under Xvfb, writes a screenshot of every
# device page and window into build/screenshots, prints their paths and ends.
# run.sh --cli [CLI ARGUMENTS...] runs the command-line program instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

step() { printf '[%s] %s\n' "$1" "$2"; }

step 1/4 "Checking the Debian packages the build needs (missing ones are installed; this can take a while)"
"$root/scripts/install-deps.sh"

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

if [ "${1:-}" = "--cli" ]; then
  shift
  step 4/4 "Running gaming-device-cli $*"
  exec "$build/bin/gaming-device-cli" "$@"
fi

args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--demo)

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  step 4/4 "Starting gaming-device ${args[*]}"
  exec "$build/bin/gaming-device" "${args[@]}"
fi

shots="$build/screenshots"
step 4/4 "No display: starting gaming-device ${args[*]} under Xvfb and taking screenshots into $shots"
rm -rf "$shots"
mkdir -p "$shots"
# A data and settings folder of its own, so the tour never touches the user's.
tour=$(mktemp -d "${TMPDIR:-/tmp}/gd-tour-XXXXXX")
trap 'rm -rf "$tour"' EXIT
mkdir -m 700 "$tour/run"
XDG_DATA_HOME="$tour/data" XDG_CONFIG_HOME="$tour/config" XDG_RUNTIME_DIR="$tour/run" \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/bin/gaming-device" "${args[@]}" --screenshots "$shots"
