#!/bin/bash
# Benchmark of the simulator link in chromium (see bench/link_bench.mjs):
#   bash bench/link_bench.sh [build/bin/panelhost]
BENCH=link_bench.mjs exec bash "$(dirname "$0")/web_bench.sh" "$@"
