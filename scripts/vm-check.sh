#!/usr/bin/env bash
# vm-check.sh [BUILD_DIR]: runs tests/vm/check-hidraw.sh in a guest with the
# real kernel's uhid and hidraw (needs the machine's vm/ folder of the shared
# workspace and qemu-system-x86, linux-image-amd64, busybox-static). Without
# BUILD_DIR it builds the program into build-vm; with it, it uses that build
# (bringing the CLI and the uhid bridge up to date).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vm=${GD_VM_DIR:-$root/../shared/vm}
build=${1:-$root/build-vm}
if [ ! -f "$vm/run.sh" ]; then
  echo "vm-check: no guest runner at $vm/run.sh: the workspace's shared/vm folder must lie beside the checkout (or set GD_VM_DIR)" >&2
  exit 1
fi
"$root/scripts/install-deps.sh" qemu-system-x86 linux-image-amd64 busybox-static cpio kmod
if [ -n "${1:-}" ]; then
  cmake --build "$build" --target gaming-device-cli gd-uhid-bridge -j "$(nproc)"
else
  "$root/scripts/build.sh" "$build" -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF
fi
guest=$(mktemp /var/tmp/gd-vm-XXXXXX.sh)
trap 'rm -f "$guest"' EXIT
printf '#!/bin/bash\nbash %q %q\n' "$root/tests/vm/check-hidraw.sh" "$build" > "$guest"
out=$(bash "$vm/run.sh" "$guest" 2>&1) || true
echo "$out"
grep -q 'hidraw-check=0' <<<"$out"
