// Mode control panel: a grey glareshield panel with dark target windows, square
// push-button caps, knob seats and the thumbwheel slot; toggle levers up and
// down; the amber button bar; knurled knobs whose white index turns with them;
// the ribbed thumbwheel face with its window.
#include "resources/art.h"

#include <cmath>

#include "gauges/mode_control_panel/mode_control_panel.h"

namespace art {
namespace {

using namespace mode_control_panel;

constexpr Rgb PANEL_LIGHT = PANEL_EDGE;
constexpr Rgb CAP{0.22, 0.23, 0.24};
constexpr Rgb WINDOW{0.05, 0.05, 0.06};

// A square push-button cap with a light rim, filling its mouse box.
void button(cairo_t* cr, PIXBOX b) {
    set(cr, PANEL_LIGHT);
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 3);
    cairo_fill(cr);
    set(cr, CAP);
    rounded_rect(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, 2);
    cairo_fill(cr);
}

void target_window(cairo_t* cr, PIXPOINT text, double width) {
    set(cr, PANEL_LIGHT);
    cairo_rectangle(cr, text.x - 4, text.y - 2, width + 4, WINDOW_H + 4);
    cairo_fill(cr);
    set(cr, WINDOW);
    cairo_rectangle(cr, text.x - 3, text.y - 1, width + 2, WINDOW_H + 2);
    cairo_fill(cr);
}

void knob_seat(cairo_t* cr, double x, double y, double r) {
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);
    disc(cr, x, y, r + 3);
    set(cr, WHITE);
    for (const int dir : {-1, 1}) {  // the turning arrows on both sides
        const double tip = x + dir * (r + 11);
        cairo_move_to(cr, tip, y);
        cairo_line_to(cr, tip - dir * 5.0, y - 3.5);
        cairo_line_to(cr, tip - dir * 5.0, y + 3.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The dark slot a lever moves in, from row `top` to `bottom` of its image.
void lever_slot(cairo_t* cr, PIXPOINT at, int w, double top, double bottom) {
    set(cr, WINDOW);
    rounded_rect(cr, at.x - 1, at.y + top, w + 2, bottom - top, 2);
    cairo_fill(cr);
}

constexpr Screw SCREW{3, 2, PANEL_LIGHT};

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_LIGHT, 2);
    for (const double x : {5.0, w - 5.0})
        for (const double y : {5.0, h - 5.0}) screw(cr, x, y, SCREW);

    lever_slot(cr, FD_SWITCH, FD_LEVER_W, 9, 27);
    lever_slot(cr, AT_SWITCH, AT_LEVER_W, 10, 25);

    target_window(cr, SPEED_WINDOW, 38);
    target_window(cr, HEADING_WINDOW, 36);
    target_window(cr, VS_WINDOW, 54);
    target_window(cr, ALTITUDE_WINDOW, 54);

    for (const PIXBOX b : {LVL_BUTTON, IAS_BUTTON, SEL_BUTTON, YD_BUTTON, MACH_BUTTON, HDG_HOLD_BUTTON, ALT_HOLD_BUTTON,
                           BC_BUTTON, APPR_BUTTON, AP_BUTTON, NAV_BUTTON, GOA_BUTTON})
        button(cr, b);
    // Two square buttons beside the engage button and three round ones below,
    // fitted but not in use on this aircraft.
    for (const int x : {474, 500}) button(cr, {x, AP_BUTTON.y, AP_BUTTON.w, AP_BUTTON.h});
    for (const int x : {480, 500, 520}) {
        set(cr, PANEL_LIGHT);
        disc(cr, x - 0.5, 54.5, 7.5);
        set(cr, CAP);
        disc(cr, x - 0.5, 54.5, 5.5);
    }
    // The disengage bar.
    cairo_set_source_rgb(cr, 0.75, 0.76, 0.77);
    rounded_rect(cr, DISENGAGE_BAR.x + 0.5, DISENGAGE_BAR.y + 3.5, DISENGAGE_BAR.w - 1, DISENGAGE_BAR.h - 6, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.32);
    cairo_set_line_width(cr, 1);
    rounded_rect(cr, DISENGAGE_BAR.x + 0.5, DISENGAGE_BAR.y + 3.5, DISENGAGE_BAR.w - 1, DISENGAGE_BAR.h - 6, 4);
    cairo_stroke(cr);

    knob_seat(cr, SPEED_KNOB_CENTRE.x + 0.5, SPEED_KNOB_CENTRE.y + 0.5, SPEED_KNOB_SIZE / 2.0);
    knob_seat(cr, HEADING_KNOB_AT.x + 0.5, HEADING_KNOB_AT.y + 0.5, KNOB_SIZE / 2.0);
    knob_seat(cr, ALTITUDE_KNOB_AT.x + 0.5, ALTITUDE_KNOB_AT.y + 0.5, KNOB_SIZE / 2.0);

    // The thumbwheel slot.
    set(cr, WINDOW);
    rounded_rect(cr, THUMBWHEEL_AT.x - 3, THUMBWHEEL_AT.y - 3, WHEEL_W + 6, WHEEL_WINDOW_H + 6, 3);
    cairo_fill(cr);
}

// A toggle lever: the pivot nut at row `nut` of the image, the bat thrown up
// (dir -1) or down (dir +1) with a round tip whose centre stands `reach`
// pixels from the nut. The labels beside and over the lever images keep
// clear of the nut and bat, so each lever gets its own rows.
void lever(cairo_t* cr, int w, double nut, int dir, double reach) {
    const double cx = w / 2.0;
    const double tip = nut + dir * reach;
    const double tip_r = w / 2.0 - 1.5;
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);
    disc(cr, cx, nut, w / 2.0 - 0.5);
    cairo_set_source_rgb(cr, 0.80, 0.81, 0.83);
    cairo_set_line_width(cr, w / 3.0);
    cairo_move_to(cr, cx, nut);
    cairo_line_to(cr, cx, tip);
    cairo_stroke(cr);
    set(cr, WHITE);
    disc(cr, cx, tip, tip_r);
}

