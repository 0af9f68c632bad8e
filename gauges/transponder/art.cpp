// Transponder: a grey panel with a dark code window, two double knobs (a
// knurled outer ring and a smaller inner cap, each split into its two digit
// halves with up and down marks) and a round rotary switch whose white pointer
// bar stands upright when off and turned when on.
#include "resources/art.h"

#include <cmath>

#include "gauges/transponder/transponder.h"

namespace art {
namespace {

using namespace transponder;


constexpr Screw SCREW{2.5, 1.5};

// A small white triangle pointing up (dir -1) or down (dir +1), its tip at (x, y).
void mark(cairo_t* cr, double x, double y, int dir) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - 2.5, y - dir * 3.0);
    cairo_line_to(cr, x + 2.5, y - dir * 3.0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void double_knob(cairo_t* cr, PIXPOINT c) {
    const double x = c.x + 0.5;
    const double y = c.y + 0.5;
    const double r = KNOB_RADIUS;
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);  // seat
    disc(cr, x, y, r + 1.5);
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);  // knurled outer ring
    disc(cr, x, y, r);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    for (int i = 0; i < 28; ++i) tick(cr, x, y, i * 360.0 / 28, r - 3, r, 1.2);
    shaded_disc(cr, x, y, r * 0.55, {2, 3, 1}, {0.46, 0.47, 0.49}, {0.14, 0.14, 0.15});
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.11);  // the split between the two halves
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x, y + r);
    cairo_stroke(cr);
    set(cr, WHITE);
    for (const double dx : {-r * 0.5, r * 0.5}) {
        mark(cr, x + dx, y - r * 0.72, -1);
        mark(cr, x + dx, y + r * 0.72, 1);
    }
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 2);
    for (const double x : {5.0, w - 5.0}) screw(cr, x, 5.0, SCREW);
    cairo_set_source_rgb(cr, 0.22, 0.23, 0.24);  // window frame
    cairo_rectangle(cr, WINDOW_AT.x - 2, WINDOW_AT.y - 2, WINDOW_W + 4, WINDOW_H + 4);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    cairo_rectangle(cr, WINDOW_AT.x, WINDOW_AT.y, WINDOW_W, WINDOW_H);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);  // the switch's seat
    disc(cr, SWITCH_AT.x + SWITCH_W / 2.0, SWITCH_AT.y + SWITCH_H / 2.0, SWITCH_W / 2.0 + 1);
    // OFF and ON under the switch, where its pointer turns, clear of the
    // switch and of the TRANSP label beside it.
    set(cr, ENGRAVING);
    const double legend_y = SWITCH_AT.y + SWITCH_H + 4.5;
    centred_text(cr, SWITCH_AT.x - 1, legend_y, 5.5, "OFF");
    centred_text(cr, SWITCH_AT.x + SWITCH_W + 2, legend_y, 5.5, "ON");
    double_knob(cr, LEFT_KNOB);
    double_knob(cr, RIGHT_KNOB);
}

// The rotary switch: a grey round knob with a white pointer bar, upright
// (off) or turned to the right (on).
void switch_knob(cairo_t* cr, int w, int h, double degrees) {
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double r = w / 2.0 - 0.5;
    shaded_disc(cr, cx, cy, r, {2, 2, 0.5}, {0.62, 0.63, 0.65}, {0.22, 0.22, 0.24});
    set(cr, WHITE);
    const double a = degrees * PI / 180;
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - std::cos(a) * (r - 1.5), cy - std::sin(a) * (r - 1.5));
    cairo_line_to(cr, cx + std::cos(a) * (r - 1.5), cy + std::sin(a) * (r - 1.5));
    cairo_stroke(cr);
    disc(cr, cx + std::cos(a) * (r - 2), cy + std::sin(a) * (r - 2), 1.3);  // the pointer's end
}

void switch_off(cairo_t* cr, int w, int h) { switch_knob(cr, w, h, -90); }
void switch_on(cairo_t* cr, int w, int h) { switch_knob(cr, w, h, -30); }

constexpr Bitmap BITMAPS[] = {
    {BACKGROUND, WIDTH, HEIGHT, background},
    {SWITCH, SWITCH_W, SWITCH_H, switch_off},
    {SWITCH + 1, SWITCH_W, SWITCH_H, switch_on},
};

}  // namespace

extern const GaugeArt transponder{"transponder", BITMAPS};

}  // namespace art
