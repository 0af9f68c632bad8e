// Passenger signs panel: black background; the rotary knob turned left (OFF)
// and right (ON), the panel's selector knob with its white pointer. The knob
// has no index marks: its OFF and ON labels stand where they would, so close
// to the knob that marks would run into them.
#include "resources/art.h"

#include "gauges/pass_signs/pass_signs.h"

namespace art {
namespace {

using namespace pass_signs;

constexpr double CX = KNOB_SIZE / 2.0;
constexpr double CY = KNOB_SIZE / 2.0;
constexpr double SKIRT = KNOB_SIZE / 2.0 - 4.5;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void knob(cairo_t* cr, double pointer_degrees) { bar_knob(cr, CX, CY, SKIRT, pointer_degrees); }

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
