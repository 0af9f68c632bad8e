// A preset: the tokens of a phase of flight (cold_and_dark, ready_for_takeoff,
// cruise, approach) and the clicks that set the switches only a gauge keeps.
// Read from a state file by the protocol part (host/protocol/state_file.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "frame/records.h"

namespace host::model {

// A click the crew makes as the panel comes up, for the switches that only a
// gauge keeps and no token holds (a head's power knob, a page switch, the
// radio selected on a tuning head).
struct PanelClick {
    std::string gauge;     // the gauge's name on the panel, e.g. "radio_panel"
    std::size_t area = 0;  // its mouse area, 1-based
};

// Token values, each checked (BCD tokens hold BCD), in file order; and clicks.
struct Preset {
    std::vector<std::pair<UINT32, double>> tokens;
    std::vector<PanelClick> clicks;
};

}  // namespace host::model
