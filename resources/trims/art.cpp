// Stabiliser trim indicator: a dark lit face with the words STAB TRIM, a
// white scale 3 - 0 - 3 between the two tape windows and the headings A and
// E; tapes green above and dark below, seen through white window masks.
#include "art.h"

#include "trims/trims.h"

namespace art {
namespace {

using namespace trims;

constexpr Rgb TAPE_GREEN{0.1, 0.85, 0.2};

void background(cairo_t* /*cr*/, int /*w*/, int /*h*/) {}  // plain black

void window_frame(cairo_t* cr, PIXPOINT at) {
    cairo_set_source_rgb(cr, 0.45, 0.46, 0.48);
    cairo_rectangle(cr, at.x - 1, at.y - 1, TAPE_W + 2, WINDOW_H + 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.03);
    cairo_rectangle(cr, at.x, at.y, TAPE_W, WINDOW_H);
    cairo_fill(cr);
}

void face(cairo_t* cr, int w, int h) {
    set(cr, FACE_BLACK);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    window_frame(cr, LEFT_WINDOW);
    window_frame(cr, RIGHT_WINDOW);
    set(cr, WHITE);
    centred_text(cr, LEFT_WINDOW.x + TAPE_W / 2.0, 3, 6, "A", true);
    centred_text(cr, RIGHT_WINDOW.x + TAPE_W / 2.0, 3, 6, "E", true);
    // The scale between the windows: 3 at the ends, 0 in the middle, ticks between.
    const double mid_x = (LEFT_WINDOW.x + TAPE_W + RIGHT_WINDOW.x) / 2.0;
    const double top = LEFT_WINDOW.y + 3;
    const double bottom = LEFT_WINDOW.y + WINDOW_H - 3;
    centred_text(cr, mid_x, top, 6, "3");
    centred_text(cr, mid_x, (top + bottom) / 2, 6, "0");
    centred_text(cr, mid_x, bottom, 6, "3");
    cairo_set_line_width(cr, 1);
    for (int k = 1; k < 6; ++k) {
        if (k == 3) continue;
        const double y = top + (bottom - top) * k / 6.0 + 0.5;
        cairo_move_to(cr, mid_x - 2, y);
        cairo_line_to(cr, mid_x + 2, y);
        cairo_stroke(cr);
    }
    // STAB TRIM down the left edge.
    cairo_save(cr);
    cairo_translate(cr, 3.5, h / 2.0);
    cairo_rotate(cr, -1.5707963267948966);
    centred_text(cr, 0, 0, 5.5, "STAB TRIM", true);
    cairo_restore(cr);
}

void tape(cairo_t* cr, int w, int h) {
    set(cr, TAPE_GREEN);
    cairo_rectangle(cr, 0, 0, w, h / 2.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.03);
    cairo_rectangle(cr, 0, h / 2.0, w, h / 2.0);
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
