// Map mode selector: black background; the selector knob in its three
// positions, with its white pointer, and white index marks at the three
// positions.
#include <cmath>

#include "resources/art.h"
#include "gauges/map_mode_selector/map_mode_selector.h"

namespace art {
namespace {

using namespace map_mode_selector;
using namespace named::rose;

constexpr double CX = KNOB_CENTRE.x + 0.5;
constexpr double CY = KNOB_CENTRE.y + 0.5;

// A point at `radius` from the knob centre in the direction `degrees`
// clockwise from straight up.
void at(double degrees, double radius, double& x, double& y) {
    const double a = degrees * PI / 180.0;
    x = CX + radius * std::sin(a);
    y = CY - radius * std::cos(a);
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void knob(cairo_t* cr, double pointer_degrees) {
    // Index marks of the three positions.
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.5);
    for (const double d : POINTER_DEGREES) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        at(d, KNOB_RADIUS + 2, x0, y0);
        at(d, KNOB_RADIUS + 5, x1, y1);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
    bar_knob(cr, CX, CY, KNOB_RADIUS, pointer_degrees);
}

void knob_arc(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[ARC]); }
void knob_rose(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[ROSE]); }
void knob_gps(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[GPS]); }

constexpr Bitmap BITMAPS[] = {
    {0x100, 60, 56, background},
    {KNOB + ARC, KNOB_SIZE, KNOB_SIZE, knob_arc},
    {KNOB + ROSE, KNOB_SIZE, KNOB_SIZE, knob_rose},
    {KNOB + GPS, KNOB_SIZE, KNOB_SIZE, knob_gps},
};

}  // namespace

extern const GaugeArt map_mode_selector{"map_mode_selector", BITMAPS};

}  // namespace art
