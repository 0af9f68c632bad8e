/*
 * Turns a parsed Panel into a PanelLayout: each window's rectangle, and each gauge placement's
 * size, pixel box and visible area in panel pixels. It also checks that each module is loaded,
 * matches its gauge name, and keeps the drawing within MAX_PICTURE_SIDE and MAX_PICTURE_PIXELS.
 * The layout holds pointers into the Panel and to the host's Gauges, so both must outlive it.
 * Places are stored once in layout.places, and each LayoutWindow lists its places by index into
 * that vector.
 */
#include "host/panel/layout.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "common/bitmap.h"
#include "host/base/errors.h"
#include "host/panel/ini.h"

namespace host {

// Overlap of two rectangles, or an empty Area when they only touch or lie apart; {0,0,100,100} and
// {50,50,100,100} give {50,50,50,50}.
Area intersection(const Area& a, const Area& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? Area{x0, y0, x1 - x0, y1 - y0} : Area{};
}

std::pair<int, int> gauge_size(const Gauge& gauge) {
    // A gauge with both sides set uses them; otherwise its size is that of the bitmap named by
    // record 0, and a missing or empty bitmap throws.
    if (gauge.width > 0 && gauge.height > 0) return {gauge.width, gauge.height};
    const auto file = gauge.bitmaps / bitmap_file_name(gauge.records->read(0).bitmap);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        const PaletteBitmap bmp = load_bmp(file);
        if (bmp.width > 0 && bmp.height > 0) return {bmp.width, bmp.height};
    }
    throw HostError("gauge \"" + gauge.name + "\" has no background bitmap " + file.string());
}

PanelLayout PanelLayout::resolve(Host& host, const Panel& panel, std::optional<int> only) {
    PanelLayout layout;
    layout.panel = &panel;
    // Called only for its check: an unknown window number throws before any gauge is looked at.
    if (only) (void)panel.window(*only);  // a missing window is named before anything else
    // Cache keyed by Gauge pointer, so each module's size, and its bitmap, is read once however
    // often it is placed.
    std::vector<std::pair<const Gauge*, std::pair<int, int>>> sizes;  // each module's own size, found once
    std::int64_t pixels = 0;
    for (const PanelWindow& each : panel.windows) {
        const PanelWindow* w = &each;
        LayoutWindow& window = layout.windows.emplace_back();
        window.window = w;
        window.area = {w->x, w->y, w->width, w->height};
        window.background = w->background;
        layout.width = std::max(layout.width, window.area.x + window.area.width);
        layout.height = std::max(layout.height, window.area.y + window.area.height);
        // Window areas count toward the pixel budget along with every drawn gauge, in all windows
        // even when only one is asked for.
        pixels += std::int64_t{w->width} * w->height;
        for (const auto& g : w->gauges) {
            const auto at = panel.file + ":" + std::to_string(g.line) + ": ";
            Gauge* gauge = host.find(g.module);
            if (gauge == nullptr) throw HostError(at + "gauge module \"" + g.module + "\" is not loaded");
            const std::string declared = gauge->header->name != nullptr ? gauge->header->name : "";
            if (!equal_ignoring_case(declared, g.name))
                throw HostError(at + "module " + g.module + " has no gauge \"" + g.name + "\" (its gauge is \"" +
                                declared + "\")");
            auto known = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == gauge; });
            if (known == sizes.end()) {
                known = sizes.insert(sizes.end(), {gauge, gauge_size(*gauge)});
            }
            GaugePlace p;
            p.id = static_cast<int>(layout.places.size());
            p.window = layout.windows.size() - 1;
            p.line = &g;
            p.gauge = gauge;
            p.gauge_width = known->second.first;
            p.gauge_height = known->second.second;
            p.x = g.x;
            p.y = g.y;
            p.width = g.width ? *g.width : p.gauge_width;
            // The height is kept in proportion when not given: a 200x100 gauge placed 300 wide is
            // 150 high.
            p.height = g.height ? *g.height : p.width * p.gauge_height / p.gauge_width;
            // The gauge as drawn within the picture limits.
            const std::int64_t drawn_w = std::llround(p.width), drawn_h = std::llround(p.height);
            // Checked on the rounded size each gauge is drawn at.
            if (drawn_w > MAX_PICTURE_SIDE || drawn_h > MAX_PICTURE_SIDE)
                throw HostError(at + "gauge " + g.module + " would be drawn " + std::to_string(drawn_w) + " x " +
                                std::to_string(drawn_h) + " pixels, beyond the limit of " +
                                std::to_string(MAX_PICTURE_SIDE) + " pixels a side");
            pixels += drawn_w * drawn_h;
            if (pixels > MAX_PICTURE_PIXELS)
                throw HostError(at + "the panel's windows and gauges reach " + std::to_string(pixels) +
                                " pixels, beyond the limit of " + std::to_string(MAX_PICTURE_PIXELS));
            // Its rectangle of whole pixels: a placement edge between two
            // pixels is taken to the nearer pixel edge.
            const auto edge = [](double v) { return static_cast<int>(std::lround(v)); };
            const double left = window.area.x + p.x, top = window.area.y + p.y;
            // The box width comes from the difference of rounded edges, so two gauges meeting at a
            // fractional x share one pixel edge with no gap or overlap; left 10.4 with width 20.3
            // gives edges 10 and 31, a width of 21.
            p.box = {edge(left), edge(top), edge(left + p.width) - edge(left), edge(top + p.height) - edge(top)};
            // The visible part, clipped to the window in panel coordinates.
            p.area = intersection(p.box, window.area);
            window.places.push_back(layout.places.size());
            layout.places.push_back(p);
        }
    }
    // A full layout returns here; the single-window copy below reuses what was resolved for it.
    if (!only) return layout;
    // The one window at the origin; every window was checked all the same.
    PanelLayout alone;
    alone.panel = &panel;
    for (const LayoutWindow& w : layout.windows) {
        if (w.window->number != *only) continue;
        LayoutWindow& window = alone.windows.emplace_back(w);
        window.places.clear();
        // The window moves to 0,0, and the layout is at least 1 by 1.
        window.area.x = window.area.y = 0;
        alone.width = std::max(1, window.area.width);
        alone.height = std::max(1, window.area.height);
        for (const std::size_t i : w.places) {
            GaugePlace p = layout.places[i];
            p.id = static_cast<int>(alone.places.size());
            p.window = 0;
            // Boxes shift by the window's old origin, while ids and the window index restart from
            // 0 in the copy.
            p.box.x -= w.area.x;
            p.box.y -= w.area.y;
            p.area = intersection(p.box, window.area);
            window.places.push_back(alone.places.size());
            alone.places.push_back(p);
        }
    }
    return alone;
}

}  // namespace host
