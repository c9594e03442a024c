#!/bin/sh
# Whether a program killed while it saves profiles loses one:
#   bench/kill_save_bench.sh [BUILD_BIN] [RUNS]
# On a fresh data folder with three mouse profiles, each of RUNS (default 1000)
# runs starts BUILD_BIN/gaming-device-cli (default build-test/bin) on an
# emulated mouse with a command that saves (in turn: "set mouse dpi" into the
# selected profile's file, "profile mouse rename" and "profile mouse select"
# into the profile list) and sends it SIGKILL after a random 0 to 300 ms (the
# length of such a run here; KILL_WINDOW_MS, at most 999, changes it).
# After every run each profile file and the list must be whole JSON and every
# profile the list names must have its file. Prints how many runs were killed
# and how many had finished, and the first damage found (exit 1).
set -eu
bin=${1:-build-test/bin}
runs=${2:-1000}
cli=$(cd "$bin" && pwd)/gaming-device-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
run() { "$cli" --simulate mouse --data-root "$data" "$@" >/dev/null 2>&1; }
run profile mouse add
run profile mouse add
run profile mouse select 1

check() {
  python3 - "$data/mouse" <<'EOF'
import json, pathlib, sys
folder = pathlib.Path(sys.argv[1])
try:
    listed = json.loads((folder / "ProfileList.ini").read_text())
    uuids = [p["profileUUID"] for p in listed["profilelist"]]
    for uuid in uuids:
        json.loads((folder / (uuid + ".Json")).read_text())
    for f in folder.glob("*.Json"):
        json.loads(f.read_text())
    if len(uuids) != 3:
        raise ValueError("%d profiles listed, not 3" % len(uuids))
except Exception as e:
    print("damaged: %s: %s" % (type(e).__name__, e))
    sys.exit(1)
EOF
}

check
killed=0
finished=0
i=0
while [ "$i" -lt "$runs" ]; do
  i=$((i + 1))
  case $((i % 3)) in
    0) set -- set mouse dpi 0 $((i % 6)) ;;
    1) set -- profile mouse rename "p$i" ;;
    2) set -- profile mouse select $((i % 3)) ;;
  esac
  "$cli" --simulate mouse --data-root "$data" "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf %03d $(( $(od -An -N2 -tu2 /dev/urandom) % ${KILL_WINDOW_MS:-300} )))"
  if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null || true
  if ! out=$(check); then
    echo "run $i ($*): $out"
    ls -la "$data/mouse"
    exit 1
  fi
done
echo "$runs runs: $killed killed, $finished finished first; every profile file and the list whole JSON, 3 profiles kept"
