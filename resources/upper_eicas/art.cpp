// Upper EICAS: black screen; a lit face with the two N1 and the two EGT arcs,
// their scale marks, figures, red limit ticks and readout frames, the marks
// standing where the needles' calibration tables point; a thin light grey
// needle; the gear words in their coloured frames; the dark battery mask.
#include <cmath>
#include <numbers>
#include <string>

#include "art.h"
#include "needle_geometry.h"
#include "upper_eicas/upper_eicas.h"

namespace art {
namespace {

using namespace upper_eicas;

constexpr Rgb SCALE_WHITE{0.92, 0.92, 0.92};
constexpr Rgb LIMIT_RED{0.95, 0.1, 0.1};
constexpr Rgb NEEDLE_GREY{0.82, 0.82, 0.84};
constexpr Rgb FRAME_GREY{0.75, 0.75, 0.78};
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
    int figure_every;        // a figure at every n-th mark (0: none)
    double figure_scale;     // the figure is the value divided by this
};

double angle_of(const Dial& d, double value) { return host::needle_angle(d.pivot, d.table, d.count, value); }

// The arc from the dial's lowest to its highest mark, following the needle.
void arc(cairo_t* cr, const Dial& d) {
    const double cx = d.pivot.x + 0.5, cy = d.pivot.y + 0.5;
    cairo_set_line_width(cr, 1.2);
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double v = d.low + (d.high - d.low) * i / steps;
        const double a = angle_of(d, v) * std::numbers::pi / 180.0;
        const double x = cx + d.radius * std::cos(a), y = cy + d.radius * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

void dial(cairo_t* cr, const Dial& d) {
    const double cx = d.pivot.x + 0.5, cy = d.pivot.y + 0.5;
    set(cr, SCALE_WHITE);
    arc(cr, d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    int n = 0;
    for (double v = d.low; v <= d.high + 1e-9; v += d.step, ++n) {
        const bool major = d.figure_every > 0 && n % d.figure_every == 0;
        tick(cr, cx, cy, angle_of(d, v), d.radius - (major ? 4.5 : 3), d.radius, 1.0);
        if (major) {
            const double a = angle_of(d, v) * std::numbers::pi / 180.0;
            const double r = d.radius - 9;
            centred_text(cr, cx + r * std::cos(a), cy + r * std::sin(a), 6.5,
                         std::to_string(static_cast<int>(std::lround(v / d.figure_scale))));
        }
    }
    set(cr, LIMIT_RED);
    tick(cr, cx, cy, angle_of(d, d.limit), d.radius - 1, d.radius + 4, 1.8);
}

// A readout frame: a thin box around the place where the readout's digits stand.
void readout_frame(cairo_t* cr, PIXPOINT at, double width) {
    set(cr, FRAME_GREY);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, at.x - 1.5, at.y + 0.5, width, 14);
    cairo_stroke(cr);
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void face(cairo_t* cr, int /*w*/, int /*h*/) {
    const Dial dials[] = {
        {LEFT_N1_PIVOT, left_n1_calibration, 3, 19, 0, 110, 10, 104, 2, 10},
        {RIGHT_N1_PIVOT, right_n1_calibration, 3, 19, 0, 110, 10, 104, 2, 10},
        {LEFT_EGT_PIVOT, left_egt_calibration, 2, 19, 0, 600, 100, 640, 2, 100},
        {RIGHT_EGT_PIVOT, right_egt_calibration, 2, 19, 0, 600, 100, 640, 2, 100},
    };
    for (const Dial& d : dials) dial(cr, d);
    readout_frame(cr, LEFT_N1_READOUT, 29);
    readout_frame(cr, RIGHT_N1_READOUT, 29);
    readout_frame(cr, LEFT_EGT_READOUT, 24);
    readout_frame(cr, RIGHT_EGT_READOUT, 24);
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
