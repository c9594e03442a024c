#!/usr/bin/env bash
# run.sh [GUI ARGUMENTS...]: installs what is missing, builds, and starts the
# desktop program. Without arguments it starts in demo mode (all five products
# emulated). Without a display it runs scripts/screenshots.sh instead: under
# Xvfb, a screenshot of every device page and window in both languages goes
# into build/screenshots, their paths are printed and it ends.
# run.sh --cli [CLI ARGUMENTS...] runs the command-line program instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

cli=0
if [ "${1:-}" = "--cli" ]; then
  cli=1
  shift
fi
args=("$@")

if [ "$cli" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the program's screen tour runs under Xvfb instead (scripts/screenshots.sh)."
  exec "$root/scripts/screenshots.sh" "$build/screenshots" "${args[@]}"
fi

"$root/scripts/build-program.sh"

if [ "$cli" -eq 1 ]; then
  printf '[4/4] %s\n' "Running gaming-device-cli $*"
  exec "$build/bin/gaming-device-cli" "${args[@]}"
fi

[ ${#args[@]} -eq 0 ] && args=(--demo)
printf '[4/4] %s\n' "Starting gaming-device ${args[*]}"
exec "$build/bin/gaming-device" "${args[@]}"
