// Upper panel lights: a grey panel with a dark raised frame for each push
// button, a dark slot and nut behind each small lever, a guard plate behind
// each landing light lever, "ON" and "OFF" beside the levers and "L" and "R"
// over the landing switches; the amber bar; the small lever and the landing
// light lever, each thrown up (off) and down (on).
#include "resources/art.h"

#include <algorithm>

#include "gauges/upper_panel_lights/upper_panel_lights.h"

namespace art {
namespace {

using namespace upper_panel_lights;

constexpr Rgb SLOT{0.06, 0.06, 0.07};

constexpr Screw SCREW{2.5, 1.7};

// A push button: a light bezel, then a near-black face, lit from the upper left.
void button(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.60, 0.62, 0.64);
    rounded_rect(cr, b.x, b.y, b.w, b.h, 2.5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.26, 0.27);
    rounded_rect(cr, b.x + 1.5, b.y + 1.5, b.w - 2, b.h - 2, 2);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    rounded_rect(cr, b.x + 2.5, b.y + 2.5, b.w - 5, b.h - 5, 1.5);
    cairo_fill(cr);
}

// The levers turn about a pivot low in their images: thrown up, a lever's
// knob stays below the labels over it ("TAXI BCN STB", "LANDING"), which
// share the images' top rows; thrown down, it stays inside the panel, whose
// lower edge cuts the panel light lever's and the landing levers' images.
// Pivots and reaches keep every lever, thrown down, inside the gauge's
// bottom edge, and thrown up, clear of its label row.
constexpr double SMALL_PIVOT_Y = 14.5;
constexpr double SMALL_REACH = 6.5;
constexpr double SMALL_TIP = 3;
constexpr double LANDING_PIVOT_Y = 16.5;
constexpr double LANDING_REACH = 6.5;

void small_lever_base(cairo_t* cr, PIXPOINT at) {
    set(cr, SLOT);
    rounded_rect(cr, at.x - 1, at.y + SMALL_PIVOT_Y - SMALL_REACH - 3.5, LEVER_W + 2, 2 * SMALL_REACH + 7, 2);
    cairo_fill(cr);
}

void landing_guard(cairo_t* cr, PIXPOINT at) {
    const double cx = at.x + LANDING_W / 2.0;
    const double cy = at.y + LANDING_PIVOT_Y;
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);
    rounded_rect(cr, cx - 9, cy - LANDING_REACH - 4, 18, 2 * LANDING_REACH + 8, 3);
    cairo_fill(cr);
    set(cr, SLOT);
    rounded_rect(cr, cx - 3, cy - LANDING_REACH - 1, 6, 2 * LANDING_REACH + 2, 2);
    cairo_fill(cr);
}

void text(cairo_t* cr, double x, double y, const char* s) {
    set(cr, WHITE);
    centred_text(cr, x, y, 6.5, s);
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 2);
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);  // rule between the two rows
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 3, 39.5);
    cairo_line_to(cr, w - 3, 39.5);
    cairo_stroke(cr);
    screw(cr, 6, 6, SCREW);
    screw(cr, 6, h - 6, SCREW);
    for (const PIXBOX& b : BUTTONS) button(cr, b);
    for (const PIXPOINT& p : SMALL_LEVERS) small_lever_base(cr, p);
    for (const PIXPOINT& p : LANDING_LEVERS) landing_guard(cr, p);
    // ON and OFF beside the small levers and the landing levers, L and R over
    // the landing switches.
    text(cr, 63, 54, "OFF");
    text(cr, 63, 68, "ON");
    text(cr, 118, 62, "OFF");
    text(cr, 118, 73, "ON");
    text(cr, 162, 63, "OFF");
    text(cr, 162, 76, "ON");
    text(cr, LEFT_LANDING_LEVER.x + 2, LEFT_LANDING_LEVER.y + 3, "L");
    text(cr, RIGHT_LANDING_LEVER.x + LANDING_W - 2, RIGHT_LANDING_LEVER.y + 3, "R");
}

void amber_bar(cairo_t* cr, int w, int h) { pill(cr, w, h, AMBER); }

// A toggle lever: its nut at height `cy`, the bat thrown `reach` towards `dir`
// (-1 up, +1 down) with a round tip of radius `tip_r`.
void lever(cairo_t* cr, int w, double cy, double reach, int dir, double bat_width, double tip_r) {
    const double cx = w / 2.0;
    const double tip = cy + dir * reach;
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);  // nut
    disc(cr, cx, cy, std::min(w / 2.0 - 0.5, tip_r + 1.5));
    cairo_set_source_rgb(cr, 0.78, 0.79, 0.81);  // bat
    cairo_set_line_width(cr, bat_width);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, tip);
    cairo_stroke(cr);
    shaded_disc(cr, cx, tip, tip_r, {1, 1, 0.5}, WHITE, {0.70, 0.71, 0.73});
}

void small_up(cairo_t* cr, int w, int /*h*/) { lever(cr, w, SMALL_PIVOT_Y, SMALL_REACH, -1, 2.5, SMALL_TIP); }
void small_down(cairo_t* cr, int w, int /*h*/) { lever(cr, w, SMALL_PIVOT_Y, SMALL_REACH, 1, 2.5, SMALL_TIP); }
void landing_up(cairo_t* cr, int w, int /*h*/) { lever(cr, w, LANDING_PIVOT_Y, LANDING_REACH, -1, 4, 4); }
void landing_down(cairo_t* cr, int w, int /*h*/) { lever(cr, w, LANDING_PIVOT_Y, LANDING_REACH, 1, 4, 4); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {BAR, BAR_W, BAR_H, amber_bar},
    {LEVER, LEVER_W, LEVER_H, small_up},
    {LEVER + 1, LEVER_W, LEVER_H, small_down},
    {LANDING_LEVER, LANDING_W, LANDING_H, landing_up},
    {LANDING_LEVER + 1, LANDING_W, LANDING_H, landing_down},
};

}  // namespace

extern const GaugeArt upper_panel_lights{"upper_panel_lights", BITMAPS};

}  // namespace art
