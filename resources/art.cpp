#include "art.h"

#include <cmath>
#include <numbers>
#include <string>

namespace art {

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void screen(cairo_t* cr, int /*width*/, int /*height*/) {
    set(cr, SCREEN_BLACK);
    cairo_paint(cr);
}

void disc(cairo_t* cr, double x, double y, double r) {
    constexpr double PI = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double PI = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void centred_text(cairo_t* cr, double x, double y, double size, std::string_view text, bool bold) {
    const std::string s(text);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, s.c_str());
}

void white_needle(cairo_t* cr, int width, int height, PIXPOINT pivot, double hub_radius) {
    const double px = pivot.x + 0.5;
    const double py = pivot.y + 0.5;
    const double half = std::min(hub_radius * 0.45, height / 2.0 - 1);
    set(cr, WHITE);
    cairo_move_to(cr, px, py - half);
    cairo_line_to(cr, width - 6.0, py - half * 0.5);
    cairo_line_to(cr, width - 0.5, py);
    cairo_line_to(cr, width - 6.0, py + half * 0.5);
    cairo_line_to(cr, px, py + half);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, px, py, hub_radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    cairo_arc(cr, px, py, hub_radius * 0.45, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void dial_disc(cairo_t* cr, double cx, double cy, double radius) {
    cairo_set_source_rgb(cr, 0.42, 0.43, 0.45);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    set(cr, FACE_BLACK);
    cairo_arc(cr, cx, cy, radius - 3, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void push_button(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.66, 0.67, 0.69);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.32, 0.33, 0.35);
    cairo_set_source(cr, bezel);
    rounded_rect(cr, x, y, w, h, 2.5);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y + 2, 0, y + h - 2);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.30, 0.31, 0.33);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.13, 0.13, 0.14);
    cairo_set_source(cr, face);
    rounded_rect(cr, x + 2, y + 2, w - 4, h - 4, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    cairo_set_source_rgb(cr, 0.48, 0.49, 0.51);  // the face's lit top edge
    cairo_rectangle(cr, x + 3, y + 2.5, w - 6, 0.8);
    cairo_fill(cr);
}

void tick(cairo_t* cr, double cx, double cy, double degrees, double r0, double r1, double width) {
    const double a = degrees * std::numbers::pi / 180.0;
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
    cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    cairo_stroke(cr);
}

void bar_knob(cairo_t* cr, double cx, double cy, double skirt, double pointer_degrees) {
    cairo_set_source_rgb(cr, 0.62, 0.63, 0.65);  // skirt
    cairo_arc(cr, cx, cy, skirt, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - 3, cy - 3, 1, cx, cy, skirt - 2);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.45, 0.46, 0.48);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16, 0.16, 0.17);
    cairo_set_source(cr, body);
    cairo_arc(cr, cx, cy, skirt - 2, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, pointer_degrees * std::numbers::pi / 180.0);
    cairo_set_source_rgb(cr, 0.30, 0.30, 0.32);  // grip bar
    cairo_rectangle(cr, -2.5, -(skirt - 1), 5, 2 * (skirt - 1));
    cairo_fill(cr);
    set(cr, WHITE);  // pointer line
    cairo_rectangle(cr, -0.75, -(skirt + 0.5), 1.5, skirt);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
