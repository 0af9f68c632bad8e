// Second navigation page: a fully transparent background, and the mask, an
// opaque near-black screen over the text area, reaching right to the gauge's
// edge so the closing apostrophes of the coordinates (their boxes run past the
// text area) are covered too.
#include "resources/art.h"

#include "gauges/nav_computer_2/nav_computer_2.h"

namespace art {
namespace {

void transparent(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}

void mask(cairo_t* cr, int /*w*/, int /*h*/) {
    constexpr PIXBOX m = nav_computer_2::MASK;
    cairo_set_source_rgb(cr, 0.05, 0.06, 0.06);
    cairo_rectangle(cr, m.x, m.y, nav_computer_2::WIDTH - m.x, m.h);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x1600, nav_computer_2::WIDTH, nav_computer_2::HEIGHT, transparent},
    {0x1700, nav_computer_2::WIDTH, nav_computer_2::HEIGHT, mask},
};

}  // namespace

extern const GaugeArt nav_computer_2{"nav_computer_2", BITMAPS};

}  // namespace art
