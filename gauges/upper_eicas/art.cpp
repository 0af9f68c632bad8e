// Upper EICAS: an opaque near-black screen; a lit face with the two N1 and the two EGT arcs,
// their scale marks, figures, red limit ticks and readout frames, the marks
// standing where the needles' calibration tables point and kept clear of the
// readout frames; a thin light grey
// needle; the gear words in their coloured frames; the dark battery mask.
#include "resources/art.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "common/needle_geometry.h"
#include "gauges/upper_eicas/upper_eicas.h"

namespace art {
namespace {

using namespace upper_eicas;

constexpr Rgb SCALE_WHITE{0.92, 0.92, 0.92};
constexpr Rgb LIMIT_RED{0.95, 0.1, 0.1};
constexpr Rgb CAUTION_AMBER{1.0, 0.69, 0.0};
constexpr Rgb NEEDLE_GREY{0.82, 0.82, 0.84};
constexpr Rgb FRAME_GREY{0.85, 0.85, 0.88};
constexpr Rgb MASK_GREY{8 / 255.0, 8 / 255.0, 8 / 255.0};
constexpr Rgb GEAR_YELLOW{1.0, 0.9, 0.1};
constexpr Rgb GEAR_RED{0.95, 0.12, 0.1};
constexpr Rgb GEAR_GREEN{0.2, 0.85, 0.3};

struct Dial {
    PIXPOINT pivot;
    NONLINEARITY* table;
    UINT32 count;
    double radius;
    double low, high, step;  // marks from low to high every step
    double limit;            // red limit tick
    double figures[3];       // values that carry a figure
    double figure_scale;     // the figure is the value divided by this
    PIXBOX readout;          // the readout's frame: nothing of the dial is drawn there
};

// The readout frames, each as wide as the readout's widest text at the font
// the host draws a 14-pixel box in ("100.0" and "999" or "-20").
constexpr double N1_FRAME_W = 31;
constexpr double EGT_FRAME_W = 24;
PIXBOX frame_box(PIXPOINT at, double width) { return {at.x - 2, at.y, static_cast<SINT32>(width), 15}; }

double angle_of(const Dial& d, double value) { return host::needle_angle(d.pivot, d.table, d.count, value); }

// Whether the point lies inside the readout's frame, with a pixel to spare.
bool in_readout(const Dial& d, double x, double y) {
    const PIXBOX& b = d.readout;
    return x > b.x - 1.5 && x < b.x + b.w + 1.5 && y > b.y - 1.5 && y < b.y + b.h + 1.5;
}

PIXPOINT pivot_of(const Dial& d) { return d.pivot; }
double px(const Dial& d, double v, double r) {
    return pivot_of(d).x + 0.5 + r * std::cos(angle_of(d, v) * std::numbers::pi / 180.0);
}
double py(const Dial& d, double v, double r) {
    return pivot_of(d).y + 0.5 + r * std::sin(angle_of(d, v) * std::numbers::pi / 180.0);
}

// The arc from the dial's lowest to its highest mark, following the needle,
// broken where it would cross the readout frame.
void arc(cairo_t* cr, const Dial& d) {
    cairo_set_line_width(cr, 2);
    constexpr int STEPS = 96;
    broken_line(
        cr, STEPS,
        [&](int i) {
            const double v = d.low + (d.high - d.low) * i / STEPS;
            return std::pair{px(d, v, d.radius), py(d, v, d.radius)};
        },
        [&](double x, double y) { return in_readout(d, x, y); });
}

void dial(cairo_t* cr, const Dial& d) {
    set(cr, SCALE_WHITE);
    arc(cr, d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double v = d.low; v <= d.high + 1e-9; v += d.step) {
        bool major = false;
        for (double f : d.figures) major = major || std::abs(f - v) < 1e-9;
        const double r0 = d.radius - (major ? 5 : 3);
        if (in_readout(d, px(d, v, r0), py(d, v, r0)) || in_readout(d, px(d, v, d.radius), py(d, v, d.radius)))
            continue;
        tick(cr, d.pivot.x + 0.5, d.pivot.y + 0.5, angle_of(d, v), r0, d.radius, 1.4);
    }
    // Figures inside the arc, 8 pixels high, bold so they stay legible small,
    // a pixel or two clear of the marks.
    for (double f : d.figures) {
        const double r = d.radius - 11;
        const double x = px(d, f, r), y = py(d, f, r);
        if (in_readout(d, x, y)) continue;
        centred_text(cr, x, y, 8, std::to_string(static_cast<int>(std::lround(f / d.figure_scale))), true);
    }
    // The amber caution mark a step short of the red limit, both standing
    // out of the arc.
    set(cr, CAUTION_AMBER);
    tick(cr, d.pivot.x + 0.5, d.pivot.y + 0.5, angle_of(d, d.limit - d.step / 2), d.radius - 2, d.radius + 3, 1.6);
    set(cr, LIMIT_RED);
    tick(cr, d.pivot.x + 0.5, d.pivot.y + 0.5, angle_of(d, d.limit), d.radius - 2, d.radius + 4, 2.2);
}

// A readout frame: a thin box around the place where the readout's digits stand.
void readout_frame(cairo_t* cr, const PIXBOX& b) {
    set(cr, FRAME_GREY);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w, b.h - 1);
    cairo_stroke(cr);
}

// The screen: opaque near-black, so the display never shows the panel through it.
void background(cairo_t* cr, int w, int h) { screen(cr, w, h); }

void face(cairo_t* cr, int /*w*/, int /*h*/) {
    // N1 sweeps under its pivot from 0 (right) to 90 (left) and on to 114;
    // EGT over the top from -20 (right) to 666 (upper left).
    // clang-format off
    const Dial dials[] = {
        {LEFT_N1_PIVOT, left_n1_calibration, 3, 20, 0, 110, 10, 104, {0, 50, 100}, 10, frame_box(LEFT_N1_READOUT, N1_FRAME_W)},
        {RIGHT_N1_PIVOT, right_n1_calibration, 3, 20, 0, 110, 10, 104, {0, 50, 100}, 10, frame_box(RIGHT_N1_READOUT, N1_FRAME_W)},
        {LEFT_EGT_PIVOT, left_egt_calibration, 2, 21, 0, 600, 100, 640, {0, 300, 600}, 100, frame_box(LEFT_EGT_READOUT, EGT_FRAME_W)},
        {RIGHT_EGT_PIVOT, right_egt_calibration, 2, 21, 0, 600, 100, 640, {0, 300, 600}, 100, frame_box(RIGHT_EGT_READOUT, EGT_FRAME_W)},
    };
    // clang-format on
    for (const Dial& d : dials) {
        dial(cr, d);
        readout_frame(cr, d.readout);
    }
}

void needle(cairo_t* cr, int w, int h) {
    set(cr, NEEDLE_GREY);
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
