// The start of a session of `panelhost render` and `panelhost serve`: the
// panel's gauges (or one gauge) loaded, then the aircraft, set by the same
// scenario lines a script would send ("model", "flight") and a state file.
//
//                  picture (render)                  live (serve)
//   model          on with a preset only             always on
//   preset         given, else cruise unless a       given, else cruise unless a
//                  state file is given               state file or flight is given
//   state file     its tokens over the preset, its clicks at the first frame
//   flight         drawn by render_flight from       played by the model ("flight")
//                  t = 0: no frames before it
//   first frames   two (the first applies each gauge's initial state)
//   a refusal      of the panel: thrown; of the aircraft: thrown (picture),
//                  kept as a note and the panel served as it stands (live)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/protocol/scenario.h"

namespace host {

struct SessionStart {
    enum class Kind { picture, live };
    Kind kind = Kind::picture;
    std::string panel;          // panel file (INI); empty: `gauge` alone
    std::optional<int> window;  // a window the panel must have (checked before any work)
    std::string gauge;
    std::string preset;         // panels/states/NAME.json, or a path ending in .json
    std::string state;          // token state file set over the preset
    std::string flight;         // flight file
};

struct Session {
    std::optional<Panel> panel;  // when started from a panel file
    std::vector<std::string> notes;  // live: what was refused, each "LINE: problem"
};

// Starts the session on `host`, running the aircraft's lines through
// `runner`. Throws HostError (or the panel reader's error) for what the kind
// does not take as a note.
Session start_session(Host& host, ScenarioRunner& runner, const SessionStart& start);

}  // namespace host
