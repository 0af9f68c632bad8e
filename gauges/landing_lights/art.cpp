// Landing lights panel: a dark grey panel with a bevel, the base of each lever with
// its "OFF" and "ON" markings; the small panel light lever and the large landing
// light lever, each thrown up (off) and down (on).
#include "resources/art.h"

#include "gauges/landing_lights/landing_lights.h"
#include "resources/toggle_lever.h"

namespace art {
namespace {

using namespace landing_lights;


// The middle of a lever image placed at `at`, where its nut turns.
constexpr double pivot_x(PIXPOINT at, int w) { return at.x + w / 2.0; }
constexpr double pivot_y(PIXPOINT at, int h) { return at.y + h / 2.0; }

void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 1.5);
    // Markings right of each lever, above and below the label row.
    for (const PIXPOINT at : {LEFT_LANDING, RIGHT_LANDING}) {
        const double x = pivot_x(at, LANDING_LEVER_W);
        const double y = pivot_y(at, LANDING_LEVER_H);
        lever_base(cr, x, y, 8);
        off_on(cr, x + 18, 4.5, 38, 6);
    }
    const double x = pivot_x(PANEL_LIGHTS, PANEL_LEVER_W);
    const double y = pivot_y(PANEL_LIGHTS, PANEL_LEVER_H);
    lever_base(cr, x, y, 4.5);
    off_on(cr, x - 12, y - 3, y + 9, 5.5);  // left of the lever: its label is above
}

// Thrown up, the panel light lever's bat stops below its "PNL" label (9 to 21).
void panel_up(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, -1, 5, 5); }
void panel_down(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, 1, 5); }
// The landing lever's image runs 2 pixels past the panel's top and 11 past its
// bottom: its bat reaches 13 pixels from the nut (at 25.5 on the panel), so its
// tip stays on the panel both ways. The bat is 6 pixels wide: thrown up, the
// right lever's tip stands beside the end of the "LANDING" label with a gap.
constexpr double LANDING_REACH = 13;
constexpr double LANDING_BAT = 6;
void landing_up(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, -1, LANDING_BAT, LANDING_REACH); }
void landing_down(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, 1, LANDING_BAT, LANDING_REACH); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {PANEL_LEVER, PANEL_LEVER_W, PANEL_LEVER_H, panel_up},
    {PANEL_LEVER + 1, PANEL_LEVER_W, PANEL_LEVER_H, panel_down},
    {LANDING_LEVER, LANDING_LEVER_W, LANDING_LEVER_H, landing_up},
    {LANDING_LEVER + 1, LANDING_LEVER_W, LANDING_LEVER_H, landing_down},
};

}  // namespace

extern const GaugeArt landing_lights{"landing_lights", BITMAPS};

}  // namespace art
