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

echo "== Default panel (panels/default.ini, the cruise preset with the model on)"
build/bin/panelhost render --panel panels/default.ini --preset cruise -o build/panel.png
echo "Wrote build/panel.png"

echo "== The live panel flying the demonstration flight (Ctrl-C stops it)"
exec build/bin/panelhost serve --panel panels/default.ini --flight panels/flights/demo.csv
