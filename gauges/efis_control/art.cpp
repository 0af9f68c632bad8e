// Display control panel: a grey panel with screws, a dark seat ring around each
// knob and arrow marks on its two sides, dark slots behind the levers; a
// knurled knob cap whose white index line turns with it; a toggle lever thrown
// up and thrown down.
#include "resources/art.h"

#include <cmath>

#include "gauges/efis_control/efis_control.h"

namespace art {
namespace {

using namespace efis_control;

constexpr Rgb SLOT{0.06, 0.06, 0.07};

// A filled triangle pointing left (dir -1) or right (dir +1), its tip at (x, y).
void arrow(cairo_t* cr, double x, double y, int dir) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - dir * 5.0, y - 3.5);
    cairo_line_to(cr, x - dir * 5.0, y + 3.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

constexpr Screw SCREW{3, 2};

void knob_seat(cairo_t* cr, PIXPOINT c) {
    const double x = c.x + 0.5;
    const double y = c.y + 0.5;
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);
    disc(cr, x, y, KNOB_SIZE / 2.0 + 3);
    set(cr, WHITE);
    arrow(cr, x - KNOB_SIZE / 2.0 - 5, y, -1);  // decrease side
    arrow(cr, x + KNOB_SIZE / 2.0 + 5, y, 1);   // increase side
}

// The lever's round seat round its nut, between its two labels and clear of
// their letters.
void lever_slot(cairo_t* cr, PIXPOINT at) {
    set(cr, SLOT);
    disc(cr, at.x + LEVER_W / 2.0, at.y + LEVER_H / 2.0, LEVER_W / 2.0 + 1);
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 2);
    for (const double x : {6.0, w - 6.0})
        for (const double y : {h - 6.0}) screw(cr, x, y, SCREW);
    knob_seat(cr, BARO_KNOB);
    knob_seat(cr, CRS_KNOB);
    lever_slot(cr, VOR_ADF_LEVER);
    lever_slot(cr, NAV_GPS_LEVER);
}

// The cap turns about its middle; its +x axis points at the calibration point
// of the value, so the white index line runs from the middle to the right.
void knob_cap(cairo_t* cr, int w, int h) {
    knurled_knob(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 3, {0.40, 0.41, 0.43});
}

// A toggle lever: its pivot nut in the middle, the bat thrown towards `dir`
// (-1 up, +1 down) with a round tip, seen from above so it stays short: the
// labels above and below each lever ("VOR"/"ADF", "NAV"/"GPS") are drawn
// under it, and its tip stops short of their letters (up: 2.5 pixels from the
// nut, down: 4.5).
void lever(cairo_t* cr, int w, int h, int dir) {
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double tip = cy + dir * (dir < 0 ? 2.5 : 4.5);
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);  // nut
    disc(cr, cx, cy, w / 2.0 - 1);
    cairo_set_source_rgb(cr, 0.80, 0.81, 0.83);  // bat
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, tip);
    cairo_stroke(cr);
    set(cr, WHITE);
    disc(cr, cx, tip, 2);
}

void lever_up(cairo_t* cr, int w, int h) { lever(cr, w, h, -1); }
void lever_down(cairo_t* cr, int w, int h) { lever(cr, w, h, 1); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {KNOB_CAP, KNOB_SIZE, KNOB_SIZE, knob_cap},
    {LEVER, LEVER_W, LEVER_H, lever_up},
    {LEVER + 1, LEVER_W, LEVER_H, lever_down},
};

}  // namespace

extern const GaugeArt efis_control{"efis_control", BITMAPS};

}  // namespace art
