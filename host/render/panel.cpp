/*
 * Checks a panel against the host and draws its windows. The constructor walks every window and
 * placed gauge: it rejects a gauge that is not loaded or is misnamed, makes one GaugeRenderer per
 * module, and keeps a running pixel total against the picture limits. renderer() finds a module's
 * renderer by name and throws for a module the panel does not place. draw_window paints a window's
 * background and then its gauges, in list order, each over the ones before it; render_window and
 * render_all make an image and a context and call it.
 */
#include "host/render/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/base/errors.h"
#include "host/panel/ini.h"

namespace host {

PanelRenderer::PanelRenderer(Host& host, Panel panel) : panel_(std::move(panel)) {
    std::int64_t pixels = 0;
    for (const auto& w : panel_.windows) {
        pixels += std::int64_t{w.width} * w.height;
        for (const auto& g : w.gauges) {
            // Every error below starts with "FILE:LINE: " from the panel file.
            const auto at = panel_.file + ":" + std::to_string(g.line) + ": ";
            Gauge* gauge = host.find(g.module);
            if (gauge == nullptr) throw HostError(at + "gauge module \"" + g.module + "\" is not loaded");
            // A missing gauge name counts as empty, so it matches only an empty name in the panel.
            const std::string declared = gauge->header->name != nullptr ? gauge->header->name : "";
            if (!equal_ignoring_case(declared, g.name))
                throw HostError(at + "module " + g.module + " has no gauge \"" + g.name + "\" (its gauge is \"" +
                                declared + "\")");
            // A module placed more than once shares a single renderer. It must exist before
            // drawn_size, which looks it up through renderer().
            const bool known =
                std::any_of(renderers_.begin(), renderers_.end(), [&](const auto& r) { return r.first == g.module; });
            if (!known) renderers_.emplace_back(g.module, std::make_unique<GaugeRenderer>(*gauge));
            // The gauge as drawn (its own size, or keeping its aspect) within the picture limits.
            const auto [width, height] = drawn_size(g);
            // Each side is checked before the area, so a single oversized gauge is reported by its
            // size.
            if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
                throw HostError(at + "gauge " + g.module + " would be drawn " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels, beyond the limit of " +
                                std::to_string(MAX_PICTURE_SIDE) + " pixels a side");
            // The total adds up window areas and drawn gauge areas across the whole panel in 64
            // bits, so large products cannot overflow.
            pixels += width * height;
            if (pixels > MAX_PICTURE_PIXELS)
                throw HostError(at + "the panel's windows and gauges reach " + std::to_string(pixels) +
                                " pixels, beyond the limit of " + std::to_string(MAX_PICTURE_PIXELS));
        }
    }
}

GaugeRenderer& PanelRenderer::renderer(const std::string& module) {
    for (auto& [name, r] : renderers_)
        if (name == module) return *r;
    throw HostError("gauge module \"" + module + "\" is not on the panel");
}

std::pair<std::int64_t, std::int64_t> PanelRenderer::drawn_size(const PanelGauge& g) {
    const GaugeRenderer& r = renderer(g.module);
    // A missing width takes the gauge's own width; a missing height keeps the aspect ratio: a 200
    // x 100 gauge at width 50 gets height 25.
    const double w = g.width ? *g.width : r.width();
    const double h = g.height ? *g.height : w * r.height() / r.width();
    // Rounding is used only for the limits; draw_window places gauges at the unrounded sizes.
    return {std::llround(w), std::llround(h)};
}

void PanelRenderer::draw_window(cairo_t* cr, const PanelWindow& window) {
    // The clip to the window and the background source last only until the restore at the end.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, window.width, window.height);
    cairo_clip(cr);
    // The 0xRRGGBB background is split into channels from 0 to 1.
    cairo_set_source_rgb(cr, (window.background >> 16 & 0xFF) / 255.0, (window.background >> 8 & 0xFF) / 255.0,
                         (window.background & 0xFF) / 255.0);
    cairo_paint(cr);
    for (const auto& g : window.gauges) {
        GaugeRenderer& r = renderer(g.module);
        const double w = g.width ? *g.width : r.width();
        const double h = g.height ? *g.height : w * r.height() / r.width();
        r.draw_at(cr, g.x, g.y, w, h);
    }
    cairo_restore(cr);
}

Surface PanelRenderer::render_window(int number) {
    const PanelWindow& w = panel_.window(number);
    Surface image = make_image(w.width, w.height);
    Context cr = make_context(image.get());
    draw_window(cr.get(), w);
    return image;
}

Surface PanelRenderer::render_all() {
    int right = 0;
    int bottom = 0;
    for (const auto& w : panel_.windows) {
        // The image reaches from the origin to the furthest right and bottom window edges; with no
        // windows, make_image still gives 1 x 1.
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
    }
    Surface image = make_image(right, bottom);
    Context cr = make_context(image.get());
    // The new image is transparent, so black is painted where no window lies.
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    for (const auto& w : panel_.windows) {
        cairo_save(cr.get());
        // Translating lets draw_window work in window pixels.
        cairo_translate(cr.get(), w.x, w.y);
        draw_window(cr.get(), w);
        cairo_restore(cr.get());
    }
    return image;
}

}  // namespace host
