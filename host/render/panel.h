// Drawing a panel: its windows, each with its background colour and its
// gauges at their places and sizes, as the host last evaluated them. Panel
// files themselves are read by panel_file.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/render/render.h"

namespace host {

// Draws a panel's windows with the gauges as the host last evaluated them.
class PanelRenderer {
public:
    // Every placed gauge must be loaded; throws HostError "FILE:LINE: ..." for a
    // gauge that is not, or whose module declares another gauge name.
    PanelRenderer(Host& host, Panel panel);

    [[nodiscard]] const Panel& panel() const { return panel_; }
    // One window at its own size.
    Surface render_window(int number);
    // Every window at its position, in one image as large as they need, black
    // where no window lies.
    Surface render_all();
    // Draws a window's background and gauges, in window pixels, onto `cr`.
    void draw_window(cairo_t* cr, const PanelWindow& window);

private:
    GaugeRenderer& renderer(const std::string& module);
    // A placed gauge's width and height as drawn, in pixels.
    std::pair<std::int64_t, std::int64_t> drawn_size(const PanelGauge& g);

    Panel panel_;
    std::vector<std::pair<std::string, std::unique_ptr<GaugeRenderer>>> renderers_;
};

}  // namespace host
