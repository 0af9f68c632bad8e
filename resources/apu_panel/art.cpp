// APU panel: a plain black background; the selector knob in its three
// positions, with its white pointer, and white index marks at OFF, ON and
// START.
#include <cmath>
#include <numbers>

#include "apu_panel/apu_panel.h"
#include "art.h"

namespace art {
namespace {

using namespace apu_panel;
using namespace named::apu;

constexpr double PI = std::numbers::pi;
constexpr double CX = KNOB_SIZE / 2.0;
constexpr double CY = KNOB_SIZE / 2.0;
constexpr double SKIRT = 9.5;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void knob(cairo_t* cr, double pointer_degrees) {
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.5);
    for (const double d : POINTER_DEGREES) {
        const double a = d * PI / 180.0;
        cairo_move_to(cr, CX + (SKIRT + 1.5) * std::sin(a), CY - (SKIRT + 1.5) * std::cos(a));
        cairo_line_to(cr, CX + (SKIRT + 4) * std::sin(a), CY - (SKIRT + 4) * std::cos(a));
        cairo_stroke(cr);
    }
    bar_knob(cr, CX, CY, SKIRT, pointer_degrees);
}

void knob_off(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[OFF]); }
void knob_on(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[ON]); }
void knob_start(cairo_t* cr, int /*w*/, int /*h*/) { knob(cr, POINTER_DEGREES[START]); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {KNOB + OFF, KNOB_SIZE, KNOB_SIZE, knob_off},
    {KNOB + ON, KNOB_SIZE, KNOB_SIZE, knob_on},
    {KNOB + START, KNOB_SIZE, KNOB_SIZE, knob_start},
};

}  // namespace

extern const GaugeArt apu_panel{"apu_panel", BITMAPS};

}  // namespace art
