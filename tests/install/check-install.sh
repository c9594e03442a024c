#!/usr/bin/env bash
# check-install.sh BUILD_DIR SOURCE_DIR: installs the build into a temporary
# prefix and runs the installed programs there with the build and source
# folders hidden behind empty ones, so only what was installed can be found.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gd-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

for file in bin/gaming-device-cli lib/gaming-device/SDK/libosConfLib.so share/gaming-device/DefaultData/mouse.Json \
    lib/udev/rules.d/70-gaming-device.rules share/man/man1/gaming-device-cli.1.gz \
    share/bash-completion/completions/gaming-device-cli share/doc/gaming-device/copyright; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in scalable 16x16 32x32 48x48 256x256; do
  compgen -G "$prefix/share/icons/hicolor/$size/apps/*" > /dev/null || fail "no $size icon is installed"
done
if [ -x "$prefix/bin/gaming-device" ]; then
  for file in share/man/man1/gaming-device.1.gz share/applications share/metainfo \
      share/dbus-1/interfaces/org.gamingdevice.GamingDevice1.xml; do
    [ -e "$prefix/$file" ] || fail "$file is not installed with the GUI"
  done
fi

if ! unshare --mount --map-root-user true 2> /dev/null; then
  echo "skipped: no mount namespace to hide the build folder in"
  exit 77
fi

# Runs in a mount namespace in which the build and source folders are empty.
run_installed() {
  set -euo pipefail
  local prefix=$1 build=$2 source=$3 work=$4 failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  mount -t tmpfs gd-hidden "$build"
  mount -t tmpfs gd-hidden "$source"
  [ -z "$(ls -A "$build" 2> /dev/null)" ] || fail "the build folder is still in reach"
  cd "$work"
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
  unset GD_SOURCE_DIR GD_RUNTIME_DIR
  local cli=$prefix/bin/gaming-device-cli out

  "$cli" --help > "$work/help.txt" || fail "--help failed"
  grep -q '^commands:' "$work/help.txt" || fail "--help printed no command list"

  out=$("$cli" --simulate mouse,headset list) || fail "list failed"
  grep -q ' 320f:221c ' <<< "$out" || fail "list did not show the emulated mouse: $out"

  # The factory profile comes from the installed DefaultData.
  "$cli" profile mouse list > /dev/null || fail "profile mouse list failed"
  grep -qs '"CorrectInfo"' "$XDG_DATA_HOME/Gaming device/mouse/"*.Json \
    || fail "the first mouse profile was not made from the installed factory data"

  # The headset's audio library is loaded from the installed library folder.
  LD_DEBUG=files "$cli" --simulate headset connect headset > /dev/null 2> "$work/ld.txt" || fail "connect headset failed"
  grep -q "calling init: $prefix/lib/gaming-device/SDK/libosConfLib.so" "$work/ld.txt" \
    || fail "the audio library was not loaded from $prefix/lib/gaming-device/SDK"

  # The desktop program, offscreen: its skin, texts and factory data come from
  # the installed folders; the demo's tour writes its screenshots and ends.
  local gui=$prefix/bin/gaming-device
  if [ -x "$gui" ]; then
    "$gui" --help > "$work/gui-help.txt" 2>&1 || fail "gaming-device --help failed"
    grep -q -- '--demo' "$work/gui-help.txt" || fail "gaming-device --help does not list --demo"
    mkdir -m 700 "$work/run"
    if XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen timeout 120 "$gui" --demo --screenshots "$work/shots" \
        > "$work/gui.txt" 2>&1; then
      compgen -G "$work/shots/*.png" > /dev/null || fail "the installed GUI wrote no screenshot"
      grep -q "$work/shots/.*\.png" "$work/gui.txt" || fail "the installed GUI did not print its screenshots"
    else
      fail "the installed GUI did not run its tour: $(tail -n 5 "$work/gui.txt")"
    fi
  fi

  return "$failures"
}
unshare --mount --map-root-user bash -c "$(declare -f run_installed); run_installed \"\$@\"" run_installed \
    "$prefix" "$build" "$source" "$work" || failures=$((failures + $?))

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed layout and programs: ok"
