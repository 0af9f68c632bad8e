/*
 * Registers a "render" scenario command that evaluates a gauge, draws it, writes a PNG and reports
 * its size and narrowed texts, and loads token state from JSON files into a value store. Renderers
 * are kept in a map owned through a shared_ptr that the command's lambda holds, keyed by gauge
 * address. A state file is read up to a byte limit, then apply_state_text parses it, accepts only
 * the key "tokens", and prefixes every error with the file's name.
 */
#include "render_command.h"

#include <fstream>
#include <map>
#include <memory>

#include "errors.h"
#include "json_forms.h"
#include "render.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;

// One {"i", "factor"} object for each narrowed record, in the renderer's order.
json narrowed_json(const GaugeRenderer& renderer) {
    json list = json::array();
    for (const Narrowed& n : renderer.narrowed()) list.push_back({{"i", n.index}, {"factor", n.factor}});
    return list;
}

void add_render_command(ScenarioRunner& runner, Host& host) {
    // One renderer per gauge, kept across commands so bitmaps are read once.
    auto renderers = std::make_shared<std::map<const Gauge*, std::unique_ptr<GaugeRenderer>>>();
    runner.add_gauge_command("render", [&host, renderers](Gauge& gauge, const input& command) {
        const std::string& path = read_string(command, "path");
        if (path.empty()) throw HostError("field \"path\" must name a file");
        // A file name ends at a NUL: a path holding one would write another file than it names.
        if (path.find('\0') != std::string::npos)
            throw HostError("field \"path\" holds a NUL character: " + in_quotes(path, 256));
        // operator[] inserts an empty entry on first use, which the next line fills.
        auto& renderer = (*renderers)[&gauge];
        if (!renderer) renderer = std::make_unique<GaugeRenderer>(gauge);
        // Evaluated before drawing so the image shows the gauge's current values.
        host.evaluate(gauge);
        const Surface image = renderer->render();
        write_png(image.get(), path);
        return json{{"ok", true},
                    {"size", json::array({renderer->width(), renderer->height()})},
                    {"narrowed", narrowed_json(*renderer)}};
    });
}

void apply_state_file(ScenarioRunner& runner, const std::filesystem::path& file) {
    apply_state_file(runner.host().values(), file);
}

void apply_state_file(ValueStore& values, const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read state file " + name);
    // Read in pieces, and no further than the limit: a longer file is refused.
    std::string text;
    char piece[65536];
    // The final partial read fails but leaves gcount above zero, so its bytes are still appended;
    // the loop ends only once nothing more was read.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        // Checked after each piece, so at most one piece past the limit is ever held.
        if (text.size() > STATE_FILE_LIMITS.max_bytes)
            throw HostError(name + ": longer than the limit of " + std::to_string(STATE_FILE_LIMITS.max_bytes) +
                            " bytes for a state file");
    }
    apply_state_text(values, text, name);
}

void apply_state_text(ValueStore& values, std::string_view text, const std::string& name) {
    input state;
    try {
        state = parse_input(text, STATE_FILE_LIMITS);
    } catch (const input::parse_error&) {
        throw HostError(name + ": not a JSON document");
    } catch (const input::out_of_range& e) {  // a number too large for a double
        throw HostError(name + ": not a JSON document: " + e.what());
    } catch (const HostError& e) {
        throw HostError(name + ": " + e.what());
    }
    // An empty object is accepted and changes nothing.
    if (!state.is_object()) throw HostError(name + ": expected an object {\"tokens\": {...}}");
    for (const auto& [key, value] : state.items())
        if (key != "tokens") throw HostError(name + ": unknown key " + in_quotes(key) + " (expected \"tokens\")");
    if (!state.contains("tokens")) return;
    try {
        set_tokens(values, state["tokens"]);
    } catch (const std::exception& e) {
        throw HostError(name + ": " + e.what());
    }
}

}  // namespace host
