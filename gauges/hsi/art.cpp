// HSI: white compass cards (the large arc card and the rose with N, E, S, W),
// cyan course pointers with white deviation dots and cyan deviation bars, the
// magenta selected-heading bug (in the arc with its dotted line), yellow
// double-ended bearing pointers, the small white direction arrow, the windows
// (masks) each sprite shows through, and the dark battery mask. The screen
// carries the arc mode's aircraft symbol and half-range arc; the rose card is
// an opaque disc that hides them in rose mode. Everything is
// drawn about the sprite's texture middle, which the gauge places on its
// turning centre; directions are measured clockwise from straight up.
#include "resources/art.h"

#include <cmath>
#include <string>

#include "gauges/hsi/hsi.h"

namespace art {
namespace {

using namespace hsi;

constexpr Rgb CYAN{0.0, 0.9, 0.9};
constexpr Rgb YELLOW{1.0, 1.0, 0.0};
constexpr Rgb MAGENTA{1.0, 0.35, 1.0};
constexpr Rgb RANGE_GREY{0.62, 0.63, 0.66};
constexpr Rgb MASK_GREY{8 / 255.0, 8 / 255.0, 8 / 255.0};

// The point at `radius` from (cx, cy) in the direction `degrees`.
struct Polar {
    double cx, cy;
    [[nodiscard]] double x(double degrees, double radius) const { return cx + radius * std::sin(degrees * PI / 180); }
    [[nodiscard]] double y(double degrees, double radius) const { return cy - radius * std::cos(degrees * PI / 180); }
};

Polar middle(int w, int h) { return {w / 2.0, h / 2.0}; }

void radial(cairo_t* cr, const Polar& p, double degrees, double r0, double r1, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, p.x(degrees, r0), p.y(degrees, r0));
    cairo_line_to(cr, p.x(degrees, r1), p.y(degrees, r1));
    cairo_stroke(cr);
}

// Text centred on the point at `radius` in the direction `degrees`, its top
// towards the outside of the card.
void card_text(cairo_t* cr, const Polar& p, double degrees, double radius, double size, const std::string& text) {
    cairo_save(cr);
    cairo_translate(cr, p.x(degrees, radius), p.y(degrees, radius));
    cairo_rotate(cr, degrees * PI / 180);
    centred_text(cr, 0, 0, size, text);
    cairo_restore(cr);
}

// A compass card: a ring, marks every 5 degrees (long every 10) inside it,
// and the figures every 30 degrees, N, E, S and W on the rose.
void compass(cairo_t* cr, const Polar& p, double radius, double long_mark, double text_size, bool cardinal) {
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.cx, p.cy, radius, 0, 2 * PI);
    cairo_stroke(cr);
    for (int d = 0; d < 360; d += 5) radial(cr, p, d, radius - (d % 10 == 0 ? long_mark : long_mark / 2), radius, 1.3);
    const char* cardinals[] = {"N", "E", "S", "W"};
    for (int d = 0; d < 360; d += 30) {
        const std::string text = cardinal && d % 90 == 0 ? cardinals[d / 90] : std::to_string(d / 10);
        card_text(cr, p, d, radius - long_mark - text_size * 0.75, text_size, text);
    }
}

// The cards' marks and figures: the pointers end inside the figures, which
// stay readable under any course or bearing.
constexpr double ARC_LONG_MARK = 10, ARC_FIGURE = 13;
constexpr double ROSE_LONG_MARK = 8, ROSE_FIGURE = 12;
constexpr double ARC_POINTER_REACH = ARC_RADIUS - ARC_LONG_MARK - 1.5 * ARC_FIGURE - 1;
constexpr double ROSE_POINTER_REACH = ROSE_RADIUS - ROSE_LONG_MARK - 1.5 * ROSE_FIGURE - 1;

void arc_card(cairo_t* cr, int w, int h) { compass(cr, middle(w, h), ARC_RADIUS, ARC_LONG_MARK, ARC_FIGURE, false); }
void rose_card(cairo_t* cr, int w, int h) {
    set(cr, SCREEN_BLACK);  // opaque: the arc mode's symbols on the screen stay hidden
    disc(cr, w / 2.0, h / 2.0, w / 2.0);
    compass(cr, middle(w, h), ROSE_RADIUS, ROSE_LONG_MARK, ROSE_FIGURE, true);
}

