// First navigation page: text only, laid over the panel's display screen; its
// background is pure black and so fully transparent.
#include "resources/art.h"
#include "gauges/nav_computer_1/nav_computer_1.h"

namespace art {
namespace {

void transparent(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}

constexpr Bitmap BITMAPS[] = {
    {0x100, nav_computer_1::WIDTH, nav_computer_1::HEIGHT, transparent},
};

}  // namespace

extern const GaugeArt nav_computer_1{"nav_computer_1", BITMAPS};

}  // namespace art
