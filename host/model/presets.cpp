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

void set_state_file(const std::filesystem::path& file, ValueStore& values) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read state file " + name);
    // Read no further than the limit, and parse within the limits of every
    // state file the host reads (nesting, values and keys).
    std::string text;
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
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
    for (const auto& [key, value] : state.items())
        if (key != "tokens") throw HostError(name + ": unknown key \"" + key + "\" (expected \"tokens\")");
    try {
        set_tokens(*std::make_unique<ValueStore>(), state["tokens"]);  // every value checked before any is set
    } catch (const std::exception& e) {
        throw HostError(name + ": " + e.what());
    }
    set_tokens(values, state["tokens"]);
}

std::vector<std::filesystem::path> preset_folders() {
    std::vector<std::filesystem::path> folders;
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
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

std::filesystem::path preset_file(const std::string& name) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return name;
    const bool well_formed = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (well_formed)
        for (const auto& folder : preset_folders()) {
            std::error_code ec;
            const auto file = folder / (name + ".json");
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    std::string known;
    for (const auto& n : preset_names()) known += (known.empty() ? "" : ", ") + n;
    throw HostError("unknown preset \"" + name + "\" (presets: " + (known.empty() ? "none found" : known) + ")");
}

}  // namespace host::model
