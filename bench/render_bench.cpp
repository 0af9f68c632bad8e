// Drawing the default panel, on one core, reported in one run as counters:
//   full_ms    every window and gauge of the panel redrawn (a panel drawn
//              without knowing what changed): every element that shows
//              drawn, the turned, masked and string ones from the layers
//              kept while they are drawn the same way, and every gauge placed
//              on the panel again (a scaled gauge whose picture came out the
//              same from its kept placement; the window backgrounds no gauge reaches,
//              painted on the first frame, are not painted again);
//   first_ms   the same with nothing kept from earlier frames (the first frame
//              of a panel);
//   cruise_ms  a frame in level flight: the host frame's values change only
//              for the moving displays (airspeed, altitude, attitude, the
//              clock), so only the gauges whose evaluation changed are redrawn;
//   copy_ms    a plain copy of the panel's pixels into another image: the floor
//              any drawing of the whole panel stands on.
// The host frame itself (update and draw services, the chains evaluated) is
// not counted: frame_bench measures it. Targets: full under 4 ms, cruise under
// 1 ms, full within 3 times the copy.
//
// BM_Encoders: the encoders the live pages could take a view's image in, on
// three sizes of the default panel's pixels in cruise: a switch's changed
// rectangle (the battery switch's bar), a round instrument (the standby
// airspeed) and the largest display (the primary flight display). For each,
// milliseconds and bytes (before base64): fast PNG (png_bytes), lossless WebP
// at its fastest method (webp_bytes) and raw RGBA deflated at level 1
// (deflated_bytes).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "host/core/host.h"
#include "host/render/render.h"

namespace {

// Time is this thread's processor time, so other work on the machine does not
// count.
struct Clock {
    using time_point = double;  // milliseconds
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
};

double ms_since(Clock::time_point start) { return Clock::now() - start; }

void BM_DefaultPanel(benchmark::State& state) {
    host::Host panel_host(VORTANE_MODULE_DIR);
    const host::Panel panel = host::load_panel(std::filesystem::path(VORTANE_PANEL_DIR) / "default.ini");
    host::load_panel_gauges(panel_host, panel);
    auto& values = panel_host.values();
    // Level flight on the autopilot, engines at cruise thrust.
    const std::pair<UINT32, double> cruise[] = {
        {0x16c, 1},    {0x3d, 250},   {0x4a, 10000}, {0x4c, 29.92}, {0x51, 90},    {0x6b, 90},
        {0x67, 1},     {0x6a, 1},     {0x6c, 1},     {0x6d, 10000}, {0x73, 1},     {0x74, 250},
        {0x270, 88.4}, {0x283, 88.6}, {0x237, 1650}, {0x241, 1660}, {0x182, 5200}, {0x12f, 1700},
        {0x130, 1700}, {0x131, 1800}, {0x3, 14},     {0x4, 35}};
    for (const auto& [token, value] : cruise) values.set(token, value);
    panel_host.run_frame();
    panel_host.run_frame();
    host::PanelCanvas canvas(panel_host, panel);
    canvas.draw_all();
    const int w = cairo_image_surface_get_width(canvas.image());
    const int h = cairo_image_surface_get_height(canvas.image());
    host::Surface copy = host::make_image(w, h);
    host::Context copy_cr = host::make_context(copy.get());
    cairo_set_operator(copy_cr.get(), CAIRO_OPERATOR_SOURCE);

    double full = 0, first = 0, cruise_frame = 0, plain_copy = 0;
    double altitude = 10000, speed = 250, second = 0;
    std::size_t redrawn = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        canvas.draw_all();
        full += ms_since(start);

        canvas.drop_kept();
        start = Clock::now();
        canvas.draw_all();
        first += ms_since(start);

        values.set(0x4a, altitude += 0.7);  // a gentle drift of altitude, speed and pitch
        values.set(0x3d, speed = speed < 252 ? speed + 0.1 : 248);
        values.set(0x4e, (altitude - 10000) * 0.001);
        values.set(0x5, second = second < 59 ? second + 1 : 0);
        panel_host.run_frame();
        panel_host.clear_log();
        start = Clock::now();
        redrawn += canvas.draw().gauges.size();
        cruise_frame += ms_since(start);

        start = Clock::now();
        cairo_set_source_surface(copy_cr.get(), canvas.image(), 0, 0);
        cairo_paint(copy_cr.get());
        cairo_surface_flush(copy.get());
        plain_copy += ms_since(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["full_ms"] = full / n;
    state.counters["first_ms"] = first / n;
    state.counters["cruise_ms"] = cruise_frame / n;
    state.counters["copy_ms"] = plain_copy / n;
    state.counters["full_per_copy"] = full / plain_copy;
    state.counters["cruise_gauges"] = static_cast<double>(redrawn) / n;
}
BENCHMARK(BM_DefaultPanel)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Encoders(benchmark::State& state) {
    host::Host panel_host(VORTANE_MODULE_DIR);
    const host::Panel panel = host::load_panel(std::filesystem::path(VORTANE_PANEL_DIR) / "default.ini");
    host::load_panel_gauges(panel_host, panel);
    panel_host.values().set(0x16c, 1);
    panel_host.values().set(0x3d, 250);
    panel_host.values().set(0x4a, 10000);
    panel_host.run_frame();
    panel_host.run_frame();
    host::PanelCanvas canvas(panel_host, panel);
    canvas.draw_all();
    const host::Pixels image = host::pixels_of(canvas.image());
    const auto box = [&](const char* gauge) {
        for (const host::GaugePlace& p : canvas.layout().places)
            if (p.gauge->name == gauge) return p.box;
        return host::Area{0, 0, 1, 1};
    };
    host::Area bar = box("battery_switch");
    bar = {bar.x + 2, bar.y + bar.height / 3, bar.width - 4, bar.height / 3};
    const std::pair<const char*, host::Area> sizes[] = {
        {"switch", bar}, {"round", box("standby_airspeed")}, {"display", box("pfd")}};
    using Encoder = std::string (*)(const host::Pixels&);
    const std::pair<const char*, Encoder> encoders[] = {
        {"png", &host::png_bytes}, {"webp", &host::webp_bytes}, {"zraw", &host::deflated_bytes}};
    std::map<std::string, double> ms, bytes;
    for (auto _ : state)
        for (const auto& [size, area] : sizes)
            for (const auto& [name, encode] : encoders) {
                const auto start = Clock::now();
                const std::string out = encode(image.part(area));
                const std::string key = std::string(name) + "_" + size;
                ms[key] += ms_since(start);
                bytes[key] = static_cast<double>(out.size());
            }
    const auto n = static_cast<double>(state.iterations());
    for (const auto& [key, total] : ms) {
        state.counters[key + "_ms"] = total / n;
        state.counters[key + "_kB"] = bytes[key] / 1000;
    }
}
BENCHMARK(BM_Encoders)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
