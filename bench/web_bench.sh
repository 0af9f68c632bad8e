#!/bin/bash
# Benchmark of the live panel in chromium (see bench/web_bench.mjs):
#   bash bench/web_bench.sh [build/bin/panelhost]
# Installs the pinned playwright-core (npm ci) into build/web-bench first.
# BENCH=NAME.mjs runs another browser benchmark of bench/ the same way.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
panelhost=$(realpath "${1:-$repo/build/bin/panelhost}")
work=$repo/build/web-bench
mkdir -p "$work"
cp "$repo/tests/browser/package.json" "$repo/tests/browser/package-lock.json" "$repo/tests/browser/live_server.cjs" \
   "$repo/bench/${BENCH:-web_bench.mjs}" "$work/"
cd "$work"
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
fi
PANELHOST=$panelhost REPO=$repo exec node "${BENCH:-web_bench.mjs}"
