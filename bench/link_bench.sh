#!/bin/bash
# Benchmark of the simulator link in chromium (see bench/link_bench.mjs):
#   bash bench/link_bench.sh [build/bin/panelhost]
# Installs the pinned playwright-core (npm ci) into build/web-bench first.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
panelhost=$(realpath "${1:-$repo/build/bin/panelhost}")
work=$repo/build/web-bench
mkdir -p "$work"
cp "$repo/tests/browser/package.json" "$repo/tests/browser/package-lock.json" "$repo/tests/browser/live_server.cjs" \
   "$repo/bench/link_bench.mjs" "$work/"
cd "$work"
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
fi
PANELHOST=$panelhost REPO=$repo exec node link_bench.mjs
