#!/usr/bin/env bash
# screenshots.sh [DIR] [GUI ARGUMENTS...]: builds the desktop program, then
# runs its screen tour under Xvfb (also where a display exists, so no window
# pops up): with all five products emulated (--demo, or the products of the
# arguments given), a picture of every device page and window in every
# language is written into DIR (default build/screenshots) and its path
# printed. The tour uses data, settings and runtime folders of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
shots=${1:-$build/screenshots}
shift || true
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--demo)

# fonts-noto-cjk: the Chinese pictures need a font with Chinese letters.
"$root/scripts/build-program.sh" fonts-noto-cjk

printf '[4/4] %s\n' "Taking the screenshots under Xvfb into $shots (gaming-device ${args[*]})"
rm -rf "$shots"
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
tour=$(mktemp -d "${TMPDIR:-/tmp}/gd-tour-XXXXXX")
trap 'rm -rf "$tour"' EXIT
mkdir -m 700 "$tour/run"
env -u WAYLAND_DISPLAY XDG_DATA_HOME="$tour/data" XDG_CONFIG_HOME="$tour/config" XDG_RUNTIME_DIR="$tour/run" \
  xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/bin/gaming-device" "${args[@]}" --screenshots "$shots"
