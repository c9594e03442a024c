#!/bin/sh
# run_x11_tests.sh PROGRAM [ARGS...]: runs a test program on its own Xvfb
# server with the xcb platform; skipped (77) where Xvfb or xdotool is missing.
command -v xvfb-run >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77
command -v setxkbmap >/dev/null 2>&1 || exit 77
runtime=$(mktemp -d "${TMPDIR:-/tmp}/gd-x11-XXXXXX")
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
