#!/bin/bash
# Browser tests of `panelhost serve`: installs the pinned test tooling
# (npm ci, playwright-core only, no browser download) into WORK and runs the
# tests with node's test runner against the system's chromium: the test files
# given, or live_panel.test.cjs.
#   tests/browser/run.sh PANELHOST WORK [TEST.cjs ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
panelhost=$(realpath "$1")
work=$2
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here"/*.cjs "$work/"
cd "$work"
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
fi
export PANELHOST=$panelhost REPO=$(cd "$here/../.." && pwd)
shift 2
exec node --test --test-concurrency=1 "${@:-live_panel.test.cjs}"
