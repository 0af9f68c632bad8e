// Radio tuning panel: a grey panel with the two dark frequency windows and the
// transfer button between them, the block of select push-buttons under their
// indicator slots, the two small keys along the sides, the on/off knob on the
// left and the concentric tuning knob on the right; the yellow indicator bar.
#include <cmath>
#include <utility>

#include "resources/art.h"
#include "gauges/radio_panel/radio_panel.h"

namespace art {
namespace {

using namespace radio_panel;

constexpr Rgb YELLOW{1.0, 0.92, 0.15};

void window(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.22, 0.23, 0.24);  // frame
    cairo_rectangle(cr, b.x - 1.5, b.y - 1.5, b.w + 3, b.h + 3);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
}

// A push-button: a light grey cap with a darker rim and a soft shade below.
void push_button(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);
    rounded_rect(cr, b.x - 0.5, b.y - 0.5, b.w + 1, b.h + 1, 1.5);
    cairo_fill(cr);
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 1);
    fill_shaded(cr, cairo_pattern_create_linear(0, b.y, 0, b.y + b.h),
                {{0, {0.78, 0.79, 0.81}}, {1, {0.52, 0.53, 0.55}}});
}

// A select key: a dark cap with a lighter rim round its white legend (the
// legends are the gauge's strings; each cap encloses its legend's letters).
void key(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.46, 0.47, 0.50);
    rounded_rect(cr, b.x - 0.5, b.y - 0.5, b.w + 1, b.h + 1, 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.14, 0.14, 0.15);
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 1.5);
    cairo_fill(cr);
}

// The keys' caps round their legends: NAV 1, NAV 2, COM 1, COM 2, ADF, then
// the VOR 1 and ADF keys; the click areas lie inside them.
constexpr PIXBOX KEY_CAPS[] = {{27, 40, 22, 10}, {51, 40, 22, 10}, {27, 56, 22, 10}, {51, 56, 22, 10},
                               {78, 56, 18, 10}, {3, 30, 20, 9},   {101, 28, 18, 8}};

// The dark slot in which an indicator bar lights.
void slot(cairo_t* cr, PIXPOINT at) {
    set(cr, FACE_BLACK);
    cairo_rectangle(cr, at.x - 0.5, at.y - 0.5, INDICATOR_W + 1, INDICATOR_H + 1);
    cairo_fill(cr);
}

void knurled(cairo_t* cr, double x, double y, double r, int ridges, double shade) {
    cairo_set_source_rgb(cr, shade, shade + 0.01, shade + 0.03);
    disc(cr, x, y, r);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    for (int i = 0; i < ridges; ++i) tick(cr, x, y, i * 360.0 / ridges, r - 2.5, r, 1.0);
}

void cap(cairo_t* cr, double x, double y, double r) {
    shaded_disc(cr, x, y, r, {r / 3, r / 3, 0.5}, {0.50, 0.51, 0.53}, {0.14, 0.14, 0.15});
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 2);
    window(cr, ACTIVE_WINDOW);
    window(cr, STANDBY_WINDOW);
    push_button(cr, TRANSFER_BUTTON);  // the transfer button with its double arrow
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.11);
    const double ty = TRANSFER_BUTTON.y + TRANSFER_BUTTON.h / 2.0;
    const double tx0 = TRANSFER_BUTTON.x + 3;
    const double tx1 = TRANSFER_BUTTON.x + TRANSFER_BUTTON.w - 3;
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, tx0 + 2, ty);
    cairo_line_to(cr, tx1 - 2, ty);
    cairo_stroke(cr);
    for (const auto& [tip, dir] : {std::pair{tx0, 1.0}, std::pair{tx1, -1.0}}) {
        cairo_move_to(cr, tip, ty);
        cairo_line_to(cr, tip + dir * 3.5, ty - 2.5);
        cairo_line_to(cr, tip + dir * 3.5, ty + 2.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    for (const PIXPOINT at : {NAV1_BAR, NAV2_BAR, COM1_BAR, COM2_BAR, ADF_BAR}) slot(cr, at);
    for (const PIXBOX b : KEY_CAPS) key(cr, b);
    // On/off knob: a round knob with its white pointer, OFF and ON marks.
    const double px = POWER_KNOB.x + POWER_KNOB.w / 2.0;
    const double py = POWER_KNOB.y + POWER_KNOB.h / 2.0;
    knurled(cr, px, py, POWER_KNOB.w / 2.0, 18, 0.30);
    cap(cr, px, py, POWER_KNOB.w / 2.0 - 2.5);
    set(cr, WHITE);
    tick(cr, px, py, -90, 0, POWER_KNOB.w / 2.0 - 2.5, 1.5);
    // Concentric tuning knob: the larger outer ring, the smaller inner knob.
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);
    disc(cr, TUNING_X, TUNING_Y, TUNING_OUTER + 1.5);
    knurled(cr, TUNING_X, TUNING_Y, TUNING_OUTER, 32, 0.30);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    disc(cr, TUNING_X, TUNING_Y, TUNING_INNER + 1.5);
    knurled(cr, TUNING_X, TUNING_Y, TUNING_INNER, 20, 0.36);
    cap(cr, TUNING_X, TUNING_Y, TUNING_INNER - 2.5);
}

void indicator(cairo_t* cr, int w, int h) {
    set(cr, YELLOW);
    cairo_rectangle(cr, 0.5, 0, w - 1, h);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {BACKGROUND, WIDTH, HEIGHT, background},
    {INDICATOR, INDICATOR_W, INDICATOR_H, indicator},
};

}  // namespace

extern const GaugeArt radio_panel{"radio_panel", BITMAPS};

}  // namespace art
