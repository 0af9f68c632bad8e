/*
 * Reads state files, which are a JSON object of "tokens" and "clicks", and finds presets by name.
 * A file is read in pieces and refused once past STATE_FILE_LIMITS. Every key is checked, and each
 * error is rethrown as a HostError that starts with the file's name. The apply functions set only
 * the tokens into a ValueStore, or hand the whole preset, clicks included, to the host's model. A
 * preset name is looked up as NAME.json in each of preset_folders() in order, and the first
 * regular file found wins.
 */
#include "host/protocol/state_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "host/base/errors.h"
#include "host/base/json_input.h"
#include "host/base/paths.h"
#include "host/base/text.h"
#include "host/protocol/command_fields.h"
#include "host/protocol/scenario.h"

namespace host {

using model::PanelClick;

namespace {

// No more than this many clicks are accepted from one file.
constexpr std::size_t MAX_CLICKS = 64;

std::vector<PanelClick> read_clicks(const nlohmann::json& list) {
    // Each entry needs "gauge" and "area"; "what" may also appear.
    if (!list.is_array()) throw HostError("\"clicks\" must be a list of {\"gauge\": NAME, \"area\": N}");
    if (list.size() > MAX_CLICKS)
        throw HostError("\"clicks\" has " + std::to_string(list.size()) + " entries, beyond the limit of " +
                        std::to_string(MAX_CLICKS));
    std::vector<PanelClick> clicks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "clicks[" + std::to_string(i) + "]";
        const auto& c = list[i];
        if (!c.is_object() || !c.contains("gauge") || !c.contains("area"))
            throw HostError(where + ": expected {\"gauge\": NAME, \"area\": N}");
        // A "what" that is not a string is reported as an unknown key.
        for (const auto& [key, value] : c.items())
            if (key != "gauge" && key != "area" && (key != "what" || !value.is_string()))
                throw HostError(where + ": unknown key \"" + key + "\" (expected \"gauge\", \"area\", \"what\")");
        const auto& gauge = c["gauge"];
        // The gauge name must have 1 to 64 characters, each a lower case letter, a digit or '_'.
        const bool name_ok =
            gauge.is_string() && !gauge.get_ref<const std::string&>().empty() &&
            gauge.get_ref<const std::string&>().size() <= 64 &&
            std::all_of(gauge.get_ref<const std::string&>().begin(), gauge.get_ref<const std::string&>().end(),
                        [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'; });
        if (!name_ok) throw HostError(where + ": \"gauge\" must be a gauge name (lower case letters, digits, '_')");
        const auto area = read_integer(c["area"], where + ": \"area\"", 1, 1000);
        // The area has passed read_integer with the bounds 1 and 1000, so the cast to size_t has
        // no negative value to meet.
        clicks.push_back({gauge.get<std::string>(), static_cast<std::size_t>(area)});
    }
    return clicks;
}

}  // namespace

// Maps parse failures to a HostError naming the file. A missing "tokens" or "clicks" leaves that
// field of the preset as default constructed.
model::Preset read_state_text(std::string_view text, const std::string& name) {
    nlohmann::json state;
    try {
        state = parse_input(text, STATE_FILE_LIMITS);
    } catch (const nlohmann::json::parse_error&) {
        throw HostError(name + ": not a JSON document");
    } catch (const nlohmann::json::out_of_range& e) {  // a number too large for a double
        throw HostError(name + ": not a JSON document: " + e.what());
    } catch (const HostError& e) {
        throw HostError(name + ": " + e.what());
    }
    if (!state.is_object()) throw HostError(name + ": expected an object {\"tokens\": {...}}");
    for (const auto& [key, value] : state.items())
        if (key != "tokens" && key != "clicks")
            throw HostError(name + ": unknown key " + in_quotes(key) + " (expected \"tokens\" and \"clicks\")");
    model::Preset preset;
    try {
        if (state.contains("tokens")) preset.tokens = read_tokens(state["tokens"]);
        if (state.contains("clicks")) preset.clicks = read_clicks(state["clicks"]);
    } catch (const std::exception& e) {
        throw HostError(name + ": " + e.what());
    }
    return preset;
}

model::Preset read_state_file(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read state file " + name);
    // Read in pieces, and no further than the limit: a longer file is refused.
    std::string text;
    char piece[65536];
    // The last, short read fails but still has a gcount above zero, so its bytes are appended; the
    // read after it has gcount 0 and ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        // Checked after each piece, so reading stops once the limit is passed.
        if (text.size() > STATE_FILE_LIMITS.max_bytes)
            throw HostError(name + ": longer than the limit of " + std::to_string(STATE_FILE_LIMITS.max_bytes) +
                            " bytes for a state file");
    }
    return read_state_text(text, name);
}

void apply_state_text(ValueStore& values, std::string_view text, const std::string& name) {
    // The whole text is read and checked before the first set, so a refused file changes no value.
    // Clicks are dropped here.
    for (const auto& [token, value] : read_state_text(text, name).tokens) values.set(token, value);
}

void apply_state_file(ValueStore& values, const std::filesystem::path& file) {
    for (const auto& [token, value] : read_state_file(file).tokens) values.set(token, value);
}

void apply_state_file(Host& host, const std::filesystem::path& file) {
    // The clicks as well as the tokens reach the model, which sets them against the host's values.
    host.model().load_state(read_state_file(file), host.values());
}

void apply_state_file(ScenarioRunner& runner, const std::filesystem::path& file) { apply_state_file(runner.host(), file); }

model::Preset read_preset(const std::string& name) { return read_state_file(preset_file(name)); }

std::vector<std::filesystem::path> preset_folders() {
    std::vector<std::filesystem::path> folders;
    // The folder named by the variable is searched first, and only when the variable is set and
    // not empty.
    if (const char* env = std::getenv("VORTANE_STATES"); env != nullptr && *env != '\0') folders.emplace_back(env);
    folders.emplace_back("panels/states");
    // With no data folder, the list has only the first one or two entries.
    if (const auto data = data_dir(); !data.empty()) folders.push_back(data / "panels" / "states");
    return folders;
}

std::vector<std::string> preset_names() {
    // A std::set drops names found in more than one folder and sorts them.
    std::set<std::string> names;
    for (const auto& folder : preset_folders()) {
        std::error_code ec;
        // A folder that is missing or unreadable sets ec, and the loop then has no entries for it.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

std::filesystem::path preset_file(const std::string& name) {
    // "a.json" is taken as a path as given. ".json" alone has only 5 characters, so it goes on to
    // the name check, where '.' fails it.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return name;
    // With no '/' or '.', NAME.json is always a file directly inside one of the folders.
    const bool well_formed = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (well_formed)
        for (const auto& folder : preset_folders()) {
            std::error_code ec;
            const auto file = folder / (name + ".json");
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    // An ill-formed name skips the search and gets the same error, which lists the known presets.
    std::string known;
    for (const auto& n : preset_names()) known += (known.empty() ? "" : ", ") + n;
    throw HostError("unknown preset \"" + name + "\" (presets: " + (known.empty() ? "none found" : known) + ")");
}

}  // namespace host
