#!/usr/bin/env bash
# Every test: installs what is missing; builds the native configuration, the
# Windows modules (32-bit, and the 64-bit twins with panelhost.exe) and a
# configuration under AddressSanitizer + UndefinedBehaviorSanitizer; runs the
# whole suite natively (with the checks of the 32-bit files and the scenarios
# under Wine) and under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset native -DVORTANE_WINDOWS_TESTS=ON >/dev/null
cmake --build --preset native
for flavour in win32 win64; do
  cmake --preset "$flavour" >/dev/null
  cmake --build --preset "$flavour"
done
ctest --preset native -j2

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j2
