// State files and presets: {"tokens": {"0x3d": 250, "0x18": "0x1130"},
// "clicks": [{"gauge": "radio_panel", "area": 17, "what": "radio panel on"}]}.
// One reader for the presets of panels/states/, `--state` of render and serve,
// and the scenario command "model" with a preset. Tokens take the value forms
// and checks of the scenario command "set"; "clicks" (optional) are made on
// the gauges' first draw; "what" is a note for the reader.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"
#include "host/model/presets.h"

namespace host {

class ScenarioRunner;

// The checked contents of a state file. Throws HostError naming the file
// (`name`) and the problem. The text is read within STATE_FILE_LIMITS.
model::Preset read_state_text(std::string_view text, const std::string& name);
model::Preset read_state_file(const std::filesystem::path& file);

// Sets the tokens of a state file; nothing is set when it is refused.
void apply_state_file(ValueStore& values, const std::filesystem::path& file);
void apply_state_text(ValueStore& values, std::string_view text, const std::string& name);
// Sets the tokens and queues the clicks for the gauges' first draw.
void apply_state_file(Host& host, const std::filesystem::path& file);
void apply_state_file(ScenarioRunner& runner, const std::filesystem::path& file);

// The folders searched for presets, in order: $VORTANE_STATES, panels/states
// under the working directory, the project's panels/states.
std::vector<std::filesystem::path> preset_folders();
// The file of a preset name (letters, digits, '_' and '-'), or a path ending
// in .json as given. Throws HostError for an unknown or ill-formed name,
// listing the presets there are.
std::filesystem::path preset_file(const std::string& name);
std::vector<std::string> preset_names();
// The preset of that name (or file), read and checked.
model::Preset read_preset(const std::string& name);

}  // namespace host
