// Fuel control switches: black background; a lever switch on a grey base
// plate with a dark vertical slot, its round-ended handle thrown down (cut off)
// or up (run), lit from the upper left.
#include <numbers>

#include "art.h"
#include "fuel_cutoff/fuel_cutoff.h"

namespace art {
namespace {

using namespace fuel_cutoff;

constexpr double PI = std::numbers::pi;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

// `up` true: the handle stands in the upper half of the slot.
void lever(cairo_t* cr, bool up) {
    const double w = LEVER_W;
    const double h = LEVER_H;
    // Base plate with a bevel.
    cairo_set_source_rgb(cr, 0.40, 0.42, 0.44);
    rounded_rect(cr, 1, 1, w - 2, h - 2, 3);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.56, 0.58, 0.60);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The slot the lever travels in.
    set(cr, FACE_BLACK);
    rounded_rect(cr, w / 2 - 2.5, 5, 5, h - 10, 2.5);
    cairo_fill(cr);
    // Shaft from the pivot in the middle to the handle.
    const double pivot = h / 2;
    const double knob_y = up ? 9.0 : h - 9.0;
    cairo_set_source_rgb(cr, 0.70, 0.71, 0.73);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, w / 2, pivot);
    cairo_line_to(cr, w / 2, knob_y);
    cairo_stroke(cr);
    // Handle: a dark rounded grip, lit from the upper left, with a white band.
    cairo_pattern_t* grip = cairo_pattern_create_linear(3, 0, w - 3, 0);
    cairo_pattern_add_color_stop_rgb(grip, 0, 0.36, 0.36, 0.38);
    cairo_pattern_add_color_stop_rgb(grip, 0.4, 0.22, 0.22, 0.24);
    cairo_pattern_add_color_stop_rgb(grip, 1, 0.09, 0.09, 0.10);
    cairo_set_source(cr, grip);
    rounded_rect(cr, 3, knob_y - 6, w - 6, 12, 5);
    cairo_fill(cr);
    cairo_pattern_destroy(grip);
    set(cr, WHITE);
    cairo_rectangle(cr, 4, knob_y - 1, w - 8, 2);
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
