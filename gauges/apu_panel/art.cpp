// APU panel: a plain black background; the selector knob in its three
// positions, with its white pointer. The knob has no index marks: its OFF, ON
// and START labels stand where they would, so close that marks would run
// into them.
#include "resources/art.h"

#include "gauges/apu_panel/apu_panel.h"

namespace art {
namespace {

using namespace apu_panel;
using namespace named::apu;

constexpr double CX = KNOB_SIZE / 2.0;
constexpr double CY = KNOB_SIZE / 2.0;
constexpr double SKIRT = 9.5;

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void knob(cairo_t* cr, double pointer_degrees) { bar_knob(cr, CX, CY, SKIRT, pointer_degrees); }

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
