#!/usr/bin/env bash
# Runs inside the guest: bridges emulated products to /dev/uhid and drives them
# with gaming-device-cli over the kernel's hidraw nodes. $1 is the build folder.
# Each check prints "check NAME: pass|FAIL"; the last line is hidraw-check=0
# when every check passed.
set -u
bin=$1/bin
[ -e /dev/uhid ] || { echo "no /dev/uhid"; exit 1; }
work=$(mktemp -d)
fail=0
bridge=
bridge_log=
# Prefixes of the bridge's and the program's command lines.
bridge_run=()
cli_run=()

# start_bridge NAME BRIDGE-ARGS...: a fresh emulator (factory memories) on uhid.
start_bridge() {
  bridge_log=$work/bridge-$1.log
  shift
  "${bridge_run[@]}" "$bin/gd-uhid-bridge" "$@" > "$bridge_log" 2>&1 &
  bridge=$!
  for _ in $(seq 50); do
    grep -q '^created' "$bridge_log" && [ -n "$(ls /dev/hidraw* 2>/dev/null)" ] && break
    sleep 0.2
  done
  sleep 1  # the kernel names the nodes and the hid drivers bind
}
stop_bridge() {
  kill "$bridge" 2>/dev/null
  wait "$bridge" 2>/dev/null
  cat "$bridge_log"
}
result() {  # result NAME OK
  if [ "$2" = 0 ]; then echo "check $1: pass"; else echo "check $1: FAIL"; fail=1; fi
}
# cli OUTFILE ARGS...: runs the program, shows its output, keeps stdout in OUTFILE.
cli() {
  local out=$1
  shift
  echo "\$ gaming-device-cli $*"
  "${cli_run[@]}" "$bin/gaming-device-cli" "$@" > "$out" 2> "$out.err"
  local rc=$?
  cat "$out" "$out.err"
  return $rc
}
check() {  # check NAME ARGS...: passes when the program ends with 0
  local name=$1
  shift
  cli "$work/out" --trace "$@"
  result "$name" $?
}

# Commands and device models over the kernel's nodes.
start_bridge basic mouse,mousepad,headset 3600
ls -l /dev/hidraw* || true
data=$(mktemp -d)
check list list
check raw-begin raw mouse CMD_CONFIG_BEGIN
check raw-info raw mouse CMD_READ_INFO
check raw-params raw mouse CMD_READ_PARAMS 80 0
check raw-pad-info raw mousepad CMD_READ_INFO
check raw-end raw mouse CMD_CONFIG_END
check devices --data-root "$data" devices
check connect-mouse --data-root "$data" connect mouse
check set-dpi --data-root "$data" set mouse dpi-active 2
check connect-mousepad --data-root "$data" connect mousepad
check connect-headset --data-root "$data" connect headset
check watch --data-root "$data" watch mouse 3
stop_bridge
rm -rf "$data"

# Ordinary input floods the command node: every pause between commands (the
# 10 ms before CMD_CONFIG_END, say) fills the program's hidraw queue with mouse
# movement of collection 1. The bridge is a fast device: it runs first on the
# program's CPU, so a reply is there before the program reads anything. Every
# command must still get its reply: connect reads back what it reads from a
# quiet device, and the device sees as many commands (a lost reply shows as a
# command sent again).
start_bridge quiet mouse 3600
data=$(mktemp -d)
cli "$work/connect-quiet" --trace --data-root "$data" connect mouse
stop_bridge
quiet_commands=$(grep '^commands sim:mouse=' "$bridge_log")
rm -rf "$data"
bridge_run=(taskset -c 0 chrt -f 50)
cli_run=(taskset -c 0)
start_bridge flood mouse 3600 --flood mouse
data=$(mktemp -d)
cli "$work/connect-flood" --trace --data-root "$data" connect mouse
rc=$?
stop_bridge
cmp -s "$work/connect-quiet" "$work/connect-flood"
same=$?
[ $rc = 0 ] && [ $same = 0 ]
result connect-under-flood $?
[ $same = 0 ] || diff "$work/connect-quiet" "$work/connect-flood"
echo "quiet connect: $quiet_commands"
grep -q "^$quiet_commands\$" "$bridge_log"
result same-commands-under-flood $?
grep -q '^flooded' "$bridge_log"
result flood-sent $?
rm -rf "$data"
bridge_run=()
cli_run=()

# The key-table read fails at connect: applying a profile must not write a key
# table that was never read (the device keeps its keys) and must say so.
start_bridge keymap mouse 3600 --fail-keymap-read mouse
data=$(mktemp -d)
cli "$work/apply" --data-root "$data" apply mouse
stop_bridge
grep -q '^failing the key-table read' "$bridge_log"
result keymap-read-failed $?
grep -q '^keymap-zero sim:mouse=0' "$bridge_log"
result keymap-kept $?
grep -q '^message ' "$work/apply"
result apply-says-it-failed $?
rm -rf "$data"

rm -rf "$work"
echo "hidraw-check=$fail"
exit $fail
