// Lower engine display: a dark screen, the overlay of the two EPR arcs (each
// with a red limit tick and a readout frame) and the frames of the N2, oil
// temperature and oil pressure readouts, a thin needle and the battery mask.
#include "resources/art.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "gauges/lower_eicas/lower_eicas.h"
#include "common/needle_geometry.h"

namespace art {
namespace {

constexpr Rgb SCREEN{8 / 255.0, 8 / 255.0, 8 / 255.0};
constexpr Rgb SCREEN_SHADE{5 / 255.0, 5 / 255.0, 5 / 255.0};
constexpr Rgb LIMIT_RED{0.95, 0.1, 0.1};
constexpr Rgb NEEDLE_GREY{0.85, 0.85, 0.87};
constexpr Rgb FRAME_GREY{0.62, 0.63, 0.66};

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

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Whether (x, y) lies inside the EPR readout frame `b`, with a pixel to spare.
bool in_box(const PIXBOX& b, double x, double y) {
    return x > b.x - 1.5 && x < b.x + b.w + 1.5 && y > b.y - 1.5 && y < b.y + b.h + 1.5;
}

// One EPR arc from 1.0 to the limit, ticks every 0.1 and the red limit tick,
// broken where it would cross the dial's readout frame.
void epr_arc(cairo_t* cr, PIXPOINT pivot, const NONLINEARITY* calibration, UINT32 count, const PIXBOX& readout) {
    const double cx = pivot.x + 0.5;
    const double cy = pivot.y + 0.5;
    const double radius = 21;
    const auto at = [&](double v, double r) {
        const double a = radians(host::needle_angle(pivot, calibration, count, v));
        return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.5);
    broken_line(
        cr, 80, [&](int i) { return at(1.0 + (lower_eicas::EPR_LIMIT - 1.0) * i / 80, radius); },
        [&](double x, double y) { return in_box(readout, x, y); });
    for (double v = 1.0; v < lower_eicas::EPR_LIMIT - 0.05; v += 0.1) {
        const auto [x0, y0] = at(v, radius - 4);
        const auto [x1, y1] = at(v, radius);
        if (in_box(readout, x0, y0) || in_box(readout, x1, y1)) continue;
        tick(cr, cx, cy, host::needle_angle(pivot, calibration, count, v), radius - 4, radius, 1.2);
    }
    set(cr, LIMIT_RED);
    tick(cr, cx, cy, host::needle_angle(pivot, calibration, count, lower_eicas::EPR_LIMIT), radius - 5, radius + 3,
         1.8);
}

// A readout frame: one thin grey line round the readout.
void window(cairo_t* cr, const PIXBOX& b) {
    set(cr, FRAME_GREY);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
    cairo_stroke(cr);
}

void dial_overlay(cairo_t* cr, int /*w*/, int /*h*/) {
    epr_arc(cr, lower_eicas::LEFT_EPR_PIVOT, lower_eicas::left_epr_calibration,
            std::size(lower_eicas::left_epr_calibration), lower_eicas::EPR_WINDOWS[0]);
    epr_arc(cr, lower_eicas::RIGHT_EPR_PIVOT, lower_eicas::right_epr_calibration,
            std::size(lower_eicas::right_epr_calibration), lower_eicas::EPR_WINDOWS[1]);
    for (const auto& w : lower_eicas::EPR_WINDOWS) window(cr, w);
    for (const auto& w : lower_eicas::ENGINE_WINDOWS) window(cr, w);
}

// A thin needle pointing right from its pivot near the left end.
void needle(cairo_t* cr, int w, int h) {
    set(cr, NEEDLE_GREY);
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
