// Standby altimeter: black background, a lit dial marked 0 to 9 where the
// needle's calibration table points, the window frame above the centre, and a
// white needle.
#include <string>

#include "resources/art.h"
#include "common/needle_geometry.h"
#include "gauges/standby_altimeter/standby_altimeter.h"

namespace art {
namespace {

using standby_altimeter::PIVOT;

double angle_of(double feet) {
    return host::needle_angle(PIVOT, standby_altimeter::calibration, std::size(standby_altimeter::calibration), feet);
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void face(cairo_t* cr, int /*w*/, int /*h*/) {
    const double cx = PIVOT.x + 0.5;
    const double cy = PIVOT.y + 0.5;
    dial_disc(cr, cx, cy, 71);
    set(cr, WHITE);
    for (int feet = 0; feet < 1000; feet += 20) {
        const bool major = feet % 100 == 0;
        tick(cr, cx, cy, angle_of(feet), major ? 56 : 61, 67, major ? 2.2 : 1.1);
    }
    for (int digit = 0; digit <= 9; ++digit) {
        const double a = angle_of(digit * 100) * PI / 180.0;
        centred_text(cr, cx + 46 * std::cos(a), cy + 46 * std::sin(a), 14, std::to_string(digit), true);
    }
    centred_text(cr, cx, cy + 24, 10, "ALT");
    // Frame of the digital window: the altitude text is drawn inside it.
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
    cairo_rectangle(cr, 47, 41, 66, 25);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.62);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 47, 41, 66, 25);
    cairo_stroke(cr);
}

void needle(cairo_t* cr, int w, int h) { white_needle(cr, w, h, {6, 7}, 4.5); }

constexpr Bitmap BITMAPS[] = {
    {0x100, 147, 149, background},
    {0x1100, 59, 11, needle},
    {0x1200, 147, 149, face},
};

}  // namespace

extern const GaugeArt standby_altimeter{"standby_altimeter", BITMAPS};

}  // namespace art
