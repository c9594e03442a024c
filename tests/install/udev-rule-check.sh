#!/usr/bin/env bash
# udev-rule-check.sh RULES_FILE: runs `udevadm test` with RULES_FILE on hidraw
# nodes of the supported products and of other products, in a mount namespace
# with a made-up sysfs (a USB device, its interface, the HID device and the
# hidraw node) and empty /dev and /run, so nothing of this machine is touched.
# Only the interface the program opens (1, the headset's 3) may get the uaccess
# tag: a keyboard's key-report interface, another product, or a node without a
# USB parent must not.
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

  # node N VID PID IFACE: hidraw node N on interface IFACE of USB device
  # VID:PID; IFACE "-" makes a node without a USB parent (uhid, Bluetooth).
  node() {
    local n=$1 vid=$2 pid=$3 iface=$4
    local usb=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-$n
    local intf=$usb/1-$n:1.${iface#0}
    local hid=$intf/0003:${vid^^}:${pid^^}.000$n
    if [[ $iface == - ]]; then
      hid=/sys/devices/virtual/misc/uhid/0003:${vid^^}:${pid^^}.000$n
    else
      mkdir -p "$intf"
      echo "$vid" > "$usb/idVendor"
      echo "$pid" > "$usb/idProduct"
      echo 0100 > "$usb/bcdDevice"
      printf 'DEVTYPE=usb_device\nPRODUCT=%s/%s/100\n' "$vid" "$pid" > "$usb/uevent"
      printf 'DEVTYPE=usb_interface\nINTERFACE=3/0/0\n' > "$intf/uevent"
      echo "$iface" > "$intf/bInterfaceNumber"
      echo 03 > "$intf/bInterfaceClass"
      echo 00 > "$intf/bInterfaceSubClass"
      echo 00 > "$intf/bInterfaceProtocol"
      ln -s /sys/bus/usb "$usb/subsystem"
      ln -s /sys/bus/usb "$intf/subsystem"
    fi
    mkdir -p "$hid/hidraw/hidraw$n"
    printf 'HID_ID=0003:0000%s:0000%s\n' "${vid^^}" "${pid^^}" > "$hid/uevent"
    printf 'MAJOR=241\nMINOR=%s\nDEVNAME=hidraw%s\n' "$n" "$n" > "$hid/hidraw/hidraw$n/uevent"
    echo "241:$n" > "$hid/hidraw/hidraw$n/dev"
    ln -s /sys/bus/hid "$hid/subsystem"
    ln -s /sys/class/hidraw "$hid/hidraw/hidraw$n/subsystem"
    echo "$hid/hidraw/hidraw$n"
  }
  # VID PID INTERFACE UACCESS: the interface the program opens, the keyboard's
  # and mouse's own input interfaces (keys and movement), a foreign product.
  local cases=(
    "320f 0000 01 yes" "320f 221c 01 yes" "320f 222f 01 yes" "320f 1004 01 yes" "0c76 1630 03 yes"
    "320f 0000 00 no" "320f 0000 02 no" "320f 221c 00 no" "320f 222f 00 no" "320f 1004 00 no"
    "0c76 1630 01 no" "046d c52b 01 no" "320f 0000 - no")
  local n=0 c vid pid iface want path tags
  for c in "${cases[@]}"; do
    read -r vid pid iface want <<< "$c"
    n=$((n + 1))
    path=$(node "$n" "$vid" "$pid" "$iface")
    # The made-up tree is on tmpfs, not sysfs: tell sd-device not to insist.
    tags=$(SYSTEMD_DEVICE_VERIFY_SYSFS=0 udevadm test --action=add "$path" 2> /dev/null | sed -n 's/^TAGS=//p')
    if [[ ($want == yes && $tags == *:uaccess:*) || ($want == no && $tags != *:uaccess:*) ]]; then
      echo "ok: $vid:$pid interface $iface uaccess=$want (TAGS=$tags)"
    else
      echo "FAILED: $vid:$pid interface $iface expected uaccess=$want, TAGS=$tags"
      failures=$((failures + 1))
    fi
  done
  return "$failures"
}
exec unshare --mount --map-root-user bash -c "$(declare -f in_namespace); in_namespace \"\$1\"" check "$rules"
