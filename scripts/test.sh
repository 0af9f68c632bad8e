#!/usr/bin/env bash
# Every test: installs what is missing; builds the native configuration (its
# tests first), the Windows modules (32-bit, and the 64-bit twins with
# panelhost.exe), then checks the 32-bit files and runs the scenarios under
# Wine; then the whole native suite under AddressSanitizer +
# UndefinedBehaviorSanitizer; last, each fuzz target for a short time on its
# corpus (clang's libFuzzer; scripts/fuzz.sh runs them longer). The workflow
# presets keep the order.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run test windows windows-test

cmake --workflow --preset native
cmake --workflow --preset win32
cmake --workflow --preset win64
ctest --preset windows
cmake --workflow --preset asan
cmake --workflow --preset fuzz
