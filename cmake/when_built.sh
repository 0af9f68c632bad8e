#!/bin/sh
# when_built.sh FILE COMMAND...: runs COMMAND if FILE exists (a Windows build
# output the test needs). Otherwise the test is skipped ("SKIPPED: " is the
# tests' skip pattern), or fails when VORTANE_REQUIRE_BUILT is set, as the
# windows test preset sets it: there a missing build is an error.
file=$1
shift
if [ ! -e "$file" ]; then
  if [ -n "${VORTANE_REQUIRE_BUILT:-}" ]; then
    echo "$file is missing: build the win32 and win64 presets first" >&2
    exit 1
  fi
  echo "SKIPPED: $file is not built (build the win32 and win64 presets, then run the windows test preset)"
  exit 0
fi
exec "$@"
