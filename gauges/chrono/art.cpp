// Clock: grey case with a round bezel and a near-black face, the chronometer
// window above the centre and the two-digit window below it, the two small
// arrow keys at the lower right; white dial markings; three white hands (the
// second hand slim); the start button dark when stopped and with a lit green
// ring while the chronometer runs.
#include <cmath>
#include <string>

#include "resources/art.h"
#include "gauges/chrono/chrono.h"

namespace art {
namespace {

constexpr double CX = chrono::DIAL_CENTRE.x + 0.5;
constexpr double CY = chrono::DIAL_CENTRE.y + 0.5;
constexpr double FACE_RADIUS = 62;

void window(cairo_t* cr, PIXBOX b) {
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);
    rounded_rect(cr, b.x - 1.5, b.y - 1.5, b.w + 3, b.h + 3, 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);
    rounded_rect(cr, b.x, b.y, b.w, b.h, 2);
    cairo_fill(cr);
}

// A small grey key with an arrow pointing up or down.
void arrow_key(cairo_t* cr, PIXBOX b, bool up) {
    cairo_set_source_rgb(cr, 0.22, 0.23, 0.25);
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    rounded_rect(cr, b.x + 1.5, b.y + 1.5, b.w - 3, b.h - 3, 2);
    cairo_fill(cr);
    set(cr, WHITE);
    const double mx = b.x + b.w / 2.0;
    const double my = b.y + b.h / 2.0;
    const double d = up ? -1 : 1;
    cairo_move_to(cr, mx, my + d * 4);
    cairo_line_to(cr, mx - 3.5, my - d * 2);
    cairo_line_to(cr, mx + 3.5, my - d * 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void case_and_face(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 0.36, 0.37, 0.39);  // panel paint
    rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.22);  // bezel shadow
    cairo_arc(cr, CX, CY, FACE_RADIUS + 6, 0, 2 * PI);
    cairo_fill(cr);
    dial_disc(cr, CX, CY, FACE_RADIUS + 3);
    window(cr, chrono::CHRONO_WINDOW);
    window(cr, chrono::LOWER_WINDOW);
    arrow_key(cr, {107, 114, 12, 21}, false);
    arrow_key(cr, {125, 115, 14, 21}, true);
    set(cr, WHITE);
    centred_text(cr, 19, 106, 7, "CHR");
}

// Numerals 1 to 12 and minute ticks, white on transparent black.
void markings(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, WHITE);
    for (int m = 0; m < 60; ++m) {
        const double deg = m * 6.0 - 90;
        if (m % 5 == 0)
            tick(cr, CX, CY, deg, FACE_RADIUS - 8, FACE_RADIUS - 1, 2.0);
        else
            tick(cr, CX, CY, deg, FACE_RADIUS - 4, FACE_RADIUS - 1, 1.0);
    }
    for (int n = 1; n <= 12; ++n) {
        const double a = (n * 30.0 - 90) * PI / 180;
        centred_text(cr, CX + 46 * std::cos(a), CY + 46 * std::sin(a), 10, std::to_string(n), true);
    }
}

void hour_hand(cairo_t* cr, int w, int h) { white_needle(cr, w - 14, h, chrono::HOUR_PIVOT, 5); }
void minute_hand(cairo_t* cr, int w, int h) { white_needle(cr, w, h, chrono::MINUTE_PIVOT, 5); }

void second_hand(cairo_t* cr, int w, int /*h*/) {
    const double px = chrono::SECOND_PIVOT.x + 0.5;
    const double py = chrono::SECOND_PIVOT.y + 0.5;
    set(cr, AMBER);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, w - 1.0, py);
    cairo_stroke(cr);
    cairo_arc(cr, px, py, 3, 0, 2 * PI);
    cairo_fill(cr);
}

// The start/stop button, small and low at the left of its image so that it
// stays clear of the dial's rim and its 7 o'clock mark.
void button(cairo_t* cr, int w, int h, bool running) {
    const double cx = w / 2.0 - 2;
    const double cy = h / 2.0 + 1.5;
    cairo_set_source_rgb(cr, 0.18, 0.19, 0.20);
    cairo_arc(cr, cx, cy, 10, 0, 2 * PI);
    cairo_fill(cr);
    if (running)
        cairo_set_source_rgb(cr, 0.2, 0.95, 0.3);
    else
        cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);
    cairo_arc(cr, cx, cy, 8.8, 0, 2 * PI);
    cairo_fill(cr);
    shaded_disc(cr, cx, cy, 7.2, {2.5, 2.5, 1}, {0.70, 0.71, 0.73}, {0.38, 0.39, 0.41});
    set(cr, WHITE);
    centred_text(cr, cx, cy, 5, "S/S", true);
}
void button_stopped(cairo_t* cr, int w, int h) { button(cr, w, h, false); }
void button_running(cairo_t* cr, int w, int h) { button(cr, w, h, true); }

using chrono::HAND_HEIGHT;
using chrono::HAND_WIDTH;

constexpr Bitmap BITMAPS[] = {
    {0x100, chrono::WIDTH, chrono::HEIGHT, case_and_face},
    {0x1200, chrono::WIDTH, chrono::HEIGHT, markings},
    {0x1300, HAND_WIDTH, HAND_HEIGHT, hour_hand},
    {0x1400, HAND_WIDTH, HAND_HEIGHT, minute_hand},
    {0x1500, HAND_WIDTH, HAND_HEIGHT, second_hand},
    {0x1600, chrono::BUTTON_WIDTH, chrono::BUTTON_HEIGHT, button_stopped},
    {0x1601, chrono::BUTTON_WIDTH, chrono::BUTTON_HEIGHT, button_running},
};

}  // namespace

extern const GaugeArt chrono{"chrono", BITMAPS};

}  // namespace art
