// Presets: state files of panels/states/ naming the aircraft's tokens for a
// phase of flight (cold_and_dark, ready_for_takeoff, cruise, approach).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "records.h"
#include "values.h"

namespace host::model {

// A click the crew makes as the panel comes up, for the switches that only a
// gauge keeps and no token holds (a head's power knob, a page switch, the
// radio selected on a tuning head).
struct PanelClick {
    std::string gauge;     // the gauge's name on the panel, e.g. "radio_panel"
    std::size_t area = 0;  // its mouse area, 1-based
};

// Sets the tokens of a state file {"tokens": {"0x3d": 250, "0x18": "0x1030", ...}}
// with the value forms and checks of the scenario command "set", and returns
// its clicks: an optional list "clicks": [{"gauge": "radio_panel", "area": 17,
// "what": "radio panel on"}, ...] ("what" is a note for the reader). Throws
// HostError naming the file and the problem; nothing is set then.
std::vector<PanelClick> set_state_file(const std::filesystem::path& file, ValueStore& values);

// The folders searched for presets, in order: $VORTANE_STATES, panels/states
// under the working directory, the project's panels/states.
std::vector<std::filesystem::path> preset_folders();
// The file of a preset name (letters, digits, '_' and '-'), or a path ending
// in .json as given. Throws HostError for an unknown or ill-formed name,
// listing the presets there are.
std::filesystem::path preset_file(const std::string& name);
std::vector<std::string> preset_names();

}  // namespace host::model
