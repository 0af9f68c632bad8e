#!/usr/bin/env bash
# arm64.sh: the 64-bit ARM build (Raspberry Pi class boards) checked on this
# machine. Cross-builds into build-arm64 (cmake/aarch64-linux-gnu.cmake, the
# tree scripts/package.sh arm64 packs), runs its tests that need no display
# under qemu-aarch64, and draws the default panel with the arm64 panelhost to
# compare it with the native build's picture (build/, built first).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run test package arm64
if [[ ! -x build/bin/panelhost ]]; then
  cmake --preset native >/dev/null
  cmake --build --preset native
fi
if [[ ! -f build-arm64/CMakeCache.txt ]]; then
  bash scripts/package.sh arm64 >/dev/null  # configures and builds the tree, and packs it
fi
cmake --build build-arm64

echo "== arm64 tests under qemu-aarch64"
# Left out: the browser (a display), the Windows checks (Wine), the real
# FlightGear (an amd64 program here) and the installation check (it runs the
# installed program itself).
ctest --test-dir build-arm64 -j2 -LE 'browser|windows|flightgear' -E '^package\.' --output-on-failure | tail -n 40

echo "== The default panel, arm64 against amd64"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/panelhost render --panel panels/default.ini -o "$work/amd64.png" >/dev/null
start=$(date +%s.%N)
qemu-aarch64 build-arm64/bin/panelhost render --panel panels/default.ini -o "$work/arm64.png" >/dev/null
end=$(date +%s.%N)
printf 'arm64 render under qemu-aarch64: %.1f s\n' "$(echo "$end - $start" | bc)"
python3 - "$work/amd64.png" "$work/arm64.png" <<'PY'
import sys, zlib, struct

def pixels(path):
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB(A) expected"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, out, prev = zlib.decompress(idat), w * bpp, bytearray(), bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bpp, bytes(out)

(w1, h1, b1, p1), (w2, h2, b2, p2) = pixels(sys.argv[1]), pixels(sys.argv[2])
if (w1, h1, b1) != (w2, h2, b2):
    sys.exit(f"different images: {w1}x{h1} against {w2}x{h2}")
differ = sum(1 for i in range(0, len(p1), b1) if p1[i:i + b1] != p2[i:i + b1])
most = max((abs(x - y) for x, y in zip(p1, p2)), default=0)
print(f"{w1}x{h1} pixels: {differ} differ ({100.0 * differ / (w1 * h1):.3f} %), largest channel difference {most}")
sys.exit(1 if differ * 1000 > w1 * h1 else 0)  # more than 0.1 % of the pixels
PY
