// Throttle quadrant: the quadrant's housing across the bottom of an otherwise
// black background; each thrust lever image shows the
// lever's metal shaft rising from the quadrant (the bottom of the image) to a
// dark cylindrical grip with a white index line, and the piggy-back reverse
// lever on the front of the shaft: stowed flat below the grip, or pulled up
// in front of it in the reverse images.
#include "resources/art.h"


#include "gauges/throttles/throttles.h"

namespace art {
namespace {

using namespace throttles;

constexpr double GRIP_H = 12;
constexpr double SHAFT_W = 8;

// The quadrant the levers stand in: a housing across the bottom of the gauge
// with a slot under each lever, which the lever shafts run into, and the
// engine numbers beside the slots. Above it the background stays black
// (transparent): the levers stand over the pedestal.
constexpr double QUADRANT_TOP = 128;

void background(cairo_t* cr, int w, int h) {
    rounded_rect(cr, 1, QUADRANT_TOP, w - 2, h - QUADRANT_TOP - 1, 5);
    fill_shaded(cr, cairo_pattern_create_linear(0, QUADRANT_TOP, 0, h),
                {{0, {0.30, 0.31, 0.33}}, {0.15, {0.20, 0.21, 0.22}}, {1, {0.13, 0.13, 0.14}}});
    cairo_set_source_rgb(cr, 0.45, 0.46, 0.48);  // the housing's lit top edge
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 6, QUADRANT_TOP + 0.5);
    cairo_line_to(cr, w - 6, QUADRANT_TOP + 0.5);
    cairo_stroke(cr);
    for (const int x : {LEFT_X, RIGHT_X}) {
        const double cx = x + LEVER_W / 2.0;
        cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);  // the slot
        rounded_rect(cr, cx - 6, QUADRANT_TOP + 4, 12, h - QUADRANT_TOP - 12, 3);
        cairo_fill(cr);
    }
    set(cr, WHITE);
    centred_text(cr, LEFT_X + LEVER_W / 2.0 - 14, h - 12, 8, "1", true);
    centred_text(cr, RIGHT_X + LEVER_W / 2.0 + 14, h - 12, 8, "2", true);
}

// A metal bar from (x, top) to (x, bottom), lit from the left.
void shaft(cairo_t* cr, double cx, double top, double bottom, double width) {
    cairo_rectangle(cr, cx - width / 2, top, width, bottom - top);
    fill_shaded(cr, cairo_pattern_create_linear(cx - width / 2, 0, cx + width / 2, 0),
                {{0, {0.78, 0.79, 0.81}}, {0.45, {0.55, 0.56, 0.58}}, {1, {0.22, 0.22, 0.24}}});
}

// A horizontal cylinder grip of the given width centred on cx, top at y.
void grip(cairo_t* cr, double cx, double y, double width, double height, double dark) {
    rounded_rect(cr, cx - width / 2, y, width, height, height / 2);
    fill_shaded(cr, cairo_pattern_create_linear(0, y, 0, y + height),
                {{0, {dark + 0.30, dark + 0.30, dark + 0.32}},
                 {0.35, {dark + 0.12, dark + 0.12, dark + 0.13}},
                 {1, {dark, dark, dark + 0.01}}});
}

void lever(cairo_t* cr, int w, int h, bool reverse_pulled) {
    const double cx = w / 2.0;
    // The grip stands at the top of the image; in the reverse images the
    // pulled reverse lever's handle stands above it.
    const double grip_y = reverse_pulled ? 13 : 1;
    shaft(cr, cx, grip_y + GRIP_H / 2, h, SHAFT_W);
    grip(cr, cx, grip_y, w - 4, GRIP_H, 0.08);
    set(cr, WHITE);
    cairo_rectangle(cr, cx - 0.75, grip_y + 2, 1.5, GRIP_H - 4);
    cairo_fill(cr);
    if (reverse_pulled) {
        // Reverse lever swung up in front of the grip: its arm and handle.
        shaft(cr, cx, 5, grip_y + GRIP_H + 6, 4);
        grip(cr, cx, 0.5, 22, 8, 0.20);
    } else {
        // Reverse lever stowed along the shaft below the grip.
        cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
        rounded_rect(cr, cx - 6, grip_y + GRIP_H + 3, 12, 7, 2);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.40, 0.40, 0.42);
        cairo_rectangle(cr, cx - 5, grip_y + GRIP_H + 4, 10, 1);
        cairo_fill(cr);
    }
}

void reverse_image(cairo_t* cr, int w, int h) { lever(cr, w, h, true); }
void forward_image(cairo_t* cr, int w, int h) { lever(cr, w, h, false); }

constexpr Bitmap image(UINT32 id, int k) {
    return {id, LEVER_W, IMAGES[k].height, k == REVERSE ? reverse_image : forward_image};
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background}, image(IMAGES[0].right, 0),  image(IMAGES[1].right, 1),
    image(IMAGES[2].right, 2),          image(IMAGES[3].right, 3),  image(IMAGES[4].right, 4),
    image(IMAGES[5].right, 5),          image(IMAGES[6].right, 6),  image(IMAGES[7].right, 7),
    image(IMAGES[8].right, 8),          image(IMAGES[9].right, 9),  image(IMAGES[10].right, 10),
    image(IMAGES[0].left, 0),           image(IMAGES[1].left, 1),   image(IMAGES[2].left, 2),
    image(IMAGES[3].left, 3),           image(IMAGES[4].left, 4),   image(IMAGES[5].left, 5),
    image(IMAGES[6].left, 6),           image(IMAGES[7].left, 7),   image(IMAGES[8].left, 8),
    image(IMAGES[9].left, 9),           image(IMAGES[10].left, 10),
};

}  // namespace

extern const GaugeArt throttles{"throttles", BITMAPS};

}  // namespace art
