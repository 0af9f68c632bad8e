#include "presets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "errors.h"
#include "scenario.h"
#include "values.h"

namespace host::model {

using json = nlohmann::ordered_json;

namespace {
UINT32 token_of(const std::string& key, const std::string& where) {
    if (key.rfind("0x", 0) != 0 || key.size() < 3 || key.size() > 10)
        throw HostError(where + "token \"" + key + "\" is not a \"0x...\" token");
    std::size_t used = 0;
    unsigned long t = 0;
    try {
        t = std::stoul(key.substr(2), &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != key.size() - 2) throw HostError(where + "token \"" + key + "\" is not a \"0x...\" token");
    return static_cast<UINT32>(t);
}
}  // namespace

TokenValues read_state_file(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) throw HostError("cannot read state file " + name);
    const json state = json::parse(in, nullptr, false);
    if (state.is_discarded()) throw HostError(name + ": not a JSON document");
    if (!state.is_object() || !state.contains("tokens") || !state["tokens"].is_object())
        throw HostError(name + ": expected an object {\"tokens\": {...}}");
    for (const auto& [key, value] : state.items())
        if (key != "tokens" && key != "comment") throw HostError(name + ": unknown key \"" + key + "\"");
    TokenValues values;
    for (const auto& [key, value] : state["tokens"].items()) {
        const UINT32 token = token_of(key, name + ": ");
        const double v = read_number(value, name + ": value of token " + key);
        if (is_bcd_token(token) && !ValueStore::valid_bcd(v))
            throw HostError(name + ": token " + key + " takes a 32-bit BCD integer (0 to 0xffffffff)");
        values.emplace_back(token, v);
    }
    return values;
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
