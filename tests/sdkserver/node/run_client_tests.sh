#!/usr/bin/env bash
# run_client_tests.sh CLI WORK_DIR [PROGRAM]: runs client.test.mjs with the npm
# package openrgb-sdk (installed into WORK_DIR from package-lock.json) against
# CLI; with PROGRAM (gaming-device), demo.test.mjs against it instead.
# Exit 77 (skipped) without node, or when the package cannot be installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
work=$2
program=${3:-}

if ! command -v node > /dev/null; then
  echo "skipped: no node (apt-get install nodejs npm)"
  exit 77
fi
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/client.test.mjs" "$here/demo.test.mjs" "$work/"
if ! cmp -s "$here/package-lock.json" "$work/node_modules/.installed-lock" 2> /dev/null; then
  if ! command -v npm > /dev/null; then
    echo "skipped: no npm to install openrgb-sdk"
    exit 77
  fi
  if ! (cd "$work" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "skipped: openrgb-sdk could not be installed from the npm registry"
    exit 77
  fi
  cp "$here/package-lock.json" "$work/node_modules/.installed-lock"
fi
cd "$work"
if [ -n "$program" ]; then
  GD_PROGRAM=$program exec node --test --test-reporter=tap demo.test.mjs
fi
GD_CLI=$cli exec node --test --test-reporter=tap client.test.mjs