// A course pointer: an arrow head at the outer end, the shaft down to the
// deviation zone, the tail beyond it, and two white dots on each side of the
// centre at half and full deviation.
void course(cairo_t* cr, const Polar& p, double outer, double inner, double dot_spacing) {
    set(cr, CYAN);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, p.cx, p.cy - outer + 8);
    cairo_line_to(cr, p.cx, p.cy - inner);
    cairo_move_to(cr, p.cx, p.cy + inner);
    cairo_line_to(cr, p.cx, p.cy + outer);
    cairo_stroke(cr);
    cairo_move_to(cr, p.cx, p.cy - outer);
    cairo_line_to(cr, p.cx - 6, p.cy - outer + 12);
    cairo_line_to(cr, p.cx + 6, p.cy - outer + 12);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, WHITE);
    cairo_set_line_width(cr, 1.3);
    for (const double k : {-2.0, -1.0, 1.0, 2.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.cx + k * dot_spacing, p.cy, 3, 0, 2 * PI);
        cairo_stroke(cr);
    }
}

void arc_course(cairo_t* cr, int w, int h) {
    course(cr, middle(w, h), ARC_POINTER_REACH, 2.5 * ARC_DOT_SPACING, ARC_DOT_SPACING);
}
void rose_course(cairo_t* cr, int w, int h) {
    course(cr, middle(w, h), ROSE_POINTER_REACH, 2.5 * ROSE_DOT_SPACING, ROSE_DOT_SPACING);
}

// The deviation bar alone, centred, as long as the gap in the course pointer.
void deviation(cairo_t* cr, const Polar& p, double half_length) {
    set(cr, CYAN);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, p.cx, p.cy - half_length);
    cairo_line_to(cr, p.cx, p.cy + half_length);
    cairo_stroke(cr);
}

void arc_deviation(cairo_t* cr, int w, int h) { deviation(cr, middle(w, h), 2.5 * ARC_DOT_SPACING - 4); }
void rose_deviation(cairo_t* cr, int w, int h) { deviation(cr, middle(w, h), 2.5 * ROSE_DOT_SPACING - 4); }

// The selected-heading bug: a notched magenta bug astride the card's ring at
// `radius` above the centre.
void heading_bug(cairo_t* cr, const Polar& p, double radius) {
    const double top = p.cy - radius - 5;
    set(cr, MAGENTA);
    cairo_move_to(cr, p.cx - 7, top);
    cairo_line_to(cr, p.cx - 3, top);
    cairo_line_to(cr, p.cx, top + 4);
    cairo_line_to(cr, p.cx + 3, top);
    cairo_line_to(cr, p.cx + 7, top);
    cairo_line_to(cr, p.cx + 7, top + 8);
    cairo_line_to(cr, p.cx - 7, top + 8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The arc's selected heading: the bug on the card and a dotted magenta line
// from the aircraft up to it.
void arc_heading_line(cairo_t* cr, int w, int h) {
    const Polar p = middle(w, h);
    set(cr, MAGENTA);
    for (double r = 14; r < ARC_POINTER_REACH; r += 8) disc(cr, p.cx, p.cy - r, 1.2);
    heading_bug(cr, p, ARC_RADIUS);
}

void rose_heading_mark(cairo_t* cr, int w, int h) { heading_bug(cr, middle(w, h), ROSE_RADIUS); }

// A bearing pointer: a thin line across the card with an arrow head at the
// outer end (towards the station) and a forked tail at the other.
void bearing(cairo_t* cr, const Polar& p, double length) {
    set(cr, YELLOW);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, p.cx, p.cy - length + 9);
    cairo_line_to(cr, p.cx, p.cy + length);
    cairo_stroke(cr);
    cairo_move_to(cr, p.cx, p.cy - length);
    cairo_line_to(cr, p.cx - 5, p.cy - length + 10);
    cairo_line_to(cr, p.cx + 5, p.cy - length + 10);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, p.cx - 5, p.cy + length);
    cairo_line_to(cr, p.cx, p.cy + length - 7);
    cairo_line_to(cr, p.cx + 5, p.cy + length);
    cairo_stroke(cr);
}

void arc_bearing(cairo_t* cr, int w, int h) { bearing(cr, middle(w, h), ARC_POINTER_REACH); }
void rose_bearing(cairo_t* cr, int w, int h) { bearing(cr, middle(w, h), ROSE_POINTER_REACH); }

