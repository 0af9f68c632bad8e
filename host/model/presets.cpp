/*
 * Reads a preset's state file into a ValueStore plus a list of panel clicks, and finds preset
 * files by name. set_state_file reads the file in bounded chunks and parses it under
 * STATE_FILE_LIMITS. It then checks the top-level keys and validates the tokens against a scratch
 * store and the clicks through read_clicks, all before any value reaches the caller's store.
 * preset_folders gives the search order that both preset_names and preset_file walk, so a preset
 * in an earlier folder hides one of the same name in a later folder.
 */
#include "presets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "errors.h"
#include "command_fields.h"
#include "json_forms.h"

namespace host::model {

using json = nlohmann::ordered_json;

namespace {

// Upper bound on entries in "clicks"; a longer list is refused before any entry is read.
constexpr std::size_t MAX_CLICKS = 64;

// Turns the "clicks" array into PanelClicks in file order, throwing HostError prefixed "clicks[i]"
// at the first bad entry; for example {"gauge": "radio_panel", "area": 3} gives {"radio_panel",
// 3}.
std::vector<PanelClick> read_clicks(const nlohmann::json& list) {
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
        // Only "gauge", "area" and "what" may appear; "what" is accepted only as a string and is
        // never read, so {"what": 5} is refused as an unknown key.
        for (const auto& [key, value] : c.items())
            if (key != "gauge" && key != "area" && (key != "what" || !value.is_string()))
                throw HostError(where + ": unknown key \"" + key + "\" (expected \"gauge\", \"area\", \"what\")");
        const auto& gauge = c["gauge"];
        // A gauge name is 1 to 64 characters of lower-case letters, digits and '_'; "Radio" or ""
        // fails.
        const bool name_ok =
            gauge.is_string() && !gauge.get_ref<const std::string&>().empty() &&
            gauge.get_ref<const std::string&>().size() <= 64 &&
            std::all_of(gauge.get_ref<const std::string&>().begin(), gauge.get_ref<const std::string&>().end(),
                        [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'; });
        if (!name_ok) throw HostError(where + ": \"gauge\" must be a gauge name (lower case letters, digits, '_')");
        // Read with the range 1..1000 for the 1-based mouse area before the cast to size_t.
        const auto area = read_integer(c["area"], where + ": \"area\"", 1, 1000);
        clicks.push_back({gauge.get<std::string>(), static_cast<std::size_t>(area)});
    }
    return clicks;
}

}  // namespace

// Returns the clicks and, only when the whole file is acceptable, sets its tokens in `values`; any
// failure throws HostError beginning with the file's name.
std::vector<PanelClick> set_state_file(const std::filesystem::path& file, ValueStore& values) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read state file " + name);
    // Read no further than the limit, and parse within the limits of every
    // state file the host reads (nesting, values and keys).
    std::string text;
    char piece[65536];
    // read() fails on the last, partial chunk but still sets gcount, so the gcount test keeps that
    // tail; the loop ends once a read yields nothing.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so at most one 64 KiB chunk beyond the limit is held before
        // the file is refused.
        if (text.size() > STATE_FILE_LIMITS.max_bytes)
            throw HostError(name + ": longer than the limit of " + std::to_string(STATE_FILE_LIMITS.max_bytes) +
                            " bytes for a state file");
    }
    nlohmann::json state;
    try {
        state = parse_input(text, STATE_FILE_LIMITS);
    } catch (const nlohmann::json::exception&) {
        throw HostError(name + ": not a JSON document");
    } catch (const HostError& e) {
        throw HostError(name + ": " + e.what());
    }
    if (!state.is_object() || !state.contains("tokens")) throw HostError(name + ": expected an object {\"tokens\": {...}}");
    // Only "tokens" and "clicks" are allowed at the top level; "clicks" is optional.
    for (const auto& [key, value] : state.items())
        if (key != "tokens" && key != "clicks")
            throw HostError(name + ": unknown key \"" + key + "\" (expected \"tokens\" and \"clicks\")");
    std::vector<PanelClick> clicks;
    try {
        // The first pass writes into a throwaway store, so if set_tokens or read_clicks throws,
        // `values` has not yet been touched and a bad file changes nothing.
        set_tokens(*std::make_unique<ValueStore>(), state["tokens"]);  // every value checked before any is set
        if (state.contains("clicks")) clicks = read_clicks(state["clicks"]);
    } catch (const std::exception& e) {
        throw HostError(name + ": " + e.what());
    }
    // Second pass over the same tokens, now into the caller's store, reached only after every
    // check above has passed.
    set_tokens(values, state["tokens"]);
    return clicks;
}

std::vector<std::filesystem::path> preset_folders() {
    std::vector<std::filesystem::path> folders;
    // Search order: the VORTANE_STATES folder when the variable is set and not empty, then
    // panels/states relative to the working directory, then the build's VORTANE_STATES_DIR when it
    // was defined.
    if (const char* env = std::getenv("VORTANE_STATES"); env != nullptr && *env != '\0') folders.emplace_back(env);
    folders.emplace_back("panels/states");
#ifdef VORTANE_STATES_DIR
    folders.emplace_back(VORTANE_STATES_DIR);
#endif
    return folders;
}

std::vector<std::string> preset_names() {
    std::set<std::string> names;
    for (const auto& folder : preset_folders()) {
        std::error_code ec;
        // The error_code form leaves a missing or unreadable folder with no entries instead of
        // throwing; the std::set merges names found in several folders and sorts them.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

std::filesystem::path preset_file(const std::string& name) {
    // A name ending in ".json" with at least one character before it is taken as a file path and
    // returned as is, without searching the folders.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return name;
    // Other names must be 1 to 64 letters, digits, '_' or '-', so no path separator or ".."
    // reaches the folder join below; a malformed name goes straight to the error.
    const bool well_formed = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (well_formed)
        for (const auto& folder : preset_folders()) {
            std::error_code ec;
            const auto file = folder / (name + ".json");
            // The first folder holding NAME.json as a regular file wins.
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    std::string known;
    // The error lists every known preset, comma-separated, or says none were found.
    for (const auto& n : preset_names()) known += (known.empty() ? "" : ", ") + n;
    throw HostError("unknown preset \"" + name + "\" (presets: " + (known.empty() ? "none found" : known) + ")");
}

}  // namespace host::model
