// Autobrake selector: white tick marks for the six positions round the knob;
// a dark round knob with a raised grey pointer bar carrying a white index
// line, one image per position.
#include "resources/art.h"

#include <cmath>

#include "gauges/autobrake/autobrake.h"

namespace art {
namespace {

using namespace autobrake;

constexpr double CX = KNOB_POSITION.x + KNOB_SIZE / 2.0;
constexpr double CY = KNOB_POSITION.y + KNOB_SIZE / 2.0;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

// art::tick measures clockwise from +x; the pointer directions from straight up.
// The marks are short enough to end clear of the position figures round them.
void scale(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, WHITE);
    for (const double d : POINTER_DEGREES) tick(cr, CX, CY, d - 90, KNOB_SIZE / 2.0 + 1, KNOB_SIZE / 2.0 + 3.5, 1.5);
}

void knob(cairo_t* cr, double degrees) {
    const double c = KNOB_SIZE / 2.0;
    // Knurled dark body with a grey rim.
    cairo_set_source_rgb(cr, 0.36, 0.37, 0.39);
    cairo_arc(cr, c, c, c - 1, 0, 2 * PI);
    cairo_fill(cr);
    cairo_arc(cr, c, c, c - 2.5, 0, 2 * PI);
    fill_shaded(cr, cairo_pattern_create_radial(c - 3, c - 3, 1, c, c, c - 2),
                {{0, {0.30, 0.30, 0.32}}, {1, {0.10, 0.10, 0.11}}});
    // The pointer bar across the knob and its white index toward the position.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, degrees * PI / 180.0);
    cairo_rectangle(cr, -4, -(c - 3), 8, 2 * (c - 3));
    fill_shaded(cr, cairo_pattern_create_linear(-4, 0, 4, 0),
                {{0, {0.35, 0.36, 0.38}}, {0.5, {0.62, 0.63, 0.66}}, {1, {0.30, 0.31, 0.33}}});
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 0, -1);
    cairo_line_to(cr, 0, -(c - 3.5));
    cairo_stroke(cr);
    cairo_restore(cr);
}

template <SINT32 Position>
void knob_at(cairo_t* cr, int /*w*/, int /*h*/) {
    knob(cr, POINTER_DEGREES[Position]);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {SCALE, WIDTH, HEIGHT, scale},
    {KNOB + OFF, KNOB_SIZE, KNOB_SIZE, knob_at<OFF>},
    {KNOB + ONE, KNOB_SIZE, KNOB_SIZE, knob_at<ONE>},
    {KNOB + TWO, KNOB_SIZE, KNOB_SIZE, knob_at<TWO>},
    {KNOB + THREE, KNOB_SIZE, KNOB_SIZE, knob_at<THREE>},
    {KNOB + MAX, KNOB_SIZE, KNOB_SIZE, knob_at<MAX>},
    {KNOB + RTO, KNOB_SIZE, KNOB_SIZE, knob_at<RTO>},
};

}  // namespace

extern const GaugeArt autobrake{"autobrake", BITMAPS};

}  // namespace art
