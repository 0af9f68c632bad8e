// Battery switch: black background, amber bar with rounded ends.
#include <numbers>

#include "art.h"

namespace art {
namespace {

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void amber_bar(cairo_t* cr, int w, int h) {
    const double r = h / 2.0 - 0.5;
    set(cr, AMBER);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5 + r, h / 2.0, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    cairo_arc(cr, w - 0.5 - r, h / 2.0, r, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, 23, 35, background},
    {0x1100, 18, 7, amber_bar},
};

}  // namespace

extern const GaugeArt battery_switch{"battery_switch", BITMAPS};

}  // namespace art
