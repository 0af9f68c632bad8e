// The 32-bit files of dist/win32 under emulation against the native modules:
// every gauge drawn in every preset, pixel for pixel, and every held area
// (repeats and drags, as the live panel's held buttons make them) with the
// same operations and elements. Skipped until the win32 preset is built.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/protocol/state_file.h"
#include "host/render/render.h"
#include "host/win32/emulated_gauge.h"

namespace {

const std::filesystem::path DIST = VORTANE_DIST_WIN32;
const std::filesystem::path STATES = VORTANE_STATES;

bool dist_built() { return std::filesystem::exists(DIST / "battery_switch.gau"); }

// The two hosts, all gauges loaded, the aircraft in `preset` with the model
// on, through the two frames that apply each gauge's initial state.
struct Twins {
    host::Host native{VORTANE_MODULE_DIR};
    host::Host emulated{DIST, std::make_unique<host::win32::EmulatedBackend>()};

    explicit Twins(const std::string& preset) {
        for (host::Host* h : {&native, &emulated}) {
            h->load(emulated.available());
            h->model().load_preset(host::read_preset((STATES / (preset + ".json")).string()), h->values());
            h->model().enable(true);
            h->run_frame();
            h->run_frame();
        }
    }
};

std::string operations(host::Host& h) {
    std::ostringstream out;
    for (const host::Operation& op : h.take_log())
        out << static_cast<int>(op.kind) << ' ' << op.gauge << ' ' << op.number << ' ' << op.param << ' ' << op.text
            << '\n';
    return out.str();
}

std::string elements(const host::Gauge& g) {
    std::ostringstream out;
    for (std::size_t i = 0; i < g.records->size(); ++i) {
        const host::ElementFields e = g.records->read(i);
        out << i << ": " << e.flags << ' ' << e.results[0] << ' ' << e.results[1] << ' ' << e.results[2] << ' '
            << e.text << '\n';
    }
    return out.str();
}

// Pixels that differ between two images of the same size.
long differing_pixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a);
    const int h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
    long n = 0;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                                 y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                                 y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) n += ra[x] != rb[x] ? 1 : 0;
    }
    return n;
}

class EveryPreset : public testing::TestWithParam<std::string> {};

TEST_P(EveryPreset, EveryGaugeDrawsTheSamePixelsEmulated) {
    if (!dist_built()) GTEST_SKIP() << "dist/win32 is not built";
    Twins twins(GetParam());
    for (const auto& g : twins.native.gauges()) {
        host::GaugeRenderer native(*g);
        host::GaugeRenderer emulated(*twins.emulated.find(g->name));
        const host::Surface a = native.render();
        const host::Surface b = emulated.render();
        EXPECT_EQ(differing_pixels(a.get(), b.get()), 0)
            << g->name << " in " << GetParam() << " (of " << native.width() * native.height() << " pixels)";
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryPreset,
                         testing::Values("cold_and_dark", "ready_for_takeoff", "cruise", "approach"));

// A held button repeats and a held drag moves under emulation as natively:
// the calls Host::hold makes for the live panel, on every area that repeats
// or drags.
TEST(HeldAreas, RepeatAndDragAsNatively) {
    if (!dist_built()) GTEST_SKIP() << "dist/win32 is not built";
    Twins twins("cruise");
    (void)operations(twins.native);
    (void)operations(twins.emulated);
    int held = 0;
    int changed = 0;
    for (const auto& g : twins.native.gauges()) {
        host::Gauge& e = *twins.emulated.find(g->name);
        for (std::size_t area = 1; area <= g->areas.size(); ++area) {
            const MOUSERECT& rect = *g->areas[area - 1];
            if ((rect.flags & (MOUSE_DOWN_REPEAT | MOUSE_LEFTDRAG)) == 0) continue;
            ++held;
            const PIXPOINT at{rect.box.x + rect.box.w / 2, rect.box.y + rect.box.h / 2};
            const std::string where = g->name + " area " + std::to_string(area);
            std::string before = elements(*g);
            twins.native.click(*g, area, 0, 0, at);
            twins.emulated.click(e, area, 0, 0, at);
            ASSERT_EQ(operations(twins.emulated), operations(twins.native)) << where << ": press";
            for (int step = 0; step < 3; ++step) {
                const UINT32 flags = step < 2 ? MOUSE_DOWN_REPEAT : MOUSE_LEFTDRAG;
                const PIXPOINT moved{at.x + step, at.y - 2 * step};
                twins.native.hold(*g, area, flags, moved);
                twins.emulated.hold(e, area, flags, moved);
                const std::string native_ops = operations(twins.native);
                EXPECT_EQ(operations(twins.emulated), native_ops) << where << ": hold " << step;
                for (auto& h : {&twins.native, &twins.emulated})
                    for (const auto& each : h->gauges()) h->evaluate(*each);
                const std::string now = elements(*g);
                EXPECT_EQ(elements(e), now) << where << ": hold " << step;
                if (now != before || !native_ops.empty()) ++changed;
                before = now;
                (void)operations(twins.native);
                (void)operations(twins.emulated);
            }
        }
    }
    EXPECT_GT(held, 0) << "no gauge has an area that repeats or drags";
    EXPECT_GT(changed, 0) << "no hold did anything natively";
}

}  // namespace
