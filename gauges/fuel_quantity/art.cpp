// Fuel quantity display: an opaque near-black screen behind the four readouts.
#include "gauges/fuel_quantity/fuel_quantity.h"
#include "resources/art.h"

namespace art {
namespace {

void face(cairo_t* cr, int w, int h) { screen(cr, w, h); }

constexpr Bitmap BITMAPS[] = {
    {fuel_quantity::SCREEN_BITMAP, fuel_quantity::WIDTH, fuel_quantity::HEIGHT, face},
};

}  // namespace

extern const GaugeArt fuel_quantity{"fuel_quantity", BITMAPS};

}  // namespace art
