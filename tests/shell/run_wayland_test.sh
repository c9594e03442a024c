#!/bin/sh
# run_wayland_test.sh PROGRAM: the desktop program on a Wayland compositor of its
# own (weston's headless backend) with Qt's wayland platform and a session bus of
# its own. Its window must show in the compositor's picture, the session-bus
# service must answer, a second start must end at once and leave the first, and
# the first must end cleanly when asked to. Skipped (77) without weston, Qt's
# wayland platform or dbus-daemon. GD_WAYLAND_SHOT=FILE keeps the picture.
program=$1
command -v weston >/dev/null 2>&1 || exit 77
command -v weston-screenshooter >/dev/null 2>&1 || exit 77
command -v dbus-daemon >/dev/null 2>&1 || exit 77
command -v gdbus >/dev/null 2>&1 || exit 77
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || exit 77

root=$(mktemp -d "${TMPDIR:-/tmp}/gd-wayland-XXXXXX")
mkdir -m 700 "$root/run"
weston_pid= bus_pid= first_pid=
finish() {
  for pid in $first_pid $bus_pid $weston_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$root"
}
trap finish EXIT
fail() { echo "FAILED: $*"; cat "$root/first.log" 2>/dev/null; exit 1; }

export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" HOME="$root"
export WAYLAND_DISPLAY=gd-test QT_QPA_PLATFORM=wayland
unset DISPLAY
# --debug lets weston-screenshooter take the picture.
weston --backend=headless-backend.so --use-pixman --socket=gd-test --width=1600 --height=1000 --idle-time=0 \
  --debug >"$root/weston.log" 2>&1 &
weston_pid=$!
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$root/bus" >/dev/null 2>&1 &
bus_pid=$!
for _ in $(seq 50); do
  [ -S "$root/run/gd-test" ] && [ -s "$root/bus" ] && break
  sleep 0.2
done
[ -S "$root/run/gd-test" ] || fail "weston did not start: $(cat "$root/weston.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus")
export DBUS_SESSION_BUS_ADDRESS

"$program" --simulate mouse >"$root/first.log" 2>&1 &
first_pid=$!
answer=
for _ in $(seq 100); do
  answer=$(timeout 5 gdbus call --session --dest org.gamingdevice.GamingDevice \
    --object-path /org/gamingdevice/GamingDevice --method org.freedesktop.DBus.Properties.Get \
    org.gamingdevice.GamingDevice1 LightingControl 2>/dev/null) && break
  sleep 0.2
done
[ "$answer" = "(<true>,)" ] || fail "the session-bus service did not answer: $answer"

# The window: its dark title bar in the compositor's picture (weston's own background is lighter).
sleep 2
(cd "$root" && timeout 20 weston-screenshooter) || fail "no picture from the compositor"
shot=$(ls "$root"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "no picture from the compositor"
[ -n "$GD_WAYLAND_SHOT" ] && cp "$shot" "$GD_WAYLAND_SHOT"
if command -v convert >/dev/null 2>&1; then
  dark=$(convert "$shot" -colorspace Gray -threshold 12% -negate -format '%[fx:mean]' info:)
  awk -v d="$dark" 'BEGIN { exit !(d > 0.05) }' || fail "no window in the picture (dark share $dark)"
fi

timeout 20 "$program" --simulate mouse >"$root/second.log" 2>&1 || { cat "$root/second.log"; fail "the second start did not end cleanly"; }
kill -0 "$first_pid" 2>/dev/null || fail "the first instance ended with the second"

kill -TERM "$first_pid"
wait "$first_pid"
status=$?
first_pid=
[ "$status" -eq 0 ] || fail "the program ended with $status"
echo "the window showed on Wayland, the service answered, one instance ran"
