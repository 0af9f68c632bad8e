// Upper EICAS: an opaque near-black screen; a lit face with the two N1 and
// the two EGT dials (white arcs through the needles' tips, ticks, N1 figures,
// amber and red limit marks, standing where the needles' calibration tables
// point) and the white readout frames the arcs keep clear of; a white needle;
// the gear words in their coloured frames; the dark battery mask.
#include "resources/art.h"

#include "gauges/upper_eicas/upper_eicas.h"

namespace art {
namespace {

using namespace upper_eicas;

constexpr Rgb NEEDLE_WHITE{0.96, 0.96, 0.96};
constexpr Rgb MASK_GREY{8 / 255.0, 8 / 255.0, 8 / 255.0};
constexpr Rgb GEAR_YELLOW{1.0, 0.9, 0.1};
constexpr Rgb GEAR_RED{0.95, 0.12, 0.1};
constexpr Rgb GEAR_GREEN{0.2, 0.85, 0.3};

// The needle's bitmap lies above its pivot row, its middle line a pixel off
// the pivot; its tip turns at 23 pixels.
constexpr double NEEDLE_OFFSET = NEEDLE_PIVOT.y - NEEDLE_H / 2.0;
constexpr double TIP = NEEDLE_W - NEEDLE_PIVOT.x;

// The readout frames close round the digits the host draws in a 14-pixel box
// (from the top of the figures to the baseline, a pixel and a half clear), as
// wide as the widest reading ("100.0", "999"), and end before the message
// column.
PIXBOX n1_frame(PIXPOINT at) { return {at.x - 2, at.y + 1, 30, 12}; }
PIXBOX egt_frame(PIXPOINT at) { return {at.x - 2, at.y + 1, 24, 12}; }

constexpr double N1_FIGURES[] = {20, 40, 60, 80, 100};

// N1 sweeps under its pivot from 0 (right) to 90 (left) and on to 114: the
// white arc runs to the red line at 104, over 200 degrees, the readout in the
// open quarter at its upper right. EGT sweeps over the top from -20 (right) to
// 666 (upper left); its readout stands on the low part of the arc.
DialScale n1_scale(PIXPOINT pivot, NONLINEARITY* table, PIXPOINT readout) {
    return {pivot, table, 3, NEEDLE_OFFSET, TIP, 0, 104, 98, 10, 20, N1_FIGURES, 10, n1_frame(readout)};
}
DialScale egt_scale(PIXPOINT pivot, NONLINEARITY* table, PIXPOINT readout) {
    return {pivot, table, 2, NEEDLE_OFFSET, TIP, 0, 640, 600, 100, 200, {}, 1, egt_frame(readout)};
}

// The screen: opaque near-black, so the display never shows the panel through it.
void background(cairo_t* cr, int w, int h) { screen(cr, w, h); }

void face(cairo_t* cr, int /*w*/, int /*h*/) {
    const DialScale dials[] = {
        n1_scale(LEFT_N1_PIVOT, left_n1_calibration, LEFT_N1_READOUT),
        n1_scale(RIGHT_N1_PIVOT, right_n1_calibration, RIGHT_N1_READOUT),
        egt_scale(LEFT_EGT_PIVOT, left_egt_calibration, LEFT_EGT_READOUT),
        egt_scale(RIGHT_EGT_PIVOT, right_egt_calibration, RIGHT_EGT_READOUT),
    };
    for (const DialScale& d : dials) {
        dial_scale(cr, d);
        readout_frame(cr, d.keep_clear);
    }
}

void needle(cairo_t* cr, int w, int h) {
    set(cr, NEEDLE_WHITE);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

void gear_word(cairo_t* cr, int w, int h, Rgb colour, const char* word) {
    set(cr, colour);
    cairo_set_line_width(cr, 1.2);
    cairo_rectangle(cr, 1.0, 1.0, w - 2.0, h - 2.0);
    cairo_stroke(cr);
    centred_text(cr, w / 2.0, h / 2.0, 9, word, true);
}
void gear_up(cairo_t* cr, int w, int h) { gear_word(cr, w, h, GEAR_YELLOW, "UP"); }
void gear_retracting(cairo_t* cr, int w, int h) { gear_word(cr, w, h, GEAR_RED, "RETR"); }
void gear_down(cairo_t* cr, int w, int h) { gear_word(cr, w, h, GEAR_GREEN, "DOWN"); }

void dark_mask(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, MASK_GREY);
    cairo_paint(cr);
}

constexpr Bitmap BITMAPS[] = {
    {BACKGROUND, WIDTH, HEIGHT, background},
    {DIALS, WIDTH, HEIGHT, face},
    {NEEDLE, NEEDLE_W, NEEDLE_H, needle},
    {GEAR_WORDS, GEAR_W, GEAR_H, gear_up},
    {GEAR_WORDS + 1, GEAR_W, GEAR_H, gear_retracting},
    {GEAR_WORDS + 2, GEAR_W, GEAR_H, gear_down},
    {MASK, WIDTH, HEIGHT, dark_mask},
};

}  // namespace

extern const GaugeArt upper_eicas{"upper_eicas", BITMAPS};

}  // namespace art
