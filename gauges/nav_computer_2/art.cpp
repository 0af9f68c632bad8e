// Second navigation page: a fully transparent background, and the mask, an
// opaque screen over the whole page (the closing apostrophes of the
// coordinates run past the text area), drawn unlit in the screen's own colour
// so that a page switched off is only the empty screen.
#include "resources/art.h"

#include "gauges/nav_computer_2/nav_computer_2.h"

namespace art {
namespace {

void transparent(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}

void mask(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, UNLIT_SCREEN);
    cairo_paint(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x1600, nav_computer_2::WIDTH, nav_computer_2::HEIGHT, transparent},
    {0x1700, nav_computer_2::WIDTH, nav_computer_2::HEIGHT, mask},
};

}  // namespace

extern const GaugeArt nav_computer_2{"nav_computer_2", BITMAPS};

}  // namespace art
