#!/usr/bin/env bash
# The main job: installs what is missing, builds the host and the modules,
# runs the demonstration scenario (printing what the gauges show) and renders
# the default panel in a level-flight state to build/panel.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run

echo "== Demonstration scenario (scenarios/demo.jsonl)"
build/bin/panelhost script scenarios/demo.jsonl

echo "== Default panel (panels/default.ini, state panels/default_state.json)"
build/bin/panelhost render --panel panels/default.ini --state panels/default_state.json -o build/panel.png
echo "Wrote build/panel.png"
