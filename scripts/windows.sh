#!/usr/bin/env bash
# The Windows modules: installs what is missing, builds the host and modules
# natively (this draws the bitmaps), then every gauge as a 32-bit .gau into
# dist/win32 and the 64-bit twins with panelhost.exe into dist/win64. The
# workflow presets keep the order: run (or native), then win32 and win64.
# Last, the release archive dist/vortane-panel-<version>.zip: the 32 modules,
# an example panel configuration for the whole panel (from panels/default.ini)
# and the installation notes for pilots.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run windows
for step in run win32 win64; do
  cmake --workflow --preset "$step"
done
echo "Modules in dist/win32 (for the simulator) and dist/win64 (with panelhost.exe)"

version=$(sed -n 's/^project(vortane_panel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "windows.sh: no project version in CMakeLists.txt" >&2; exit 1; }
name="vortane-panel-$version"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/gauges"
cp dist/win32/*.gau "$stage/$name/gauges/"

# The example panel configuration: the default panel's window titles, and
# each window's size and gauge lines (gaugeNN=<module>!<gauge>, x, y, w, h).
# The host's own keys (pixel position and size, background colour) stay out.
{
  printf '; Example panel configuration for the whole panel, version %s.\r\n' "$version"
  printf '; Merge these windows into the aircraft'\''s panel configuration.\r\n\r\n'
  awk '
    /^;/ || /^[ \t]*$/ { next }
    /^\[/ { section = $0; printf "%s%s\r\n", (started++ ? "\r\n" : ""), $0; next }
    section == "[Window Titles]" || /^gauge[0-9]+=/ || /^size_mm=/ { sub(/\r$/, ""); printf "%s\r\n", $0 }
  ' panels/default.ini
} >"$stage/$name/panel.cfg"

cat >"$stage/$name/INSTALL.txt" <<TEXT
Vortane panel $version: the gauges of a twin-jet airliner cockpit
==================================================================

What is inside
  gauges/     32 gauge modules (.gau files) for the simulator's gauge interface
  panel.cfg   an example panel configuration placing every gauge in four
              windows: the main instrument panel, the overhead, the pedestal
              and the glareshield

Installing
  1. Close the simulator.
  2. Open the aircraft's folder and, in it, the panel folder (the folder that
     holds the aircraft's panel configuration). Make a copy of the panel
     configuration before you change it.
  3. Copy every .gau file from gauges/ into the panel folder.
  4. Add the windows of the example panel.cfg to the aircraft's panel
     configuration, or use the example as the configuration of a new panel.
     Give each window a number not already used, and list it under
     [Window Titles]. A gauge line reads gaugeNN=<module>!<gauge>, x, y, w, h:
     change x, y, w and h to place and size a gauge in its window.
  5. Start the simulator and load the aircraft.

Which version is installed
  Every module carries its version: see the properties of a .gau file
  (Details: file version $version).

Removing
  Delete the .gau files and restore the copy of the panel configuration.
TEXT
sed -i 's/$/\r/' "$stage/$name/INSTALL.txt"

rm -f "dist/$name.zip"
(cd "$stage" && zip -q -r -X "$OLDPWD/dist/$name.zip" "$name")
echo "Release archive: dist/$name.zip"
