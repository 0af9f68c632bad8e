// Engine start panel: a dark grey panel with a dark raised frame for each start
// button and a white centre mark above the selector; the selector knob
// pointing up (centre), up and left ("1") and up and right ("2"); the amber
// starter bar.
#include "resources/art.h"

#include <cmath>

#include "gauges/engine_start/engine_start.h"

namespace art {
namespace {

using namespace engine_start;

constexpr double CX = KNOB_SIZE / 2.0;
constexpr double CY = KNOB_SIZE / 2.0;
constexpr double SKIRT = 9.5;

// A start button in its dark surround.
void button(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.17, 0.18, 0.19);
    rounded_rect(cr, b.x - 1, b.y - 2, b.w + 2, b.h + 6, 3);
    cairo_fill(cr);
    push_button(cr, b.x, b.y - 1, b.w, b.h + 4);
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 2);
    button(cr, LEFT_BUTTON);
    button(cr, RIGHT_BUTTON);
    // The selector's seat and the centre mark above it.
    const double kx = KNOB_AT.x + CX;
    const double ky = KNOB_AT.y + CY;
    cairo_set_source_rgb(cr, 0.17, 0.18, 0.19);
    cairo_arc(cr, kx, ky, SKIRT + 2, 0, 2 * PI);
    cairo_fill(cr);
    set(cr, WHITE);
    cairo_move_to(cr, kx, ky - SKIRT - 2.5);
    cairo_line_to(cr, kx - 2.5, ky - SKIRT - 6.5);
    cairo_line_to(cr, kx + 2.5, ky - SKIRT - 6.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void knob(cairo_t* cr, double pointer_degrees) { bar_knob(cr, CX, CY, SKIRT, pointer_degrees); }

void knob_centre(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[CENTRE]); }
void knob_1(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[ENGINE_1]); }
void knob_2(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[ENGINE_2]); }

void amber_bar(cairo_t* cr, int w, int h) { pill(cr, w, h, AMBER); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {KNOB + CENTRE, KNOB_SIZE, KNOB_SIZE, knob_centre},
    {KNOB + ENGINE_1, KNOB_SIZE, KNOB_SIZE, knob_1},
    {KNOB + ENGINE_2, KNOB_SIZE, KNOB_SIZE, knob_2},
    {BAR, BAR_W, BAR_H, amber_bar},
};

}  // namespace

extern const GaugeArt engine_start{"engine_start", BITMAPS};

}  // namespace art
