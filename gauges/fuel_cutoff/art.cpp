// Fuel control switches: black background; each switch a lever in a gate on
// a grey base plate: a dark gate slot with a detent notch at each end (RUN at
// the top, CUT OFF at the bottom), white marks beside the two detents and a
// stop bar across the middle the lever is lifted over. The lever, seen from
// above and lit from the upper left: a polished shaft from its pivot collar to
// a black cylindrical knob with a white index band, thrown up (run) or down
// (cut off).
#include "resources/art.h"

#include <algorithm>
#include <cmath>

#include "gauges/fuel_cutoff/fuel_cutoff.h"

namespace art {
namespace {

using namespace fuel_cutoff;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

// `up` true: the lever stands in the upper detent (run).
void lever(cairo_t* cr, bool up) {
    const double w = LEVER_W;
    const double h = LEVER_H;
    const double cx = w / 2;
    // Base plate with a bevel.
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(plate, 0, 0.46, 0.48, 0.50);
    cairo_pattern_add_color_stop_rgb(plate, 1, 0.30, 0.31, 0.33);
    cairo_set_source(cr, plate);
    rounded_rect(cr, 1, 1, w - 2, h - 2, 3);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(plate);
    cairo_set_source_rgb(cr, 0.60, 0.62, 0.64);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The gate: a slot with a wider notch at each detent.
    set(cr, FACE_BLACK);
    rounded_rect(cr, cx - 2, 4, 4, h - 8, 2);
    cairo_fill(cr);
    for (const double y : {4.0, h - 11.0}) {
        rounded_rect(cr, cx - 3.5, y, 7, 7, 2.5);
        cairo_fill(cr);
    }
    // The stop bar across the middle of the gate.
    cairo_set_source_rgb(cr, 0.62, 0.63, 0.66);
    cairo_rectangle(cr, cx - 4.5, h / 2 - 1, 9, 2);
    cairo_fill(cr);
    // White marks beside the two detents.
    set(cr, WHITE);
    for (const double y : {7.5, h - 7.5}) {
        cairo_rectangle(cr, 2.5, y - 0.6, 2, 1.2);
        cairo_rectangle(cr, w - 4.5, y - 0.6, 2, 1.2);
    }
    cairo_fill(cr);
    // The shaft from the pivot collar in the middle to the knob.
    const double pivot = h / 2;
    const double knob_y = up ? 8.5 : h - 8.5;
    cairo_rectangle(cr, cx - 1.5, std::min(pivot, knob_y), 3, std::abs(pivot - knob_y));
    fill_shaded(cr, cairo_pattern_create_linear(cx - 1.5, 0, cx + 1.5, 0),
                {{0, {0.50, 0.51, 0.53}}, {0.4, {0.92, 0.92, 0.94}}, {1, {0.38, 0.39, 0.41}}});
    cairo_set_source_rgb(cr, 0.20, 0.20, 0.22);  // the collar at the pivot
    disc(cr, cx, pivot, 2.6);
    cairo_set_source_rgb(cr, 0.70, 0.71, 0.73);
    disc(cr, cx - 0.5, pivot - 0.5, 1.2);
    // The knob: a black cylinder across the lever, its top lit, a white band
    // round its middle.
    const double kw = w - 4, kh = 10;
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.03);
    rounded_rect(cr, 2 - 0.5, knob_y - kh / 2 - 0.5, kw + 1, kh + 1, 4.5);
    cairo_fill(cr);
    rounded_rect(cr, 2, knob_y - kh / 2, kw, kh, 4);
    fill_shaded(cr, cairo_pattern_create_linear(0, knob_y - kh / 2, 0, knob_y + kh / 2),
                {{0, {0.46, 0.46, 0.48}}, {0.35, {0.18, 0.18, 0.19}}, {1, {0.07, 0.07, 0.08}}});
    set(cr, WHITE);
    cairo_rectangle(cr, 3.5, knob_y - 0.8, kw - 3, 1.6);
    cairo_fill(cr);
}

void lever_down(cairo_t* cr, int /*w*/, int /*h*/) { lever(cr, false); }
void lever_up(cairo_t* cr, int /*w*/, int /*h*/) { lever(cr, true); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {LEVER, LEVER_W, LEVER_H, lever_down},
    {LEVER + 1, LEVER_W, LEVER_H, lever_up},
};

}  // namespace

extern const GaugeArt fuel_cutoff{"fuel_cutoff", BITMAPS};

}  // namespace art
