#!/usr/bin/env bash
# The Windows modules: installs what is missing, builds the host and modules
# natively (this draws the bitmaps), then every gauge as a 32-bit .gau into
# dist/win32 and the 64-bit twins with panelhost.exe into dist/win64. The
# workflow presets keep the order: run (or native), then win32 and win64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run windows
for step in run win32 win64; do
  cmake --workflow --preset "$step"
done
echo "Modules in dist/win32 (for the simulator) and dist/win64 (with panelhost.exe)"