void arrow(cairo_t* cr, int w, int h) {
    const Polar p = middle(w, h);
    set(cr, WHITE);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, p.cx, p.cy + 9);
    cairo_line_to(cr, p.cx, p.cy - 4);
    cairo_stroke(cr);
    cairo_move_to(cr, p.cx, p.cy - 10);
    cairo_line_to(cr, p.cx - 5, p.cy - 2);
    cairo_line_to(cr, p.cx + 5, p.cy - 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ---- Windows: white where the sprite shows --------------------------------------

void arc_window(cairo_t* cr, int w, int /*h*/) {
    set(cr, WHITE);
    cairo_rectangle(cr, 0, ARC_WINDOW_TOP, w, ARC_WINDOW_BOTTOM - ARC_WINDOW_TOP);
    cairo_fill(cr);
}

void window_disc(cairo_t* cr, PIXPOINT centre, double radius) {
    set(cr, WHITE);
    disc(cr, centre.x + 0.5, centre.y + 0.5, radius);
}

void rose_card_window(cairo_t* cr, int /*w*/, int /*h*/) { window_disc(cr, ROSE_CARD_CENTRE, ROSE_SIZE / 2.0); }
void rose_window(cairo_t* cr, int /*w*/, int /*h*/) { window_disc(cr, ROSE_CENTRE, ROSE_SIZE / 2.0); }
void arrow_window(cairo_t* cr, int /*w*/, int /*h*/) { window_disc(cr, ARROW_CENTRE, ARROW_SIZE / 2.0 + 1); }

// The screen: opaque near-black, so the display never shows the panel through
// it; on it, about the arc's centre, the dashed half-range arc and the white
// aircraft symbol (both under the rose card's opaque disc in rose mode).
void background(cairo_t* cr, int w, int h) {
    screen(cr, w, h);
    const double cx = ARC_CENTRE.x + 0.5, cy = ARC_CENTRE.y + 0.5;
    set(cr, RANGE_GREY);
    cairo_set_line_width(cr, 1);
    const double dash[] = {4, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, ARC_RANGE_RADIUS, -PI / 2 - 0.8, -PI / 2 + 0.8);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The aircraft: a white triangle, its apex on the arc's centre.
    set(cr, WHITE);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_move_to(cr, cx, cy + 1);
    cairo_line_to(cr, cx - 6, cy + 12);
    cairo_line_to(cr, cx + 6, cy + 12);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void dark_mask(cairo_t* cr, int /*w*/, int /*h*/) {
    set(cr, MASK_GREY);
    cairo_paint(cr);
}

constexpr Bitmap BITMAPS[] = {
    {BACKGROUND, WIDTH, HEIGHT, background},
    {ARC_CARD, ARC_SIZE, ARC_SIZE, arc_card},
    {ARC_CARD + 1, WIDTH, HEIGHT, arc_window},
    {ARC_COURSE, ARC_SIZE, ARC_SIZE, arc_course},
    {ARC_COURSE + 1, WIDTH, HEIGHT, arc_window},
    {ARC_DEVIATION, ARC_SIZE, ARC_SIZE, arc_deviation},
    {ARC_DEVIATION + 1, WIDTH, HEIGHT, arc_window},
    {ARC_HEADING_LINE, ARC_SIZE, ARC_SIZE, arc_heading_line},
    {ARC_HEADING_LINE + 1, WIDTH, HEIGHT, arc_window},
    {ARC_BEARING, ARC_SIZE, ARC_SIZE, arc_bearing},
    {ARC_BEARING + 1, WIDTH, HEIGHT, arc_window},
    {ROSE_CARD, ROSE_SIZE, ROSE_SIZE, rose_card},
    {ROSE_CARD + 1, WIDTH, HEIGHT, rose_card_window},
    {ROSE_COURSE, ROSE_SIZE, ROSE_SIZE, rose_course},
    {ROSE_COURSE + 1, WIDTH, HEIGHT, rose_window},
    {ROSE_DEVIATION, ROSE_SIZE, ROSE_SIZE, rose_deviation},
    {ROSE_DEVIATION + 1, WIDTH, HEIGHT, rose_window},
    {ROSE_HEADING_MARK, ROSE_SIZE, ROSE_SIZE, rose_heading_mark},
    {ROSE_HEADING_MARK + 1, WIDTH, HEIGHT, rose_window},
    {ROSE_BEARING, ROSE_SIZE, ROSE_SIZE, rose_bearing},
    {ROSE_BEARING + 1, WIDTH, HEIGHT, rose_window},
    {ARROW, ARROW_SIZE, ARROW_SIZE, arrow},
    {ARROW + 1, ARROW_MASK_W, ARROW_MASK_H, arrow_window},
    {BATTERY_MASK, WIDTH, HEIGHT, dark_mask},
};

}  // namespace

extern const GaugeArt hsi{"hsi", BITMAPS};

}  // namespace art
