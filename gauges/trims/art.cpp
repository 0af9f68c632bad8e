// Stabiliser trim indicator: a grey bezel round a dark lit face with
// the words STAB TRIM, a white scale 3 - 0 - 3 between the two recessed tape
// windows, marked toward both, and the headings A and E; tapes green above
// and dark below with a white index band where they meet, seen through white
// window masks.
#include "resources/art.h"

#include "gauges/trims/trims.h"

namespace art {
namespace {

using namespace trims;

constexpr Rgb TAPE_GREEN{0.1, 0.85, 0.2};

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

// A tape window recessed in the face: a dark well with a grey rim, lit at
// its lower right edge.
void window_frame(cairo_t* cr, PIXPOINT at) {
    cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);
    cairo_rectangle(cr, at.x - 1.5, at.y - 1.5, TAPE_W + 3, WINDOW_H + 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_rectangle(cr, at.x - 1.5, at.y + WINDOW_H, TAPE_W + 3, 1.5);
    cairo_rectangle(cr, at.x + TAPE_W, at.y - 1.5, 1.5, WINDOW_H + 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.03);
    cairo_rectangle(cr, at.x, at.y, TAPE_W, WINDOW_H);
    cairo_fill(cr);
}

void face(cairo_t* cr, int w, int h) {
    // The bezel: a grey frame round the dark face.
    cairo_set_source_rgb(cr, 0.36, 0.37, 0.39);
    rounded_rect(cr, 0, 0, w, h, 3);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    rounded_rect(cr, 1.5, 1.5, w - 3, h - 3, 2);
    cairo_fill(cr);
    window_frame(cr, LEFT_WINDOW);
    window_frame(cr, RIGHT_WINDOW);
    set(cr, WHITE);
    centred_text(cr, LEFT_WINDOW.x + TAPE_W / 2.0, 3.5, 5.5, "A", true);
    centred_text(cr, RIGHT_WINDOW.x + TAPE_W / 2.0, 3.5, 5.5, "E", true);
    // The scale between the windows: 3 at the ends, 0 in the middle, a mark
    // toward both tapes at every unit between.
    const double left = LEFT_WINDOW.x + TAPE_W + 1.5;
    const double right = RIGHT_WINDOW.x - 1.5;
    const double mid_x = (left + right) / 2.0;
    const double top = LEFT_WINDOW.y + 3;
    const double bottom = LEFT_WINDOW.y + WINDOW_H - 3;
    cairo_set_line_width(cr, 1);
    for (int k = 1; k < 6; ++k) {
        if (k == 3) continue;
        const double y = top + (bottom - top) * k / 6.0 + 0.5;
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + 2, y);
        cairo_move_to(cr, right, y);
        cairo_line_to(cr, right - 2, y);
        cairo_stroke(cr);
    }
    centred_text(cr, mid_x, top, 6, "3");
    centred_text(cr, mid_x, (top + bottom) / 2, 6, "0");
    centred_text(cr, mid_x, bottom, 6, "3");
    // STAB TRIM down the left edge.
    cairo_save(cr);
    cairo_translate(cr, 4.0, h / 2.0);
    cairo_rotate(cr, -1.5707963267948966);
    centred_text(cr, 0, 0, 5, "STAB TRIM", true);
    cairo_restore(cr);
}

// The tape: green above, dark below, with a white index band where they meet,
// which the window shows as the trim's pointer.
void tape(cairo_t* cr, int w, int h) {
    set(cr, TAPE_GREEN);
    cairo_rectangle(cr, 0, 0, w, h / 2.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.03);
    cairo_rectangle(cr, 0, h / 2.0, w, h / 2.0);
    cairo_fill(cr);
    set(cr, WHITE);
    cairo_rectangle(cr, 0, h / 2.0 - 1, w, 2);
    cairo_fill(cr);
}

void window(cairo_t* cr, int w, int h) {
    set(cr, WHITE);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},       {FACE, WIDTH, HEIGHT, face},
    {LEFT_TAPE, TAPE_W, 2 * WINDOW_H, tape},  {LEFT_TAPE + 1, TAPE_W, WINDOW_H, window},
    {RIGHT_TAPE, TAPE_W, 2 * WINDOW_H, tape}, {RIGHT_TAPE + 1, TAPE_W, WINDOW_H, window},
};

}  // namespace

extern const GaugeArt trims{"trims", BITMAPS};

}  // namespace art
