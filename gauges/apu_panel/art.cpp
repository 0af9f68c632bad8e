// APU panel: a dark grey plate; the selector knob in its three
// positions, with its white pointer. The knob has no index marks: its OFF, ON
// and START labels stand where they would, so close that marks would run
// into them.
#include "resources/art.h"

#include "gauges/apu_panel/apu_panel.h"

namespace art {
namespace {

using namespace apu_panel;
using namespace named::apu;

// The knob stands low and right in its image, clear of the OFF legend at its
// left and of the gauge's bottom edge.
constexpr double CX = KNOB_SIZE / 2.0 + 1.5;
constexpr double CY = KNOB_SIZE / 2.0 + 3;
constexpr double SKIRT = 8.5;

void background(cairo_t* cr, int w, int h) { plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 1.5); }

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
