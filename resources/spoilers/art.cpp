// Speed brake lever: a grey pedestal strip with the lever's slot and, on the
// left, the seat of the arming button; the handle in five attitudes, a shaft
// from the slot to a light-grey grip with the words SPEED BRAKES (seen end-on
// when upright); the arming button with its OFF or ON legend lit.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "spoilers/spoilers.h"

namespace art {
namespace {

using namespace spoilers;

constexpr double GRIP_W = 24;
constexpr Rgb PANEL{0.30, 0.31, 0.33};

void background(cairo_t* cr, int w, int h) {
    set(cr, PANEL);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The slot from the forward stop to the back stop.
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    rounded_rect(cr, SLOT_X - 3, FORWARD.grip_y - 12, 6, BACK.grip_y - FORWARD.grip_y + 24, 3);
    cairo_fill(cr);
    // The button's seat.
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_rectangle(cr, ARMING_POSITION.x - 1, ARMING_POSITION.y - 1, ARMING_SIZE.x + 2, ARMING_SIZE.y + 2);
    cairo_fill(cr);
}

void grip(cairo_t* cr, double cx, double cy, double height) {
    rounded_rect(cr, cx - GRIP_W / 2, cy - height / 2, GRIP_W, height, std::min(3.0, height / 2));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - height / 2, 0, cy + height / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.90, 0.90, 0.92);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.50, 0.51, 0.53);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// A leaning handle: the shaft from the pivot row (clipped to the image) to the grip.
template <const Attitude& A>
void leaning(cairo_t* cr, int /*w*/, int h) {
    const double cx = SLOT_X - A.position.x;
    const double gy = A.grip_y - A.position.y;
    const double py = std::clamp(static_cast<double>(PIVOT_Y - A.position.y), 0.0, static_cast<double>(h));
    cairo_pattern_t* shaft = cairo_pattern_create_linear(cx - 2.5, 0, cx + 2.5, 0);
    cairo_pattern_add_color_stop_rgb(shaft, 0, 0.32, 0.33, 0.35);
    cairo_pattern_add_color_stop_rgb(shaft, 0.5, 0.75, 0.76, 0.78);
    cairo_pattern_add_color_stop_rgb(shaft, 1, 0.28, 0.29, 0.31);
    cairo_set_source(cr, shaft);
    cairo_rectangle(cr, cx - 2.5, std::min(gy, py), 5, std::abs(py - gy));
    cairo_fill(cr);
    cairo_pattern_destroy(shaft);
    grip(cr, cx, gy, 12);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    centred_text(cr, cx, gy - 2.5, 4.5, "SPEED", true);
    centred_text(cr, cx, gy + 2.5, 4.5, "BRAKES", true);
}

void upright(cairo_t* cr, int /*w*/, int h) { grip(cr, SLOT_X - UPRIGHT.position.x, h / 2.0, h - 1); }

void button(cairo_t* cr, bool on) {
    const double w = ARMING_SIZE.x;
    const double h = ARMING_SIZE.y;
    cairo_set_source_rgb(cr, 0.45, 0.46, 0.48);
    rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, 2);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    cairo_rectangle(cr, 2.5, 2.5, w - 5, h - 5);
    cairo_fill(cr);
    const Rgb dim{0.28, 0.28, 0.30};
    set(cr, on ? AMBER : dim);
    centred_text(cr, w / 2, h * 0.32, 6.5, "ON", true);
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
