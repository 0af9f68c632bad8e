// Map mode selector: black background; the knob in its three positions, a
// dark bar knob on a grey skirt with a white pointer line and white index marks
// at the three positions.
#include <cmath>
#include <numbers>

#include "art.h"
#include "map_mode_selector/map_mode_selector.h"

namespace art {
namespace {

using namespace map_mode_selector;
using namespace named::rose;

constexpr double CX = KNOB_CENTRE.x + 0.5;
constexpr double CY = KNOB_CENTRE.y + 0.5;

// A point at `radius` from the knob centre in the direction `degrees`
// clockwise from straight up.
void at(double degrees, double radius, double& x, double& y) {
    const double a = degrees * std::numbers::pi / 180.0;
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
    // Skirt and knob body, lit from the upper left.
    cairo_set_source_rgb(cr, 0.62, 0.63, 0.65);
    cairo_arc(cr, CX, CY, KNOB_RADIUS, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(CX - 3, CY - 3, 1, CX, CY, KNOB_RADIUS - 2);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.45, 0.46, 0.48);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16, 0.16, 0.17);
    cairo_set_source(cr, body);
    cairo_arc(cr, CX, CY, KNOB_RADIUS - 2, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // The grip bar across the knob and the white pointer line along it.
    cairo_save(cr);
    cairo_translate(cr, CX, CY);
    cairo_rotate(cr, pointer_degrees * std::numbers::pi / 180.0);
    cairo_set_source_rgb(cr, 0.30, 0.30, 0.32);
    cairo_rectangle(cr, -2.5, -(KNOB_RADIUS - 1), 5, 2 * (KNOB_RADIUS - 1));
    cairo_fill(cr);
    set(cr, WHITE);
    cairo_rectangle(cr, -0.75, -(KNOB_RADIUS + 1), 1.5, KNOB_RADIUS);
    cairo_fill(cr);
    cairo_restore(cr);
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
