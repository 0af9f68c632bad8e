// Battery switch: a push button under its label on a black background; the
// amber bar with rounded ends lights on the button's face.
#include "art.h"

#include <numbers>

namespace art {
namespace {

// The button fills the pressable area below the label, round the bar at (3, 28).
void background(cairo_t* cr, int /*w*/, int /*h*/) { push_button(cr, 0.5, 12.5, 22, 22); }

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
