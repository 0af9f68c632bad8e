// The scenario runner fed arbitrary lines over every gauge: commands, clicks
// with repeats and drags, frames, "set" with any values, and "render", which
// here draws to memory. Counts are bounded lower than a user's so each input
// runs quickly; the gauges stay loaded across inputs, as in a long session.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "host/render/render.h"
#include "host/protocol/scenario.h"

namespace {

host::ScenarioRunner& runner() {
    static host::ScenarioRunner* r = [] {
        host::Host& h = fuzzing::panel_host();
        static host::ScenarioRunner made(h, host::CommandLimits{8, 32, 32});
        // "render" draws the gauge without writing a file; one renderer per
        // gauge, kept, so bitmaps are read once.
        made.add_gauge_command("render", [&h](host::Gauge& gauge, const nlohmann::json&) {
            static std::map<const host::Gauge*, std::unique_ptr<host::GaugeRenderer>> renderers;
            auto& renderer = renderers[&gauge];
            if (!renderer) renderer = std::make_unique<host::GaugeRenderer>(gauge);
            h.evaluate(gauge);
            const host::Surface image = renderer->render();
            return nlohmann::ordered_json{{"ok", true}, {"size", {renderer->width(), renderer->height()}}};
        });
        return &made;
    }();
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::ScenarioRunner& r = runner();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    r.run(in, out);
    // Every reply is one JSON line.
    std::istringstream replies(out.str());
    for (std::string line; std::getline(replies, line);)
        if (nlohmann::json::parse(line, nullptr, false).is_discarded()) __builtin_trap();
    r.host().clear_log();
    return 0;
}
