#!/usr/bin/env bash
# Draws docs/panel.png, the picture of the default panel the README opens
# with, from the current build: panels/default.ini in level cruise flight
# (the cruise state of the golden images, tests/golden/states/cruise.json).
# Builds the native preset first if panelhost is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ! -x build/bin/panelhost ]]; then
    cmake --preset native >/dev/null
    cmake --build --preset native
fi
mkdir -p docs
build/bin/panelhost render --panel panels/default.ini --state tests/golden/states/cruise.json -o docs/panel.png
echo "Wrote docs/panel.png"
