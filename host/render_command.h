// Rendering from the command line and from scenarios: the scenario command
// "render" and the token state file of `panelhost render --state`.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host.h"
#include "render.h"
#include "scenario.h"

namespace host {

// Adds {"cmd":"render","gauge":"NAME","path":"out.png"}: evaluates the loaded
// gauge, draws it at its own size over black, writes the PNG and replies
// {"ok":true,"size":[w,h],"narrowed":[{"i":7,"factor":0.93}]}: the string
// elements whose text was narrowed to fit its box, an empty list when none.
void add_render_command(ScenarioRunner& runner, Host& host);

// The narrowed string elements of the renderer's last drawing, as the render
// reply lists them: [{"i": element index, "factor": drawn / natural width}].
nlohmann::ordered_json narrowed_json(const GaugeRenderer& renderer);

// Sets the tokens of a state file, {"tokens": {"0x3d": 250, "0x18": "0x1130"}},
// with the value forms and checks of the scenario command "set" (set_tokens). Throws
// HostError naming the file and the problem; nothing is set then. The file is
// read within STATE_FILE_LIMITS (size, nesting, values).
void apply_state_file(ValueStore& values, const std::filesystem::path& file);
// The same for the text of a state file; `name` names it in messages.
void apply_state_text(ValueStore& values, std::string_view text, const std::string& name);
void apply_state_file(ScenarioRunner& runner, const std::filesystem::path& file);

}  // namespace host