// The flight director lever stands below its "ON" label (rows 29 to 39 of the
// panel, the image's top at 30): nut at image row 14, bat up to row 10 or
// down to row 24, clear of "OFF" below.
constexpr double FD_NUT = 14.5;
void fd_down(cairo_t* cr, int w, int /*h*/) { lever(cr, w, FD_NUT, 1, 8); }
void fd_up(cairo_t* cr, int w, int /*h*/) { lever(cr, w, FD_NUT, -1, 4); }

// The autothrottle lever stands between "A/T ARM" (to row 16) and its "OFF"
// label (from row 31), the image's top at 6: thrown up its bat reaches row
// 11 of the image; thrown down it folds towards the panel, its tip just
// below the nut and above "OFF".
constexpr double AT_NUT = 20.5;
void at_down(cairo_t* cr, int w, int /*h*/) { lever(cr, w, AT_NUT, 1, 2); }
void at_up(cairo_t* cr, int w, int /*h*/) { lever(cr, w, AT_NUT, -1, 7); }

void blank(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // all black: nothing shows

void amber_bar(cairo_t* cr, int w, int h) {
    set(cr, AMBER);
    rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, 1.5);
    cairo_fill(cr);
}

// A knurled knob with a white index from the middle towards +x.
void knob(cairo_t* cr, int w, int /*h*/) {
    knurled_knob(cr, w / 2.0, w / 2.0, w / 2.0 - 0.5, 2.5, {0.42, 0.43, 0.45});
}

// The speed knob's face, its index pointing up at a turn of 0.
void speed_knob(cairo_t* cr, int w, int h) {
    knob(cr, w, h);
    cairo_set_source_rgb(cr, 0.14, 0.14, 0.15);  // cover the +x index
    tick(cr, w / 2.0, w / 2.0, 0, 2, w / 2.0 - 2.5, 3);
    set(cr, WHITE);
    tick(cr, w / 2.0, w / 2.0, -90, 2, w / 2.0 - 0.5, 2);
}

// The speed knob's mask: open only over the knob's disc.
void speed_knob_window(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, WHITE);
    disc(cr, SPEED_KNOB_CENTRE.x + 0.5, SPEED_KNOB_CENTRE.y + 0.5, SPEED_KNOB_SIZE / 2.0);
}

// The ribbed face of the thumbwheel: light ridges every 6 pixels.
void wheel(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    cairo_paint(cr);
    for (int y = 2; y < h; y += 6) {
        cairo_rectangle(cr, 0, y, w, 2);
        fill_shaded(cr, cairo_pattern_create_linear(0, 0, w, 0),
                    {{0, {0.30, 0.31, 0.32}}, {0.5, {0.78, 0.79, 0.80}}, {1, {0.30, 0.31, 0.32}}});
    }
}

void wheel_window(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, WHITE);
    cairo_paint(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {FD_LEVER, FD_LEVER_W, FD_LEVER_H, fd_down},
    {FD_LEVER + 1, FD_LEVER_W, FD_LEVER_H, fd_up},
    {AT_LEVER, AT_LEVER_W, AT_LEVER_H, at_down},
    {AT_LEVER + 1, AT_LEVER_W, AT_LEVER_H, at_up},
    {BAR, BAR_W, BAR_H, blank},
    {BAR + 1, BAR_W, BAR_H, amber_bar},
    {SPEED_KNOB, SPEED_KNOB_SIZE, SPEED_KNOB_SIZE, speed_knob},
    {SPEED_KNOB + 1, SPEED_MASK_W, SPEED_MASK_H, speed_knob_window},
    {ALTITUDE_KNOB, KNOB_SIZE, KNOB_SIZE, knob},
    {HEADING_KNOB, KNOB_SIZE, KNOB_SIZE, knob},
    {THUMBWHEEL, WHEEL_W, WHEEL_H, wheel},
    {THUMBWHEEL + 1, WHEEL_W, WHEEL_WINDOW_H, wheel_window},
};

}  // namespace

extern const GaugeArt mode_control_panel{"mode_control_panel", BITMAPS};

}  // namespace art
