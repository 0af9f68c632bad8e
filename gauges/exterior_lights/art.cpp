// Exterior lights panel: a dark grey panel with a bevel, the base of each lever with
// its "OFF" and "ON" markings; the lever thrown up (off) and down (on).
#include "resources/art.h"

#include "gauges/exterior_lights/exterior_lights.h"
#include "resources/toggle_lever.h"

namespace art {
namespace {

using namespace exterior_lights;


void background(cairo_t* cr, int w, int h) {
    plate(cr, w, h, PANEL_GREY, PANEL_EDGE, 1.5);
    for (const PIXPOINT at : {TAXI_LEVER, BEACON_LEVER, STROBE_LEVER})
        lever_base(cr, at.x + LEVER_W / 2.0, at.y + LEVER_H / 2.0, 5);
    // One pair of markings in each gap between two levers, for both of them.
    const double y = TAXI_LEVER.y + LEVER_H / 2.0;
    off_on(cr, (TAXI_LEVER.x + LEVER_W + BEACON_LEVER.x) / 2.0, y - 8, y + 9, 5);
    off_on(cr, (BEACON_LEVER.x + LEVER_W + STROBE_LEVER.x) / 2.0, y - 8, y + 9, 5);
}

// Thrown up, a lever's bat stops 6.5 pixels above its nut (20.5 on the panel),
// below the label row (0 to 12), so "TAXI", "BCN" and "STB" stay readable.
void lever_up(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, -1, 6, 6.5); }
void lever_down(cairo_t* cr, int w, int h) { toggle_lever(cr, w, h, 1, 6); }

constexpr Bitmap BITMAPS[] = {
    {0x100, WIDTH, HEIGHT, background},
    {LEVER, LEVER_W, LEVER_H, lever_up},
    {LEVER + 1, LEVER_W, LEVER_H, lever_down},
};

}  // namespace

extern const GaugeArt exterior_lights{"exterior_lights", BITMAPS};

}  // namespace art
