// Turning a drawn picture into an 8-bit palette bitmap: palette entry 0 is
// pure black, the transparent colour; entries 1 to 255 are the picture's own
// colours, chosen by median cut when it has more than 255 of them.
// Deterministic: the same picture gives the same palette and pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bitmap.h"

namespace art {

// `rgb` holds one 0x00RRGGBB colour a pixel, top row first; `transparent`
// marks the pixels that become palette entry 0. An opaque pure black pixel is
// dark paint and becomes the nearest non-black entry.
host::PaletteBitmap quantise(int width, int height, const std::vector<std::uint32_t>& rgb,
                             const std::vector<bool>& transparent);

}  // namespace art
