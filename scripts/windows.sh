#!/usr/bin/env bash
# The Windows modules: installs what is missing, builds the native preset (it
# draws the bitmaps), then every gauge as a 32-bit .gau into dist/win32 and the
# 64-bit twins with panelhost.exe into dist/win64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native
for flavour in win32 win64; do
  cmake --preset "$flavour" >/dev/null
  cmake --build --preset "$flavour"
done
echo "Modules in dist/win32 (for the simulator) and dist/win64 (with panelhost.exe)"
