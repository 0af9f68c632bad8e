#!/usr/bin/env bash
# Draws contact sheets of every gauge for looking at the artwork: one picture
# a state preset (cruise, approach, ready_for_takeoff, cold_and_dark), every
# gauge at its own size on a grid, enlarged 3 times pixel by pixel, and each
# gauge alone at 3x. The pictures go to a folder outside the repository
# (default /tmp/vortane-sheets); nothing here is kept.
#
#     bash scripts/contact_sheets.sh [OUT_FOLDER] [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-/tmp/vortane-sheets}
shift || true
presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(cruise approach ready_for_takeoff cold_and_dark)

host=build/bin/panelhost
modules=build/bin/modules
if [[ ! -x $host ]]; then
    echo "contact_sheets: build the native preset first ($host is missing)" >&2
    exit 1
fi
mkdir -p "$out"

# The sheet is a panel file: gauges in the order of cmake/gauges.cmake, rows
# filled left to right up to 1200 pixels, each at its background's size (the
# first bitmap its artwork draws).
python3 - "$modules" "$out/sheet.ini" <<'EOF'
import pathlib, re, struct, sys
modules, ini = pathlib.Path(sys.argv[1]), sys.argv[2]
names = re.findall(r'^vortane_deliverable\((\w+)', pathlib.Path('cmake/gauges.cmake').read_text(), re.M)
internal = {n: 'vortane' if n == 'map_mode_selector' else 'VORTANE' for n in names}
x = y = row = 0
lines = []
for i, n in enumerate(names):
    # The first bitmap the artwork lists is the gauge's background.
    first = re.search(r'^\d+ BITMAP "(.*)"$', (modules / n / 'bitmaps.rc').read_text(), re.M).group(1)
    bmp = pathlib.Path(first).read_bytes()
    w, h = struct.unpack('<ii', bmp[18:26])
    h = abs(h)
    if x + w > 1200:
        x, y, row = 0, y + row + 16, 0
    lines.append(f'gauge{i:02d}={n}!{internal[n]}, {x + 8}, {y + 8}, {w}, {h}')
    x += w + 16
    row = max(row, h)
with open(ini, 'w') as f:
    f.write('[Window Titles]\nwindow00=Every gauge\n\n[Window00]\nposition=0,0\n')
    f.write(f'size=1216,{y + row + 16}\nbackground_color=60,60,64\n')
    f.write('\n'.join(lines) + '\n')
print('\n'.join(names), file=open(ini + '.names', 'w'))
EOF

for preset in "${presets[@]}"; do
    "$host" render --panel "$out/sheet.ini" --preset "$preset" --scale 3 -o "$out/$preset.png" >/dev/null
    mkdir -p "$out/$preset"
    while read -r gauge; do
        "$host" render --gauge "$gauge" --preset "$preset" --scale 3 -o "$out/$preset/$gauge.png" >/dev/null
    done <"$out/sheet.ini.names"
    echo "Wrote $out/$preset.png and $out/$preset/"
done
