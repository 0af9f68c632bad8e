// Passenger signs panel: black background; the rotary knob turned left (OFF)
// and right (ON), a grey fluted skirt under a dark bar-shaped grip with a white
// pointer line, and white index marks at its two positions.
#include <cmath>
#include <numbers>

#include "art.h"
#include "pass_signs/pass_signs.h"

namespace art {
namespace {

using namespace pass_signs;

constexpr double PI = std::numbers::pi;
constexpr double CX = KNOB_SIZE / 2.0;
constexpr double CY = KNOB_SIZE / 2.0;
constexpr double SKIRT = KNOB_SIZE / 2.0 - 4.5;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void knob(cairo_t* cr, double pointer_degrees) {
    // Index marks of the two positions, clockwise from straight up.
    set(cr, WHITE);
    for (const double d : POINTER_DEGREES) tick(cr, CX, CY, d - 90, SKIRT + 1.5, SKIRT + 4, 1.5);
    // Skirt, lit from the upper left, with its flutes.
    cairo_pattern_t* skirt = cairo_pattern_create_linear(CX - SKIRT, CY - SKIRT, CX + SKIRT, CY + SKIRT);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 0.72, 0.73, 0.75);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 0.34, 0.35, 0.37);
    cairo_set_source(cr, skirt);
    disc(cr, CX, CY, SKIRT);
    cairo_pattern_destroy(skirt);
    cairo_set_source_rgb(cr, 0.26, 0.27, 0.28);
    for (int i = 0; i < 20; ++i) tick(cr, CX, CY, i * 18.0, SKIRT - 2, SKIRT, 1);
    // The grip: a dark bar across the knob, turned to the position, with the
    // white pointer line along its pointing half.
    cairo_save(cr);
    cairo_translate(cr, CX, CY);
    cairo_rotate(cr, pointer_degrees * PI / 180.0);
    cairo_pattern_t* grip = cairo_pattern_create_linear(-4, 0, 4, 0);
    cairo_pattern_add_color_stop_rgb(grip, 0, 0.32, 0.32, 0.34);
    cairo_pattern_add_color_stop_rgb(grip, 1, 0.10, 0.10, 0.11);
    cairo_set_source(cr, grip);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -(SKIRT - 4), 4, PI, 2 * PI);
    cairo_arc(cr, 0, SKIRT - 4, 4, 0, PI);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(grip);
    set(cr, WHITE);
    cairo_rectangle(cr, -0.8, -(SKIRT - 1), 1.6, SKIRT - 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void knob_off(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[named::nosmoking::OFF]); }
void knob_on(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[named::nosmoking::ON]); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {KNOB + named::nosmoking::OFF, KNOB_SIZE, KNOB_SIZE, knob_off},
    {KNOB + named::nosmoking::ON, KNOB_SIZE, KNOB_SIZE, knob_on},
};

}  // namespace

extern const GaugeArt pass_signs{"pass_signs", BITMAPS};

}  // namespace art
