// A toggle lever of the overhead panel as its images show it: a chrome bat on a
// round nut that turns about the middle of the image, thrown up (off) or down
// (on); the lever's base and its markings, which the panel's background carries.
#pragma once

#include <algorithm>
#include <numbers>

#include "resources/art.h"

namespace art {

// The bat thrown towards `dir` (-1 up, +1 down) from the nut in the middle of a
// w x h image; `thickness` is the bat's width at its tip. `reach`, when
// given, is the most the tip's centre stands from the nut: a lever whose image
// runs past its gauge's edges keeps its bat inside the gauge.
inline void toggle_lever(cairo_t* cr, int w, int h, int dir, double thickness, double reach = 0) {
    const double pi = std::numbers::pi;
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double nut = std::min(w / 2.0 - 0.5, thickness * 0.8);
    const double tip_r = thickness / 2.0;
    double length = h / 2.0 - tip_r - 0.5;
    if (reach > 0) length = std::min(length, reach);
    const double tip = cy + dir * length;
    // Nut, lit from above.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, nut, 0, 2 * pi);
    fill_shaded(cr, cairo_pattern_create_linear(0, cy - nut, 0, cy + nut),
                {{0, {0.70, 0.71, 0.73}}, {1, {0.28, 0.29, 0.30}}});
    // Bat: narrow at the nut, widening to a round tip, chrome across its width.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(cx - tip_r, 0, cx + tip_r, 0);
    cairo_pattern_add_color_stop_rgb(chrome, 0, 0.55, 0.56, 0.58);
    cairo_pattern_add_color_stop_rgb(chrome, 0.35, 0.97, 0.97, 0.98);
    cairo_pattern_add_color_stop_rgb(chrome, 1, 0.45, 0.46, 0.48);
    cairo_set_source(cr, chrome);
    cairo_move_to(cr, cx - tip_r * 0.7, cy);
    cairo_line_to(cr, cx - tip_r, tip);
    if (dir < 0)
        cairo_arc(cr, cx, tip, tip_r, pi, 2 * pi);  // over the top
    else
        cairo_arc_negative(cr, cx, tip, tip_r, pi, 0);  // round the bottom
    cairo_line_to(cr, cx + tip_r * 0.7, cy);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(chrome);
    // The tip's end face.
    cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, tip, tip_r * 0.6, 0, 2 * pi);
    cairo_fill(cr);
}

// The lever's base on the panel, centred on (x, y): a dark ring round the nut's seat.
inline void lever_base(cairo_t* cr, double x, double y, double radius) {
    const double pi = std::numbers::pi;
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.16);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.46);
    cairo_set_line_width(cr, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius - 1, 0, 2 * pi);
    cairo_stroke(cr);
}

// The "OFF" marking centred on (x, off_y) and the "ON" marking on (x, on_y).
inline void off_on(cairo_t* cr, double x, double off_y, double on_y, double size) {
    set(cr, WHITE);
    centred_text(cr, x, off_y, size, "OFF");
    centred_text(cr, x, on_y, size, "ON");
}

}  // namespace art
