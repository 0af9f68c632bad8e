// Anti-ice panel: a dark grey panel with a bevel and screws, two push buttons in dark
// frames, each with a dark window for its bar; the amber bar with rounded ends.
#include "resources/art.h"

#include "gauges/anti_ice/anti_ice.h"

namespace art {
namespace {

using namespace anti_ice;

constexpr Screw SCREW{2, 1.4, {0.62, 0.63, 0.65}, {0.20, 0.20, 0.21}, 0.8};

// A push button filling `box`: dark frame, raised grey cap, a dark window
// where its bar lights (`bar` in gauge pixels).
void button(cairo_t* cr, PIXBOX box, PIXPOINT bar) {
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
    rounded_rect(cr, box.x, box.y, box.w, box.h, 2);
    cairo_fill(cr);
    rounded_rect(cr, box.x + 1.5, box.y + 1.5, box.w - 3, box.h - 3, 1.5);
    fill_shaded(cr, cairo_pattern_create_linear(box.x, box.y, box.x, box.y + box.h),
                {{0, {0.36, 0.36, 0.37}}, {1, {0.20, 0.20, 0.21}}});
    set(cr, FACE_BLACK);
    rounded_rect(cr, bar.x - 0.5, bar.y - 0.5, BAR_W + 1, BAR_H + 1, BAR_H / 2.0);
    cairo_fill(cr);
    // The unlit legend below the bar window.
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.57);
    centred_text(cr, bar.x + BAR_W / 2.0, bar.y + BAR_H + 5.5, 5.5, "ON", true);
}

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 1.5);
    screw(cr, 4, 4, SCREW);
    screw(cr, w - 4.0, h - 4.0, SCREW);
    button(cr, LEFT_BUTTON, LEFT_BAR);
    button(cr, RIGHT_BUTTON, RIGHT_BAR);
}

void amber_bar(cairo_t* cr, int w, int h) {
    rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0 - 0.5);
    fill_shaded(cr, cairo_pattern_create_linear(0, 0, 0, h), {{0, {1.0, 0.80, 0.25}}, {1, AMBER}});
}

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {BAR, BAR_W, BAR_H, amber_bar},
};

}  // namespace

extern const GaugeArt anti_ice{"anti_ice", BITMAPS};

}  // namespace art
