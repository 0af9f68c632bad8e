// Lower engine display: a dark screen; the overlay of the two EPR dials
// (white arcs through the needles' tips, ticks, amber and red limit marks,
// standing where the needles' calibration tables point) with the white frames
// of the EPR and N2 readouts; a white needle; the battery mask.
#include "resources/art.h"

#include <iterator>

#include "gauges/lower_eicas/lower_eicas.h"

namespace art {
namespace {

constexpr Rgb SCREEN{8 / 255.0, 8 / 255.0, 8 / 255.0};
constexpr Rgb SCREEN_SHADE{5 / 255.0, 5 / 255.0, 5 / 255.0};
constexpr Rgb NEEDLE_WHITE{0.96, 0.96, 0.96};

void dark_screen(cairo_t* cr, int w, int h) {
    set(cr, SCREEN);
    cairo_paint(cr);
    // a few darker pixels: the glass's faint grain
    set(cr, SCREEN_SHADE);
    for (int i = 0; i < 24; ++i) {
        const int x = (i * 37 + 11) % w;
        const int y = (i * 53 + 7) % h;
        cairo_rectangle(cr, x, y, 1, 1);
    }
    cairo_fill(cr);
}

// The needles' bitmaps lie above their pivots: the middle line of the left
// one runs a pixel off its pivot, of the right one (turning about its third
// row) two; the tips turn at 23 pixels.
constexpr double TIP = lower_eicas::NEEDLE_LENGTH - 2;

// EPR from 1.0 (right of the pivot) over the top to the red line at 1.4,
// ticks every 0.05, longer every 0.1, the amber mark at 1.35; the readout
// stands on the low part of the arc.
DialScale epr_scale(PIXPOINT pivot, const NONLINEARITY* table, UINT32 count, double offset, const PIXBOX& readout) {
    return {pivot, table, count, offset, TIP, 1.0, lower_eicas::EPR_LIMIT, 1.35, 0.05, 0.1, {}, 1, readout};
}

void dial_overlay(cairo_t* cr, int /*w*/, int /*h*/) {
    using namespace lower_eicas;
    const DialScale dials[] = {
        epr_scale(LEFT_EPR_PIVOT, left_epr_calibration, std::size(left_epr_calibration), 1, EPR_WINDOWS[0]),
        epr_scale(RIGHT_EPR_PIVOT, right_epr_calibration, std::size(right_epr_calibration), 2, EPR_WINDOWS[1]),
    };
    for (const DialScale& d : dials) {
        dial_scale(cr, d);
        readout_frame(cr, d.keep_clear);
    }
    for (const PIXBOX& b : N2_WINDOWS) readout_frame(cr, b);
}

// A thin needle pointing right from its pivot near the left end.
void needle(cairo_t* cr, int w, int h) {
    set(cr, NEEDLE_WHITE);
    cairo_rectangle(cr, 0, 0, w - 1, h);
    cairo_fill(cr);
    cairo_move_to(cr, w - 1, 0);
    cairo_line_to(cr, w, h / 2.0);
    cairo_line_to(cr, w - 1, h);
    cairo_fill(cr);
}

void mask(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, SCREEN);
    cairo_paint(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, lower_eicas::WIDTH, lower_eicas::HEIGHT, dark_screen},
    {0x1100, lower_eicas::OVERLAY_WIDTH, lower_eicas::OVERLAY_HEIGHT, dial_overlay},
    {0x1200, lower_eicas::NEEDLE_LENGTH, lower_eicas::NEEDLE_WIDTH, needle},
    {0x1300, lower_eicas::WIDTH, lower_eicas::HEIGHT, mask},
};

}  // namespace

extern const GaugeArt lower_eicas{"lower_eicas", BITMAPS};

}  // namespace art
