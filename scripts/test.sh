#!/usr/bin/env bash
# Every test: installs what is missing, builds the native and the sanitized
# (AddressSanitizer + UndefinedBehaviorSanitizer) configurations, and runs the
# whole test suite in both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j2

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j2
