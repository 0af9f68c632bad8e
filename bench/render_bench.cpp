// Drawing the default panel: one host frame (update, draw services and every
// chain evaluated) and every window drawn at its own size, on one core.
// Reported as frames per second ("fps"); the target for the full panel is 60.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host.h"
#include "panel.h"
#include "render.h"

namespace {

void BM_DefaultPanelFrame(benchmark::State& state) {
    host::Host panel_host(VORTANE_MODULE_DIR);
    const host::Panel panel = host::load_panel(std::filesystem::path(VORTANE_PANEL_DIR) / "default.ini");
    host::load_panel_gauges(panel_host, panel);
    panel_host.values().set(0x3d, 250);
    panel_host.values().set(0x4a, 10000);
    panel_host.values().set(0x16c, 1);
    panel_host.run_frame();
    host::PanelRenderer renderer(panel_host, panel);

    // One image per window, reused, as a viewer keeps its window buffers.
    std::vector<host::Surface> images;
    std::vector<host::Context> contexts;
    for (const auto& w : panel.windows) {
        images.push_back(host::make_image(w.width, w.height));
        contexts.push_back(host::make_context(images.back().get()));
    }
    double altitude = 10000;
    double speed = 100;
    for (auto _ : state) {
        panel_host.values().set(0x4a, altitude += 1.5);  // values change every frame, as in flight
        panel_host.values().set(0x3d, speed = speed < 390 ? speed + 0.5 : 100);
        panel_host.run_frame();
        panel_host.clear_log();
        for (std::size_t i = 0; i < panel.windows.size(); ++i) renderer.draw_window(contexts[i].get(), panel.windows[i]);
        for (auto& image : images) cairo_surface_flush(image.get());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefaultPanelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
