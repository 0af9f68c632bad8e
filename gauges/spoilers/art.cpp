// Speed brake lever: a screwed pedestal plate with the lever's recessed slot,
// a detent mark beside the slot at each of the five handle positions (longer
// at the forward and back stops) and, on the left, the recessed seat
// of the arming button; the handle in five attitudes, a polished shaft from
// the slot to a dark T-grip with ribbed ends and a light legend plate with
// the words SPEED BRAKES (seen end-on when upright, its top face only); the
// arming button with its OFF or ON legend lit.
#include "resources/art.h"

#include <algorithm>
#include <cmath>

#include "gauges/spoilers/spoilers.h"

namespace art {
namespace {

using namespace spoilers;

constexpr double GRIP_W = 20;  // clear of the ARM label beside the fourth position
constexpr double GRIP_H = 12;
constexpr Rgb PANEL{0.30, 0.31, 0.33};
constexpr Rgb PANEL_LIGHT{0.46, 0.47, 0.50};
constexpr Rgb RECESS{0.05, 0.05, 0.06};
// Where the grip stands at each position, forward to back.
constexpr int DETENTS[] = {FORWARD.grip_y, SECOND.grip_y, UPRIGHT.grip_y, FOURTH.grip_y, BACK.grip_y};

constexpr Screw SCREW{2.5, 1.7, PANEL_LIGHT, {0.16, 0.16, 0.17}};

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL, PANEL_LIGHT, 1);
    for (const double x : {5.0, w - 5.0})
        for (const double y : {5.0, h - 5.0}) screw(cr, x, y, SCREW);
    // The slot from the forward stop to the back stop, recessed: dark, with
    // its lower right lip catching the light.
    const double top = FORWARD.grip_y - 12.0;
    const double bottom = BACK.grip_y + 12.0;
    cairo_set_source_rgb(cr, 0.20, 0.20, 0.22);
    rounded_rect(cr, SLOT_X - 5, top - 2, 10, bottom - top + 4, 4);
    cairo_fill(cr);
    set(cr, RECESS);
    rounded_rect(cr, SLOT_X - 3.5, top, 7, bottom - top, 3);
    cairo_fill(cr);
    set(cr, PANEL_LIGHT);
    cairo_move_to(cr, SLOT_X + 4.5, top + 3);
    cairo_line_to(cr, SLOT_X + 4.5, bottom - 1);
    cairo_stroke(cr);
    // Detent marks right of the slot: long at the two stops, short between.
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.2);
    for (std::size_t i = 0; i < std::size(DETENTS); ++i) {
        const bool stop = i == 0 || i + 1 == std::size(DETENTS);
        const double y = DETENTS[i] + 0.5;
        cairo_move_to(cr, SLOT_X + 7, y);
        cairo_line_to(cr, SLOT_X + (stop ? 13 : 11), y);
        cairo_stroke(cr);
    }
    // The arming button's recessed seat.
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.14);
    rounded_rect(cr, ARMING_POSITION.x - 2, ARMING_POSITION.y - 2, ARMING_SIZE.x + 4, ARMING_SIZE.y + 4, 3);
    cairo_fill(cr);
}

// The T-grip centred on (cx, cy): a dark bar with ribbed rubber ends, lit
// from above, and a light legend plate in its middle.
void grip(cairo_t* cr, double cx, double cy, bool legend) {
    const double x = cx - GRIP_W / 2, y = cy - GRIP_H / 2;
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.04);  // outline
    rounded_rect(cr, x - 0.5, y - 0.5, GRIP_W + 1, GRIP_H + 1, 4);
    cairo_fill(cr);
    rounded_rect(cr, x, y, GRIP_W, GRIP_H, 3.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, y, 0, y + GRIP_H),
                {{0, {0.42, 0.43, 0.45}}, {0.4, {0.20, 0.20, 0.22}}, {1, {0.10, 0.10, 0.11}}});
    // Ribs across the rubber ends.
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    cairo_set_line_width(cr, 0.8);
    for (const double side : {-1.0, 1.0})
        for (int k = 0; k < 2; ++k) {
            const double rx = cx + side * (GRIP_W / 2 - 2.0 - 1.8 * k);
            cairo_move_to(cr, rx, y + 2);
            cairo_line_to(cr, rx, y + GRIP_H - 2);
            cairo_stroke(cr);
        }
    if (!legend) return;
    // The legend plate.
    rounded_rect(cr, cx - 6, y + 1.5, 12, GRIP_H - 3, 1.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, y + 1.5, 0, y + GRIP_H - 1.5),
                {{0, {0.90, 0.90, 0.92}}, {1, {0.62, 0.63, 0.65}}});
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
    centred_text(cr, cx, cy - 2.0, 3.8, "SPEED", true);
    centred_text(cr, cx, cy + 2.2, 3.8, "BRAKES", true);
}

