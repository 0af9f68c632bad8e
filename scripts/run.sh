#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, and runs the
# demonstration scenario, printing what the gauges show.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native

echo "== Demonstration scenario (scenarios/demo.jsonl)"
build/bin/panelhost script scenarios/demo.jsonl
