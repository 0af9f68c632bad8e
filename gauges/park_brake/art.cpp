// Parking brake: a black background; each handle image draws the handle's
// left column and, on the right, its placard. The column: a dark escutcheon
// round the slot, a polished shaft with a collar, and a red grip with ribbed
// ends carrying the words PARK BRAKE, stowed up when released and pulled
// down, its shaft drawn out, when set. The placard: a flag window marked
// SET, dark when released and showing the red flag when set (mechanical, so
// it shows without power too), over the words PARK BRAKE and an arrow showing
// the pull.
#include "resources/art.h"


#include "gauges/park_brake/park_brake.h"

namespace art {
namespace {

using namespace park_brake;

constexpr double GRIP_H = 30;
constexpr double PLACARD_X = HANDLE_RIGHT + 4.0;  // clear of the handle's click area

// Fills a rectangle with corners rounded by 4 in the current source.
void rounded(cairo_t* cr, double x, double y, double w, double h) {
    rounded_rect(cr, x, y, w, h, 4);
    cairo_fill(cr);
}

void vertical_words(cairo_t* cr, double x, double y, double size, const char* text) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -PI / 2);
    centred_text(cr, 0, 0, size, text, true);
    cairo_restore(cr);
}

void placard(cairo_t* cr, bool set_) {
    const double x = PLACARD_X, w = WIDTH - 1.0 - PLACARD_X;
    cairo_set_source_rgb(cr, 0.22, 0.23, 0.25);
    rounded_rect(cr, x, 2, w, HEIGHT - 4.0, 2.5);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.46);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The SET flag window.
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
    cairo_rectangle(cr, x + 2, 5, w - 4, 11);
    cairo_fill(cr);
    if (set_) {
        cairo_set_source_rgb(cr, 0.95, 0.12, 0.08);
    } else {
        cairo_set_source_rgb(cr, 0.26, 0.07, 0.06);
    }
    cairo_rectangle(cr, x + 3, 6, w - 6, 9);
    cairo_fill(cr);
    if (set_)
        set(cr, WHITE);
    else
        cairo_set_source_rgb(cr, 0.45, 0.20, 0.18);
    centred_text(cr, x + w / 2, 10.5, 5.5, "SET", true);
    // Its name and the pull.
    set(cr, WHITE);
    vertical_words(cr, x + w / 2 - 2.5, 34, 5.5, "PARK");
    vertical_words(cr, x + w / 2 + 3.5, 34, 5.5, "BRAKE");
    cairo_move_to(cr, x + w / 2, 56);
    cairo_line_to(cr, x + w / 2 - 3, 51);
    cairo_line_to(cr, x + w / 2 + 3, 51);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x + w / 2, 46);
    cairo_line_to(cr, x + w / 2, 52);
    cairo_stroke(cr);
}

// The handle with its grip top at `grip_y`; the shaft runs from the slot top.
void handle(cairo_t* cr, double grip_y, bool set_) {
    const double right = HANDLE_RIGHT + 1.0;
    const double mid = right / 2.0;
    // The escutcheon and the slot in it.
    cairo_set_source_rgb(cr, 0.20, 0.20, 0.22);
    rounded_rect(cr, mid - 6, 1, 12, HEIGHT - 2.0, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    rounded_rect(cr, mid - 3.5, 3, 7, HEIGHT - 6.0, 3);
    cairo_fill(cr);
    // The shaft, polished where it is drawn out, with a collar at the slot.
    cairo_rectangle(cr, mid - 2, 4, 4, grip_y - 3);
    fill_shaded(cr, cairo_pattern_create_linear(mid - 2, 0, mid + 2, 0),
                {{0, {0.40, 0.41, 0.43}},
                 {0.4, {set_ ? 0.95 : 0.72, set_ ? 0.95 : 0.72, set_ ? 0.97 : 0.74}},
                 {1, {0.32, 0.33, 0.35}}});
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    rounded_rect(cr, mid - 3.5, 3, 7, 3, 1);
    cairo_fill(cr);
    // The grip: a red bar with rounded ends, lit from the left, ribbed at
    // both ends, its words between the ribs.
    cairo_set_source_rgb(cr, 0.22, 0.02, 0.02);
    rounded(cr, 0.5, grip_y - 0.5, right - 1, GRIP_H + 1);
    cairo_pattern_t* grip = cairo_pattern_create_linear(0, 0, right, 0);
    cairo_pattern_add_color_stop_rgb(grip, 0, 0.55, 0.07, 0.05);
    cairo_pattern_add_color_stop_rgb(grip, 0.3, 0.88, 0.16, 0.12);
    cairo_pattern_add_color_stop_rgb(grip, 1, 0.38, 0.04, 0.03);
    cairo_set_source(cr, grip);
    rounded(cr, 1.5, grip_y + 0.5, right - 3, GRIP_H - 1);
    cairo_pattern_destroy(grip);
    cairo_set_source_rgb(cr, 0.30, 0.03, 0.02);
    cairo_set_line_width(cr, 0.8);
    for (const double y : {grip_y + 3.0, grip_y + 5.0, grip_y + GRIP_H - 5.0, grip_y + GRIP_H - 3.0}) {
        cairo_move_to(cr, 3, y);
        cairo_line_to(cr, right - 3, y);
        cairo_stroke(cr);
    }
    set(cr, WHITE);
    vertical_words(cr, mid - 2.5, grip_y + GRIP_H / 2, 5, "PARK");
    vertical_words(cr, mid + 3.0, grip_y + GRIP_H / 2, 5, "BRAKE");
}

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black
void released(cairo_t* cr, int /*w*/, int /*h*/) {
    handle(cr, 6, false);
    placard(cr, false);
}
void set_(cairo_t* cr, int /*w*/, int /*h*/) {
    handle(cr, 25, true);
    placard(cr, true);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {HANDLE_BITMAP, WIDTH, HEIGHT, released},
    {HANDLE_BITMAP + 1, WIDTH, HEIGHT, set_},
};

}  // namespace

extern const GaugeArt park_brake{"park_brake", BITMAPS};

}  // namespace art
