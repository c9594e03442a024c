#!/usr/bin/env bash
# package.sh [BUILD_DIR]: builds the Debian package (with Debian's hardening
# flags) and checks it: lintian shows no error, desktop-file-validate,
# appstreamcli validate and man accept the desktop entry, metainfo and man
# pages, and udevadm gives a supported hidraw node the uaccess tag. Without
# BUILD_DIR it builds into build-package; a BUILD_DIR that is already configured
# (the tests' build, which test.sh makes with the same flags) is brought up to
# date and packed as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
"$root/scripts/install-deps.sh" lintian desktop-file-utils appstream man-db groff-base dpkg-dev

if [ -n "${1:-}" ] && [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" -j "$(nproc)"
else
  source "$root/scripts/hardening.sh"
  "$root/scripts/build.sh" "$build" -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF "${hardening_args[@]}"
fi
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/*.deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

failures=0
check() {  # check NAME COMMAND...: runs the command, counts a failure
  local name=$1; shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

echo "== lintian"
check lintian lintian --fail-on error --display-info --tag-display-limit 0 "$deb"

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
# The GUI's desktop entry and metainfo are checked from the build folder while
# the package does not carry the GUI yet.
desktop=$(ls "$files"/usr/share/applications/*.desktop 2> /dev/null || ls "$build"/packaging/*.desktop)
metainfo=$(ls "$files"/usr/share/metainfo/*.xml 2> /dev/null || ls "$build"/packaging/*.metainfo.xml)
check desktop-file-validate desktop-file-validate $desktop
check "appstreamcli validate" appstreamcli validate --no-net --explain $metainfo
for page in "$files"/usr/share/man/man1/*.1.gz "$build"/packaging/man/*.1; do
  # groff's warnings (bad requests, lines that do not fit) go to stderr.
  check "man -l $(basename "$page")" bash -c '
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 > /dev/null)
    [ -z "$out" ] || { echo "$out"; exit 1; }' man "$page"
done
check "the packaged program finds the packaged data and audio library" bash -c '
  cli=$1/usr/bin/gaming-device-cli
  export XDG_DATA_HOME=$1/user-data XDG_CONFIG_HOME=$1/user-config
  "$cli" profile mouse list > /dev/null && grep -qs "\"CorrectInfo\"" "$XDG_DATA_HOME/Gaming device"/mouse/*.Json &&
    LD_DEBUG=files "$cli" --simulate headset connect headset 2>&1 > /dev/null |
    grep -q "calling init: $1/usr/lib/gaming-device/SDK/libosConfLib.so"' check "$files"
check "bash completion" bash "$root/tests/install/bash-completion-check.sh" \
  "$files"/usr/share/bash-completion/completions/gaming-device-cli
check "udev rule tags a supported hidraw node" bash "$root/tests/install/udev-rule-check.sh" \
  "$files"/usr/lib/udev/rules.d/70-gaming-device.rules

[ "$failures" -eq 0 ] || { echo "$failures package check(s) failed"; exit 1; }
echo "package checks passed: $deb"
