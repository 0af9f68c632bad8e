/*
 * Implements the shared Cairo drawing helpers that the gauges' bitmap drawings call: plates,
 * discs, gradient fills, screws, text, needles, knobs, buttons and dial scales. Most helpers build
 * a path and fill or stroke it at once, some in the caller's current source, and leave the source
 * colour and line width changed for whoever draws next. fill_shaded takes over the pattern it is
 * given. dial_scale maps values to angles through host::needle_angle, draws the arc through
 * broken_line, and drops every mark that falls near the readout's frame.
 */
#include "art.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "common/needle_geometry.h"

namespace art {

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void plate(cairo_t* cr, int width, int height, Rgb panel, Rgb edge, double edge_width) {
    set(cr, panel);
    cairo_paint(cr);
    set(cr, edge);
    cairo_set_line_width(cr, edge_width);
    // A stroke is centred on its path, so the rectangle is inset by half the width to keep the
    // whole bevel inside the bitmap: a width of 2 on 100 x 50 strokes (1, 1) to (99, 49), covering
    // pixels 0 to 2 on each side.
    cairo_rectangle(cr, edge_width / 2, edge_width / 2, width - edge_width, height - edge_width);
    cairo_stroke(cr);
}

void screen(cairo_t* cr, int /*width*/, int /*height*/) {
    set(cr, SCREEN_BLACK);
    cairo_paint(cr);
}

void disc(cairo_t* cr, double x, double y, double r) {
    // Starting a new sub-path stops cairo_arc from joining the circle to any current point with a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
}

void fill_shaded(cairo_t* cr, cairo_pattern_t* shade, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(shade, s.offset, s.colour.r, s.colour.g, s.colour.b);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    // The context keeps its own reference to the source, so the pattern is released here and the
    // caller must not use `shade` afterwards.
    cairo_pattern_destroy(shade);
}

void shaded_disc(cairo_t* cr, double x, double y, double r, Highlight h, Rgb light, Rgb dark) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    // The gradient runs from a small circle of radius h.spot, offset up and left of the centre,
    // out to the rim: with x = 10 and up_left_x = 3 the highlight is centred at x = 7.
    fill_shaded(cr, cairo_pattern_create_radial(x - h.up_left_x, y - h.up_left_y, h.spot, x, y, r),
                {{0, light}, {1, dark}});
}

