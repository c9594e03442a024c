#!/usr/bin/env bash
# udev-rule-check.sh RULES_FILE: runs `udevadm test` with RULES_FILE on a
# hidraw node of each supported product and of one other product, in a mount
# namespace with a made-up sysfs (a USB device, its interface, the HID device
# and the hidraw node) and empty /dev and /run, so nothing of this machine is
# touched. The supported nodes must get the uaccess tag, the other must not.
set -euo pipefail
rules=$(readlink -f "$1")
if ! command -v udevadm > /dev/null || ! unshare --mount --map-root-user true 2> /dev/null; then
  echo "skipped: needs udevadm and a mount namespace"
  exit 77
fi

in_namespace() {
  set -euo pipefail
  local rules=$1 failures=0
  mount -t tmpfs gd-sys /sys
  mount -t tmpfs gd-dev /dev
  mount -t tmpfs gd-run /run
  mkdir -p /sys/bus/usb /sys/bus/hid /sys/class/hidraw /run/gd-rules
  cp "$rules" /run/gd-rules/
  mkdir -p /etc/udev/rules.d
  mount --bind /run/gd-rules /etc/udev/rules.d

  # node N VID PID: a hidraw node N on interface 1 of USB device VID:PID.
  node() {
    local n=$1 vid=$2 pid=$3
    local usb=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-$n
    local hid=$usb/1-$n:1.1/0003:${vid^^}:${pid^^}.000$n
    mkdir -p "$hid/hidraw/hidraw$n"
    echo "$vid" > "$usb/idVendor"
    echo "$pid" > "$usb/idProduct"
    printf 'DEVTYPE=usb_device\nPRODUCT=%s/%s/100\n' "$vid" "$pid" > "$usb/uevent"
    printf 'DEVTYPE=usb_interface\nINTERFACE=3/0/0\n' > "$usb/1-$n:1.1/uevent"
    echo 01 > "$usb/1-$n:1.1/bInterfaceNumber"
    printf 'HID_ID=0003:0000%s:0000%s\n' "${vid^^}" "${pid^^}" > "$hid/uevent"
    printf 'MAJOR=241\nMINOR=%s\nDEVNAME=hidraw%s\n' "$n" "$n" > "$hid/hidraw/hidraw$n/uevent"
    echo "241:$n" > "$hid/hidraw/hidraw$n/dev"
    ln -s /sys/bus/usb "$usb/subsystem"
    ln -s /sys/bus/usb "$usb/1-$n:1.1/subsystem"
    ln -s /sys/bus/hid "$hid/subsystem"
    ln -s /sys/class/hidraw "$hid/hidraw/hidraw$n/subsystem"
    echo "$hid/hidraw/hidraw$n"
  }
  local cases=("320f 0000 yes" "320f 221c yes" "320f 222f yes" "320f 1004 yes" "0c76 1630 yes" "046d c52b no")
  local n=0 c vid pid want path tags
  for c in "${cases[@]}"; do
    read -r vid pid want <<< "$c"
    n=$((n + 1))
    path=$(node "$n" "$vid" "$pid")
    # The made-up tree is on tmpfs, not sysfs: tell sd-device not to insist.
    tags=$(SYSTEMD_DEVICE_VERIFY_SYSFS=0 udevadm test --action=add "$path" 2> /dev/null | sed -n 's/^TAGS=//p')
    if [[ ($want == yes && $tags == *:uaccess:*) || ($want == no && $tags != *:uaccess:*) ]]; then
      echo "ok: $vid:$pid uaccess=$want (TAGS=$tags)"
    else
      echo "FAILED: $vid:$pid expected uaccess=$want, TAGS=$tags"
      failures=$((failures + 1))
    fi
  done
  return "$failures"
}
exec unshare --mount --map-root-user bash -c "$(declare -f in_namespace); in_namespace \"\$1\"" check "$rules"
