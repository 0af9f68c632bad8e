#!/usr/bin/env bash
# setup.sh [GROUP...]: installs the Debian packages of each group named, if
# any is missing. Run as root on Debian 12. Groups (default: run):
#   run           build and run the host and the modules (scripts/run.sh)
#   test          the native tests and benchmarks (scripts/test.sh)
#   windows       the 32-bit and 64-bit Windows builds (scripts/windows.sh)
#   windows-test  the Windows checks: the PE files and the host under Wine
#   package       the Debian packages (scripts/package.sh)
#   arm64         cross-building for 64-bit ARM and running it under qemu
#                 (scripts/arm64.sh; adds the arm64 architecture to dpkg)
#   flightgear    FlightGear to fly the live panel with (scripts/flightgear.sh)
set -euo pipefail

declare -A groups=(
  # Compiler and build; Cairo draws the bitmaps and panels, with the fonts the
  # gauges name (Liberation for Arial, DSEG7 for the segment displays);
  # scenario JSON and the command line of the host; Unicorn runs the 32-bit
  # modules under x86-32 emulation (--win32); cpp-httplib serves the live
  # panel and libpng encodes its pictures; libwebp writes animated pictures of
  # flights.
  [run]="cmake ninja-build g++ pkg-config libcairo2-dev libpixman-1-dev fonts-liberation fonts-dseg nlohmann-json3-dev libcli11-dev libunicorn-dev libcpp-httplib-dev libpng-dev libwebp-dev"
  # GoogleTest, Google Benchmark, Python for the transcript checks; Node.js
  # and Debian's chromium for the browser tests (npm installs the pinned
  # playwright-core, never a browser); clang with its runtime libraries for
  # the fuzz targets (libFuzzer, sanitizers).
  [test]="libgtest-dev libbenchmark-dev python3 nodejs npm chromium clang-14 libclang-rt-14-dev"
  # The MinGW-w64 compilers (win32 thread model: no threading library in a
  # module) and resource compilers (windres) for both widths; zip for the
  # release archive.
  [windows]="g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 zip"
  # Reading the 32-bit modules' PE headers; running panelhost.exe.
  [windows-test]="python3 python3-pefile wine64"
  # Packing, dependencies and checks of the .deb files.
  [package]="dpkg-dev lintian"
  # The arm64 cross compilers, qemu-user to run what they make, and the arm64
  # libraries of the run and test groups from Debian's multiarch.
  [arm64]="crossbuild-essential-arm64 qemu-user libcairo2-dev:arm64 libpixman-1-dev:arm64 libunicorn-dev:arm64 libcpp-httplib-dev:arm64 libpng-dev:arm64 libwebp-dev:arm64 libgtest-dev:arm64"
  # FlightGear (the c172p is the aircraft in Debian's data) and what runs it
  # without a screen: Xvfb, a D-Bus session (scripts/flightgear.sh --headless).
  [flightgear]="flightgear xvfb xauth dbus-bin"
)

(($#)) || set -- run
packages=()
for group in "$@"; do
  if [[ -z "${groups[$group]+set}" ]]; then
    echo "setup.sh: no package group \"$group\" (groups: run, test, windows, windows-test, package, arm64, flightgear)" >&2
    exit 2
  fi
  read -ra listed <<<"${groups[$group]}"
  packages+=("${listed[@]}")
done

missing=()
for p in "${packages[@]}"; do
  # A Node.js already installed (from any source, with its own npm) serves.
  [[ $p == nodejs ]] && command -v node >/dev/null && continue
  [[ $p == npm ]] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