void screw(cairo_t* cr, double x, double y, const Screw& s) {
    set(cr, s.head);
    disc(cr, x, y, s.radius);
    set(cr, s.groove);
    cairo_set_line_width(cr, s.width);
    cairo_move_to(cr, x - s.slot, y - s.slot);
    cairo_line_to(cr, x + s.slot, y + s.slot);
    cairo_stroke(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void pill(cairo_t* cr, int w, int h, Rgb colour) {
    // The half-pixel margin keeps the round ends inside the bitmap: for h = 10, r = 4.5, so the
    // end centres sit at x = 5 and x = w - 5.
    const double r = h / 2.0 - 0.5;
    set(cr, colour);
    cairo_new_sub_path(cr);
    // The first arc draws the left end from bottom to top and the second the right end from top to
    // bottom; close_path adds the bottom edge.
    cairo_arc(cr, 0.5 + r, h / 2.0, r, PI / 2, 3 * PI / 2);
    cairo_arc(cr, w - 0.5 - r, h / 2.0, r, -PI / 2, PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void centred_text(cairo_t* cr, double x, double y, double size, std::string_view text, bool bold) {
    const std::string s(text);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // The ink extents centre the drawn glyphs rather than the text origin: with a width of 20 and
    // an x_bearing of 1, the pen moves to x - 11.
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, s.c_str());
}

void white_needle(cairo_t* cr, int width, int height, PIXPOINT pivot, double hub_radius) {
    const double px = pivot.x + 0.5;
    const double py = pivot.y + 0.5;
    // The shaft's half-width is capped so the shaft stays at least a pixel inside the bitmap's top
    // and bottom.
    const double half = std::min(hub_radius * 0.45, height / 2.0 - 1);
    set(cr, WHITE);
    cairo_move_to(cr, px, py - half);
    cairo_line_to(cr, width - 6.0, py - half * 0.5);
    cairo_line_to(cr, width - 0.5, py);
    cairo_line_to(cr, width - 6.0, py + half * 0.5);
    cairo_line_to(cr, px, py + half);
    cairo_close_path(cr);
    cairo_fill(cr);
    // cairo_fill cleared the path, so the hub's arc starts cleanly without a line from the shaft.
    cairo_arc(cr, px, py, hub_radius, 0, 2 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    cairo_arc(cr, px, py, hub_radius * 0.45, 0, 2 * PI);
    cairo_fill(cr);
}

void dial_disc(cairo_t* cr, double cx, double cy, double radius) {
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.45);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    // The face is drawn 3 pixels smaller over the grey disc, leaving a 3-pixel bezel ring.
    cairo_arc(cr, cx, cy, radius - 3, 0, 2 * PI);
    cairo_fill(cr);
}

void push_button(cairo_t* cr, double x, double y, double w, double h) {
    rounded_rect(cr, x, y, w, h, 2.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, y, 0, y + h), {{0, {0.66, 0.67, 0.69}}, {1, {0.32, 0.33, 0.35}}});
    rounded_rect(cr, x + 2, y + 2, w - 4, h - 4, 1.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, y + 2, 0, y + h - 2),
                {{0, {0.30, 0.31, 0.33}}, {1, {0.13, 0.13, 0.14}}});
    cairo_set_source_rgb(cr, 0.48, 0.49, 0.51);  // the face's lit top edge
    cairo_rectangle(cr, x + 3, y + 2.5, w - 6, 0.8);
    cairo_fill(cr);
}

void tick(cairo_t* cr, double cx, double cy, double degrees, double r0, double r1, double width) {
    const double a = degrees * PI / 180.0;
    cairo_set_line_width(cr, width);
    // Cairo's y axis points down, so angles grow clockwise from +x on screen.
    cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
    cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    cairo_stroke(cr);
}

void knurled_knob(cairo_t* cr, double cx, double cy, double r, double rim, Rgb body_light) {
    cairo_set_source_rgb(cr, 0.62, 0.63, 0.65);
    disc(cr, cx, cy, r);
    cairo_set_source_rgb(cr, 0.28, 0.29, 0.30);
    // The 24 grooves sit every 15 degrees, offset by 7.5 so that none falls on the white index at
    // 0 degrees.
    for (int i = 0; i < 24; ++i) tick(cr, cx, cy, i * 15.0 + 7.5, r - rim, r, 1.2);
    shaded_disc(cr, cx, cy, r - rim, {3, 3, 1}, body_light, {0.14, 0.14, 0.15});
    set(cr, WHITE);
    tick(cr, cx, cy, 0, 2, r, 2);
}

void bar_knob(cairo_t* cr, double cx, double cy, double skirt, double pointer_degrees) {
    const double pi = PI;
    const double cap = skirt * 0.68;  // the knob's body on the skirt
    // Skirt: a light metal ring lit from the upper left, with a dark rim.
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx - skirt, cy - skirt, cx + skirt, cy + skirt);
    cairo_pattern_add_color_stop_rgb(ring, 0, 0.80, 0.81, 0.83);
    cairo_pattern_add_color_stop_rgb(ring, 1, 0.38, 0.39, 0.41);
    cairo_set_source(cr, ring);
    disc(cr, cx, cy, skirt);
    cairo_pattern_destroy(ring);
    cairo_set_source_rgb(cr, 0.20, 0.20, 0.21);
    cairo_set_line_width(cr, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, skirt - 0.5, 0, 2 * pi);
    cairo_stroke(cr);
    // Body: dark, knurled round its edge.
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    disc(cr, cx, cy, cap);
    cairo_set_source_rgb(cr, 0.34, 0.35, 0.37);
    // There are 16 knurls, one every 22.5 degrees, round the body's edge.
    for (int i = 0; i < 16; ++i) tick(cr, cx, cy, i * 22.5, cap - 1.6, cap, 1);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The grip and pointer below are drawn pointing up (negative y). A positive Cairo rotation
    // turns them clockwise on screen, so the pointer ends up `pointer_degrees` clockwise from up.
    cairo_rotate(cr, pointer_degrees * pi / 180.0);
    // Grip: a raised bar across the body, lit along its left edge.
    const double half = std::fmax(2.0, skirt * 0.24);
    rounded_rect(cr, -half, -(skirt - 1.5), 2 * half, 2 * (skirt - 1.5), half * 0.8);
    fill_shaded(cr, cairo_pattern_create_linear(-half, 0, half, 0), {{0, {0.46, 0.47, 0.49}}, {1, {0.16, 0.16, 0.18}}});
    // Pointer: a white line along the grip's pointing half, ending in a
    // white wedge across the skirt.
    set(cr, WHITE);
    cairo_rectangle(cr, -1, -(skirt - 2), 2, skirt - 2);
    cairo_fill(cr);
    cairo_move_to(cr, 0, -(skirt + 0.5));
    cairo_line_to(cr, -2.4, -(skirt - 3.5));
    cairo_line_to(cr, 2.4, -(skirt - 3.5));
    cairo_close_path(cr);
    cairo_fill(cr);
    // This undoes the rotation only; the white source stays set for the caller.
    cairo_restore(cr);
}

