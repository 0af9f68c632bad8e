#include "render_command.h"

#include <fstream>
#include <map>
#include <memory>

#include "errors.h"
#include "render.h"

namespace host {

using json = nlohmann::ordered_json;

void add_render_command(ScenarioRunner& runner, Host& host) {
    // One renderer per gauge, kept across commands so bitmaps are read once.
    auto renderers = std::make_shared<std::map<const Gauge*, std::unique_ptr<GaugeRenderer>>>();
    runner.add_gauge_command("render", [&host, renderers](Gauge& gauge, const json& command) {
        const std::string& path = read_string(command, "path");
        if (path.empty()) throw HostError("field \"path\" must name a file");
        auto& renderer = (*renderers)[&gauge];
        if (!renderer) renderer = std::make_unique<GaugeRenderer>(gauge);
        host.evaluate(gauge);
        const Surface image = renderer->render();
        write_png(image.get(), path);
        return json{{"ok", true}, {"size", json::array({renderer->width(), renderer->height()})}};
    });
}

void apply_state_file(ScenarioRunner& runner, const std::filesystem::path& file) {
    apply_state_file(runner.host().values(), file);
}

void apply_state_file(ValueStore& values, const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) throw HostError("cannot read state file " + name);
    const json state = json::parse(in, nullptr, false);
    if (state.is_discarded()) throw HostError(name + ": not a JSON document");
    if (!state.is_object()) throw HostError(name + ": expected an object {\"tokens\": {...}}");
    for (const auto& [key, value] : state.items())
        if (key != "tokens") throw HostError(name + ": unknown key \"" + key + "\" (expected \"tokens\")");
    if (!state.contains("tokens")) return;
    try {
        set_tokens(values, state["tokens"]);
    } catch (const std::exception& e) {
        throw HostError(name + ": " + e.what());
    }
}

}  // namespace host
