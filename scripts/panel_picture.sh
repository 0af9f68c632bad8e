#!/usr/bin/env bash
# Draws docs/panel.png, the picture of the default panel the README opens
# with, from the current build: panels/default.ini in the aircraft model's
# cruise preset (engines running, radios, transponder and pages on).
# Builds the native preset first if panelhost is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ! -x build/bin/panelhost ]]; then
    cmake --preset native >/dev/null
    cmake --build --preset native
fi
mkdir -p docs
build/bin/panelhost render --panel panels/default.ini --preset cruise -o docs/panel.png
echo "Wrote docs/panel.png"