namespace {

// White of a display's scale and frames, amber and red of its limits.
constexpr Rgb SCALE_WHITE{0.94, 0.94, 0.94};
constexpr Rgb LIMIT_AMBER{1.0, 0.69, 0.0};
constexpr Rgb LIMIT_RED{1.0, 0.13, 0.1};

bool inside(const PIXBOX& b, double x, double y, double spare) {
    // A point counts as inside when it lies within `spare` pixels outside the box on any side.
    return x > b.x - spare && x < b.x + b.w + spare && y > b.y - spare && y < b.y + b.h + spare;
}

}  // namespace

void dial_scale(cairo_t* cr, const DialScale& d) {
    const auto angle = [&](double v) {
        return host::needle_angle(d.pivot, d.table, d.count, v) * PI / 180.0;
    };
    // A point at radius r on the needle's middle line at value v.
    const auto at = [&](double v, double r) {
        const double a = angle(v);
        // (sin a, -cos a) points to the left when seen along the needle: at a = 0 (pointing right)
        // the point is at (px + r, py - offset), above the ray.
        return std::pair{d.pivot.x + r * std::cos(a) + d.needle_offset * std::sin(a),
                         d.pivot.y + r * std::sin(a) - d.needle_offset * std::cos(a)};
    };
    const auto clear = [&](double x, double y) { return inside(d.keep_clear, x, y, 1.0); };
    const auto radial = [&](double v, double r0, double r1, double width) {
        const auto [x0, y0] = at(v, r0);
        const auto [x1, y1] = at(v, r1);
        // A tick with either end near the frame is dropped whole rather than clipped.
        if (clear(x0, y0) || clear(x1, y1)) return;
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    };
    cairo_save(cr);
    // Butt caps make each tick end exactly at its radii.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    set(cr, SCALE_WHITE);
    cairo_set_line_width(cr, 1.6);
    constexpr int STEPS = 120;
    // The arc is drawn through 121 points from low to limit, broken wherever a point falls near
    // keep_clear.
    broken_line(
        cr, STEPS, [&](int i) { return at(d.low + (d.limit - d.low) * i / STEPS, d.radius); },
        [&](double x, double y) { return clear(x, y); });
    // The small epsilon keeps a quotient such as 9.9999999 from flooring to 9: with low 0, limit
    // 100 and minor 10 there are 10 steps, so 11 marks.
    const int marks = static_cast<int>(std::floor((d.limit - d.low) / d.minor + 1e-9));
    for (int i = 0; i <= marks; ++i) {
        const double v = d.low + i * d.minor;
        const double k = (v - d.low) / d.major;
        // A mark is major when its distance from `low` is a whole multiple of `major`: with minor
        // 10 and major 50, 50 gives k = 1 (major) and 30 gives k = 0.6 (minor).
        const bool major = std::abs(k - std::round(k)) < 1e-6;
        radial(v, d.radius - (major ? 4.5 : 2.8), d.radius, major ? 1.4 : 1.1);
    }
    for (const double f : d.figures) {
        const auto [x, y] = at(f, d.radius - 9.5);
        if (clear(x, y)) continue;
        const double shown = f / d.figure_divisor;
        char text[16];
        // %g drops trailing zeros: with a divisor of 1000, 5000 prints "5" and 2500 prints "2.5".
        std::snprintf(text, sizeof text, "%g", shown);
        centred_text(cr, x, y, 7.5, text, true);
    }
    // A non-finite caution value means the dial has no amber mark.
    if (std::isfinite(d.caution)) {
        set(cr, LIMIT_AMBER);
        radial(d.caution, d.radius - 3.5, d.radius + 2.5, 1.6);
    }
    set(cr, LIMIT_RED);
    // The red limit is drawn last, so it lies over the arc's end and any tick at `limit`.
    radial(d.limit, d.radius - 4.5, d.radius + 3.5, 2.0);
    cairo_restore(cr);
}

void readout_frame(cairo_t* cr, const PIXBOX& b) {
    set(cr, SCALE_WHITE);
    cairo_set_line_width(cr, 1.0);
    // The half-pixel inset centres the one-pixel line on the outermost pixel rows and columns,
    // keeping it inside `b`.
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1.0, b.h - 1.0);
    cairo_stroke(cr);
}

}  // namespace art
