// Standby airspeed indicator: black background, a lit dial whose marks stand
// where the needle's calibration table points, and a white needle.
#include <string>

#include "resources/art.h"
#include "common/needle_geometry.h"
#include "gauges/standby_airspeed/standby_airspeed.h"

namespace art {
namespace {

using standby_airspeed::PIVOT;

double angle_of(double knots) {
    return host::needle_angle(PIVOT, standby_airspeed::calibration, std::size(standby_airspeed::calibration), knots);
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void face(cairo_t* cr, int /*w*/, int /*h*/) {
    const double cx = PIVOT.x + 0.5;
    const double cy = PIVOT.y + 0.5;
    dial_disc(cr, cx, cy, 88);
    set(cr, WHITE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int knots = 60; knots <= 400; knots += knots < 200 ? 10 : 25) {
        const bool major = knots < 200 ? knots % 20 == 0 : knots % 50 == 0;
        tick(cr, cx, cy, angle_of(knots), major ? 70 : 75, 84, major ? 2.4 : 1.3);
    }
    // Figures every 20 knots where the scale is open; where it closes up past
    // 160, 180 keeps its major mark but no figure, which would touch 160 and 200.
    for (const int knots : {60, 80, 100, 120, 140, 160, 200, 250, 300, 350, 400}) {
        const double a = angle_of(knots) * PI / 180.0;
        centred_text(cr, cx + 57 * std::cos(a), cy + 57 * std::sin(a), 13, std::to_string(knots), true);
    }
    centred_text(cr, cx, cy + 30, 11, "KNOTS");
    centred_text(cr, cx, cy - 30, 10, "AIRSPEED");
}

void needle(cairo_t* cr, int w, int h) { white_needle(cr, w, h, {6, 6}, 5); }

constexpr Bitmap BITMAPS[] = {
    {0x100, 181, 181, background},
    {0x1100, 79, 11, needle},
    {0x1200, 181, 181, face},
};

}  // namespace

extern const GaugeArt standby_airspeed{"standby_airspeed", BITMAPS};

}  // namespace art
