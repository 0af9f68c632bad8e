// Landing gear lever: a black background with the lever's slot in a grey
// guard; the handle, a white wheel-shaped knob on a short polished shaft. The
// handle's picture is drawn over the labels, so the wheel sits in its middle:
// with the lever up it stands below "UP", with the lever down its shaft ends
// above "DN", and both words stay readable.
#include "resources/art.h"

#include <algorithm>

#include "gauges/gear_lever/gear_lever.h"

namespace art {
namespace {

using namespace gear_lever;

constexpr double SLOT_X = HANDLE_UP.x + HANDLE_W / 2.0;  // the slot runs under the handle's middle

void background(cairo_t* cr, int /*w*/, int /*h*/) {
    const double top = HANDLE_UP.y + 10;
    const double bottom = HANDLE_UP.y + TRAVEL + HANDLE_H - 4;
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);  // guard plate round the slot
    cairo_rectangle(cr, SLOT_X - 7, top - 4, 14, bottom - top + 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.07);  // the slot
    cairo_rectangle(cr, SLOT_X - 3, top, 6, bottom - top);
    cairo_fill(cr);
}

void handle(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0;
    const double knob_y = 25;     // handle up: 41 on the gauge, below UP (20 to 34)
    const double shaft_end = 38;  // handle down: 93 on the gauge, above DN (96 on)
    cairo_rectangle(cr, cx - 2.5, knob_y, 5, std::min(shaft_end, h - 1.0) - knob_y);
    fill_shaded(cr, cairo_pattern_create_linear(cx - 2.5, 0, cx + 2.5, 0),
                {{0, {0.45, 0.46, 0.48}}, {0.5, {0.85, 0.86, 0.88}}, {1, {0.35, 0.36, 0.38}}});
    // The wheel: a white tyre with a grey hub, seen edge-on as a flat disc.
    cairo_save(cr);
    cairo_translate(cr, cx, knob_y);
    cairo_scale(cr, 1.0, 0.8);
    shaded_disc(cr, 0, 0, 8.5, {3, 3, 1}, WHITE, {0.70, 0.71, 0.73});
    cairo_set_source_rgb(cr, 0.45, 0.46, 0.48);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, 0, 0, 4.5, 0, 2 * PI);
    cairo_stroke(cr);
    cairo_restore(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {HANDLE_BITMAP, HANDLE_W, HANDLE_H, handle},
};

}  // namespace

extern const GaugeArt gear_lever{"gear_lever", BITMAPS};

}  // namespace art
