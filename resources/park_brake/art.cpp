// Parking brake: a black background; the handle in the left part of its
// images, a grey shaft in a dark slot with a red grip carrying the words PARK
// BRAKE, stowed up when released and pulled down, its shaft lit, when set.
#include "art.h"

#include <numbers>

#include "park_brake/park_brake.h"

namespace art {
namespace {

using namespace park_brake;

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double PI = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void vertical_words(cairo_t* cr, double x, double y, double size, const char* text) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -std::numbers::pi / 2);
    centred_text(cr, 0, 0, size, text, true);
    cairo_restore(cr);
}

// The handle with its grip top at `grip_y`; the shaft runs from the slot top.
void handle(cairo_t* cr, double grip_y, bool set_) {
    const double right = HANDLE_RIGHT + 1.0;
    const double mid = right / 2.0;
    // The slot in the pedestal.
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    rounded(cr, mid - 4, 3, 8, HEIGHT - 6, 3);
    cairo_fill(cr);
    // The shaft, polished where it is drawn out.
    cairo_pattern_t* shaft = cairo_pattern_create_linear(mid - 2, 0, mid + 2, 0);
    cairo_pattern_add_color_stop_rgb(shaft, 0, 0.45, 0.46, 0.48);
    cairo_pattern_add_color_stop_rgb(shaft, 0.5, set_ ? 0.9 : 0.7, set_ ? 0.9 : 0.7, set_ ? 0.92 : 0.72);
    cairo_pattern_add_color_stop_rgb(shaft, 1, 0.35, 0.36, 0.38);
    cairo_set_source(cr, shaft);
    cairo_rectangle(cr, mid - 2, 4, 4, grip_y - 4);
    cairo_fill(cr);
    cairo_pattern_destroy(shaft);
    // The grip: a red bar with rounded ends and a highlight.
    const double grip_h = 30;
    cairo_pattern_t* grip = cairo_pattern_create_linear(0, 0, right, 0);
    cairo_pattern_add_color_stop_rgb(grip, 0, 0.45, 0.05, 0.04);
    cairo_pattern_add_color_stop_rgb(grip, 0.35, 0.80, 0.12, 0.10);
    cairo_pattern_add_color_stop_rgb(grip, 1, 0.40, 0.04, 0.03);
    cairo_set_source(cr, grip);
    rounded(cr, 1, grip_y, right - 2, grip_h, 4);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grip);
    cairo_set_source_rgb(cr, 0.25, 0.02, 0.02);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    set(cr, WHITE);
    vertical_words(cr, mid - 2.5, grip_y + grip_h / 2, 5.5, "PARK");
    vertical_words(cr, mid + 3.0, grip_y + grip_h / 2, 5.5, "BRAKE");
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black
void released(cairo_t* cr, int /*w*/, int /*h*/) { handle(cr, 6, false); }
void set_(cairo_t* cr, int /*w*/, int /*h*/) { handle(cr, 25, true); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {HANDLE_BITMAP, WIDTH, HEIGHT, released},
    {HANDLE_BITMAP + 1, WIDTH, HEIGHT, set_},
};

}  // namespace

extern const GaugeArt park_brake{"park_brake", BITMAPS};

}  // namespace art
