// Flap lever: the gate with its slot and detent notches on a black background;
// the handle at each detent, a grey shaft
// rising from the pedestal gate to a wide light-grey grip with the word FLAPS,
// its grip at the height of its detent's label.
#include "resources/art.h"

#include <iterator>

#include "gauges/flaps/flaps.h"

namespace art {
namespace {

using namespace flaps;

constexpr double GRIP_W = 26;
constexpr double GRIP_H = 10;

// The gate the handle moves in: a dark plate left of the detent labels with
// the lever's slot down its middle and a notch at every detent, where the
// handle's grip stands. Beyond the plate the background stays black.
void background(cairo_t* cr, int /*w*/, int /*h*/) {
    const double cx = GRIP_W / 2.0 + 1;  // the handle's shaft
    const double first = DETENTS[0].label_y + LABEL_BOX.y / 2.0;
    const double last = DETENTS[std::size(DETENTS) - 1].label_y + LABEL_BOX.y / 2.0;
    cairo_set_source_rgb(cr, 0.24, 0.25, 0.27);  // the plate
    rounded_rect(cr, 2, first - 16, LABEL_X - 3, last - first + 32, 3);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);  // the slot and its detent notches
    rounded_rect(cr, cx - 2.5, first - 6, 5, last - first + 12, 2.5);
    cairo_fill(cr);
    for (const Detent& d : DETENTS) {
        const double y = d.label_y + LABEL_BOX.y / 2.0;
        rounded_rect(cr, cx - 2.5, y - 2.5, LABEL_X - 4 - (cx - 2.5), 5, 2.5);
        cairo_fill(cr);
    }
}

// The handle of detent D: the grip centred on the label row's middle.
template <int D>
void handle(cairo_t* cr, int /*w*/, int h) {
    const Detent& d = DETENTS[D];
    const double grip_y = d.label_y + LABEL_BOX.y / 2.0 - d.position.y;
    const double cx = GRIP_W / 2.0 + 1;
    // The shaft, running from the grip to the image's bottom edge (the gate).
    cairo_rectangle(cr, cx - 3, grip_y, 6, h - grip_y);
    fill_shaded(cr, cairo_pattern_create_linear(cx - 3, 0, cx + 3, 0),
                {{0, {0.30, 0.31, 0.33}}, {0.5, {0.70, 0.71, 0.73}}, {1, {0.25, 0.26, 0.28}}});
    // The grip: a rounded bar, lit from above.
    const double top = grip_y - GRIP_H / 2;
    const double r = 3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 1 + GRIP_W - r, top + r, r, -PI / 2, 0);
    cairo_arc(cr, 1 + GRIP_W - r, top + GRIP_H - r, r, 0, PI / 2);
    cairo_arc(cr, 1 + r, top + GRIP_H - r, r, PI / 2, PI);
    cairo_arc(cr, 1 + r, top + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
    cairo_pattern_t* grip = cairo_pattern_create_linear(0, top, 0, top + GRIP_H);
    cairo_pattern_add_color_stop_rgb(grip, 0, 0.88, 0.88, 0.90);
    cairo_pattern_add_color_stop_rgb(grip, 1, 0.52, 0.53, 0.55);
    cairo_set_source(cr, grip);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grip);
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    centred_text(cr, cx, grip_y, 6.5, "FLAPS", true);
}

constexpr Bitmap image(int d, Draw draw) { return {DETENTS[d].image, DETENTS[d].size.x, DETENTS[d].size.y, draw}; }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    image(0, handle<0>),
    image(1, handle<1>),
    image(2, handle<2>),
    image(3, handle<3>),
    image(4, handle<4>),
    image(5, handle<5>),
    image(6, handle<6>),
};

}  // namespace

extern const GaugeArt flaps{"flaps", BITMAPS};

}  // namespace art
