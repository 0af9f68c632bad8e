// Fuel selector: a push button round each selection bar on a black
// background; the selection bar, a solid amber bar with
// cut corners and a lighter line along its top edge.
#include "resources/art.h"

#include "gauges/fuel_selector/fuel_selector.h"

namespace art {
namespace {

constexpr double BAR_W_PLUS = fuel_selector::BAR_W + 7;  // the button round a bar

using namespace fuel_selector;

// A push button round each selection bar (the tank buttons and the crossfeed),
// on a black background.
void background(cairo_t* cr, int /*w*/, int /*h*/) {
    for (const PIXPOINT at : fuel_selector::BAR_AT) push_button(cr, at.x - 3.5, at.y - 5.5, BAR_W_PLUS, 17);
}

void amber_bar(cairo_t* cr, int w, int h) {
    const double c = 2;  // corner cut
    set(cr, AMBER);
    cairo_move_to(cr, c, 0.5);
    cairo_line_to(cr, w - c, 0.5);
    cairo_line_to(cr, w - 0.5, c);
    cairo_line_to(cr, w - 0.5, h - c);
    cairo_line_to(cr, w - c, h - 0.5);
    cairo_line_to(cr, c, h - 0.5);
    cairo_line_to(cr, 0.5, h - c);
    cairo_line_to(cr, 0.5, c);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.35);
    cairo_rectangle(cr, c, 1, w - 2 * c, 1);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {BAR, BAR_W, BAR_H, amber_bar},
};

}  // namespace

extern const GaugeArt fuel_selector{"fuel_selector", BITMAPS};

}  // namespace art