// A metal shaft from row y0 to row y1 down the slot's middle, lit from the left.
void shaft(cairo_t* cr, double cx, double y0, double y1) {
    cairo_rectangle(cr, cx - 2.5, std::min(y0, y1), 5, std::abs(y1 - y0));
    fill_shaded(cr, cairo_pattern_create_linear(cx - 2.5, 0, cx + 2.5, 0),
                {{0, {0.36, 0.37, 0.39}}, {0.4, {0.86, 0.87, 0.89}}, {1, {0.30, 0.31, 0.33}}});
}

// A leaning handle: the shaft from the pivot row (clipped to the image) to
// the grip, with the slot's dark boot round the shaft where it leaves the
// slot's middle.
template <const Attitude& A>
void leaning(cairo_t* cr, int /*w*/, int h) {
    const double cx = SLOT_X - A.position.x;
    const double gy = A.grip_y - A.position.y;
    const double py = std::clamp(static_cast<double>(PIVOT_Y - A.position.y), 0.0, static_cast<double>(h));
    shaft(cr, cx, gy, py);
    // Toward the pivot the shaft goes down into the slot's shadow.
    const double fade = std::min(14.0, std::abs(py - gy));
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, py - (py > gy ? fade : -fade), 0, py);
    cairo_pattern_add_color_stop_rgba(shadow, 0, RECESS.r, RECESS.g, RECESS.b, 0);
    cairo_pattern_add_color_stop_rgba(shadow, 1, RECESS.r, RECESS.g, RECESS.b, 1);
    cairo_set_source(cr, shadow);
    cairo_rectangle(cr, cx - 2.5, std::min(py, py - (py > gy ? fade : -fade)), 5, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    grip(cr, cx, gy, true);
}

// Upright, seen from above: the grip's top face, narrower than the bar so it
// stays clear of the arming button.
void upright(cairo_t* cr, int /*w*/, int h) {
    const double cx = SLOT_X - UPRIGHT.position.x;
    constexpr double W = 16;
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.04);
    rounded_rect(cr, cx - W / 2 - 0.5, 0, W + 1, h, 3);
    cairo_fill(cr);
    rounded_rect(cr, cx - W / 2, 0.5, W, h - 1, 2.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, 0.5, 0, h - 0.5),
                {{0, {0.52, 0.53, 0.55}}, {1, {0.18, 0.18, 0.20}}});
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.87);  // the legend plate's edge
    cairo_rectangle(cr, cx - 5, h / 2.0 - 1, 10, 2);
    cairo_fill(cr);
}

void button(cairo_t* cr, bool on) {
    const double w = ARMING_SIZE.x;
    const double h = ARMING_SIZE.y;
    push_button(cr, 0, 0, w, h);
    const Rgb dim{0.30, 0.30, 0.32};
    set(cr, on ? AMBER : dim);
    centred_text(cr, w / 2, h * 0.34, 6.5, "ON", true);
    set(cr, on ? dim : WHITE);
    centred_text(cr, w / 2, h * 0.70, 6.5, "OFF", true);
}
void button_off(cairo_t* cr, int /*w*/, int /*h*/) { button(cr, false); }
void button_on(cairo_t* cr, int /*w*/, int /*h*/) { button(cr, true); }

constexpr Bitmap image(const Attitude& a, Draw draw) { return {a.image, a.size.x, a.size.y, draw}; }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    image(FORWARD, leaning<FORWARD>),
    image(BACK, leaning<BACK>),
    image(SECOND, leaning<SECOND>),
    image(FOURTH, leaning<FOURTH>),
    image(UPRIGHT, upright),
    {ARMING_LIGHT, ARMING_SIZE.x, ARMING_SIZE.y, button_off},
    {ARMING_LIGHT + 1, ARMING_SIZE.x, ARMING_SIZE.y, button_on},
};

}  // namespace

extern const GaugeArt spoilers{"spoilers", BITMAPS};

}  // namespace art
