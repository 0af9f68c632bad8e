// Fuel quantity display: an opaque near-black screen behind the four readouts.
#include "art.h"

namespace art {
namespace {

void face(cairo_t* cr, int w, int h) { screen(cr, w, h); }

constexpr Bitmap BITMAPS[] = {
    {0x100, 102, 36, face},
};

}  // namespace

extern const GaugeArt fuel_quantity{"fuel_quantity", BITMAPS};

}  // namespace art
