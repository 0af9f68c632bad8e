// A panel file resolved against the loaded gauges, once: every window's
// rectangle on the panel and every gauge's place, size and pixels. This is the
// one rule that places and scales a gauge in its window; the canvas, the
// pictures of `render` and the live pages all take their places from here.
//
// A gauge line without a width draws the gauge at its own size (the size its
// header gives, else its background bitmap's); with a width and no height it
// keeps its aspect. Its rectangle of whole pixels takes each placement edge
// between two pixels to the nearer pixel edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"

namespace host {

// A rectangle of whole pixels.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pixels two rectangles share; empty (width 0) when none.
Area intersection(const Area& a, const Area& b);

// A gauge's own size in pixels: the size its header declares, else its
// background bitmap's. Throws HostError when neither is known or the
// background bitmap file is not a readable bitmap.
std::pair<int, int> gauge_size(const Gauge& gauge);

// One gauge line of a window, resolved.
struct GaugePlace {
    int id = 0;                // order of the gauge lines over all windows
    std::size_t window = 0;    // index in PanelLayout::windows
    const PanelGauge* line = nullptr;
    Gauge* gauge = nullptr;
    int gauge_width = 0;   // the gauge's own size
    int gauge_height = 0;
    double x = 0, y = 0;            // top left in window pixels, as placed
    double width = 0, height = 0;   // size as drawn
    Area box;   // its whole pixels on the panel (the placement rounded)
    Area area;  // the pixels it may touch: box within its window
    // Placed at its own size: its pixels are copied, not scaled.
    [[nodiscard]] bool same_size() const { return width == gauge_width && height == gauge_height; }
};

struct LayoutWindow {
    const PanelWindow* window = nullptr;
    Area area;  // on the panel
    std::uint32_t background = 0;
    std::vector<std::size_t> places;  // indices in PanelLayout::places, in drawing order
};

struct PanelLayout {
    const Panel* panel = nullptr;  // the panel file it was resolved from (kept by the caller)
    int width = 1;                 // the panel image: every window, at least 1 x 1
    int height = 1;
    std::vector<LayoutWindow> windows;
    std::vector<GaugePlace> places;

    // Resolves the panel (kept by the caller, it must outlive the layout)
    // against the host's gauges: every placed gauge loaded and its module
    // declaring the gauge name given (compared without regard to case), and
    // within the picture limits (panel_file.h). With `window`, that window
    // alone at the panel's origin. Throws HostError "FILE:LINE: ..." naming the
    // placement at fault, or the missing window.
    static PanelLayout resolve(Host& host, const Panel& panel, std::optional<int> window = std::nullopt);
};

}  // namespace host
