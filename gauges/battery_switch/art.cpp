// Battery switch: a push button under its label on a black background; the
// amber bar with rounded ends lights on the button's face.
#include "gauges/battery_switch/battery_switch.h"
#include "resources/art.h"


namespace art {
namespace {

using namespace battery_switch;

// The button fills the pressable area below the label, round the bar.
void background(cairo_t* cr, int w, int h) {
    push_button(cr, 0.5, LABEL_ROW + 0.5, w - 1, h - LABEL_ROW - 1);
}

void amber_bar(cairo_t* cr, int w, int h) {
    const double r = h / 2.0 - 0.5;
    set(cr, AMBER);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5 + r, h / 2.0, r, PI / 2, 3 * PI / 2);
    cairo_arc(cr, w - 0.5 - r, h / 2.0, r, -PI / 2, PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {BACKGROUND_BITMAP, WIDTH, HEIGHT, background},
    {BAR_BITMAP, BAR_SIZE.x, BAR_SIZE.y, amber_bar},
};

}  // namespace

extern const GaugeArt battery_switch{"battery_switch", BITMAPS};

}  // namespace art
