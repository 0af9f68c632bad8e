// Drawing the gauges' bitmaps: each deliverable's art.cpp lists its bitmaps
// (id, size, drawing), and the artwork tool paints them with Cairo and stores
// them as the modules carry them (8 bits a pixel, 256-colour palette). Pure
// black is the transparent colour; dark paint uses near-black.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <numbers>
#include <span>
#include <string_view>

#include "records.h"

namespace art {

using Draw = void (*)(cairo_t* cr, int width, int height);

struct Bitmap {
    UINT32 id;
    int width;
    int height;
    Draw draw;
};

struct GaugeArt {
    std::string_view deliverable;
    std::span<const Bitmap> bitmaps;
};

inline constexpr double PI = std::numbers::pi;

struct Rgb {
    double r, g, b;
};

inline constexpr Rgb WHITE{1, 1, 1};
inline constexpr Rgb FACE_BLACK{0.07, 0.07, 0.08};  // opaque dark paint
inline constexpr Rgb AMBER{1.0, 0.69, 0.0};
// A display's screen: near-black but not pure black, so it is opaque.
inline constexpr Rgb SCREEN_BLACK{10 / 255.0, 11 / 255.0, 13 / 255.0};

// The flight deck's panels: one dark grey plate with a lighter bevel, light
// grey screw heads; legends engraved in light grey.
inline constexpr Rgb PANEL_GREY{0.29, 0.31, 0.33};
inline constexpr Rgb PANEL_EDGE{0.43, 0.45, 0.48};
inline constexpr Rgb ENGRAVING{0.80, 0.81, 0.83};

// A screen drawn unlit (at 60 %, as an element without its bright flag is):
// it then shows as SCREEN_BLACK.
inline constexpr Rgb UNLIT_SCREEN{17 / 255.0, 18.5 / 255.0, 22 / 255.0};

// Paints the whole bitmap as a display's opaque near-black screen.
void screen(cairo_t* cr, int width, int height);

void set(cairo_t* cr, Rgb c);
// A panel plate: the whole bitmap painted `panel`, its edge a bevel line of
// `edge_width` in `edge` just inside the border.
void plate(cairo_t* cr, int width, int height, Rgb panel, Rgb edge, double edge_width);
// A filled circle of radius r about (x, y), in the current source.
void disc(cairo_t* cr, double x, double y, double r);
// Fills the current path with a gradient, `shade` (made by
// cairo_pattern_create_linear or _radial, taken over), its colours at `stops`.
struct Stop {
    double offset;
    Rgb colour;
};
void fill_shaded(cairo_t* cr, cairo_pattern_t* shade, std::initializer_list<Stop> stops);
// A knob or cap lit from up and left: a disc of radius r about (x, y), shaded
// from `light` at a highlight (centre `up_left` above and left of the disc's,
// radius `spot`) to `dark` at the rim.
struct Highlight {
    double up_left_x, up_left_y, spot;
};
void shaded_disc(cairo_t* cr, double x, double y, double r, Highlight h, Rgb light, Rgb dark);
// A slotted screw head: a disc of `radius` in `head`, its slot a line `width`
// wide in `groove` from `slot` up and left of the centre to `slot` down and right.
struct Screw {
    double radius = 2.5;
    double slot = 1.5;
    Rgb head{0.55, 0.57, 0.59};
    Rgb groove{0.18, 0.18, 0.19};
    double width = 1;
};
void screw(cairo_t* cr, double x, double y, const Screw& s);
// A closed rectangle path with corners rounded by r (not filled).
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A bar with round ends filling a w x h bitmap (a lit indicator bar), filled
// in `colour`.
void pill(cairo_t* cr, int w, int h, Rgb colour);
// A line through the points point(0) .. point(steps), left out where a point
// lies in `skip` (a readout's frame on a dial's arc), stroked as it stands.
template <class Point, class Skip>
void broken_line(cairo_t* cr, int steps, Point point, Skip skip) {
    cairo_new_path(cr);
    bool drawing = false;
    for (int i = 0; i <= steps; ++i) {
        const auto [x, y] = point(i);
        if (skip(x, y)) {
            drawing = false;
            continue;
        }
        if (drawing)
            cairo_line_to(cr, x, y);
        else
            cairo_move_to(cr, x, y);
        drawing = true;
    }
    cairo_stroke(cr);
}
// The scale of an engine display's round dial, drawn about its needle's pivot
// where the needle's calibration points it: a white arc through the needle's
// tip from `low` to `limit`, ticks inward every `minor` (longer every
// `major`), figures inside the ticks (the value over `figure_divisor`), an
// amber radial at `caution` and a red one at `limit`, both across the arc.
// The needle's bitmap lies on one side of its pivot: its middle line runs
// `needle_offset` pixels to the left of the pivot's ray (seen along the
// needle), and the marks follow that line. Nothing is drawn within a pixel of
// `keep_clear` (the readout's frame).
struct DialScale {
    PIXPOINT pivot;
    const NONLINEARITY* table;
    UINT32 count;
    double needle_offset;
    double radius;
    double low, limit, caution;
    double minor, major;
    std::span<const double> figures;
    double figure_divisor;
    PIXBOX keep_clear;
};
void dial_scale(cairo_t* cr, const DialScale& d);
// A digital readout's frame: a one-pixel white line just inside `b`.
void readout_frame(cairo_t* cr, const PIXBOX& b);
// Text centred on (x, y) in Liberation Sans (the "Arial" of the gauges).
void centred_text(cairo_t* cr, double x, double y, double size, std::string_view text, bool bold = false);
// A white needle with a round hub, pointing right from the pivot.
void white_needle(cairo_t* cr, int width, int height, PIXPOINT pivot, double hub_radius);
// A round lit dial face: near-black disc with a grey bezel ring.
void dial_disc(cairo_t* cr, double cx, double cy, double radius);
// A selector knob: a light metal skirt of radius `skirt` about (cx, cy) under a
// dark knurled body with a raised bar grip; a white line along the grip and a
// white wedge on the skirt point at `pointer_degrees` clockwise from up.
void bar_knob(cairo_t* cr, double cx, double cy, double skirt, double pointer_degrees);
// A push button seen from the front in the rectangle (x, y, w, h): a metal
// bezel round a dark grey face lit from above, the face inset by 2 pixels.
// Its light (an indicator icon) is drawn over the face.
void push_button(cairo_t* cr, double x, double y, double w, double h);
// A tick from radius r0 to r1 at `degrees` (clockwise from +x) around (cx, cy).
void tick(cairo_t* cr, double cx, double cy, double degrees, double r0, double r1, double width);
// A knurled knob of radius r about (cx, cy): a light rim `rim` wide with 24
// grooves, a dark shaded body (`body_light` at its highlight) and a white
// index from the middle towards +x, where the gauge's needle turns it.
void knurled_knob(cairo_t* cr, double cx, double cy, double r, double rim, Rgb body_light);

}  // namespace art
