// Rendering from the command line and from scenarios: the scenario command
// "render" and the token state file of `panelhost render --state`.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/render/render.h"
#include "host/protocol/scenario.h"
#include "host/protocol/state_file.h"

namespace host {

// Offers {"cmd":"render","gauge":"NAME","path":"out.png"}: evaluates the loaded
// gauge, draws it at its own size over black, writes the PNG and replies
// {"ok":true,"size":[w,h],"narrowed":[{"i":7,"factor":0.93}]}: the string
// elements whose text was narrowed to fit its box, an empty list when none.
void add_render_command(ScenarioRunner& runner);

// The narrowed string elements of the renderer's last drawing, as the render
// reply lists them: [{"i": element index, "factor": drawn / natural width}].
nlohmann::ordered_json narrowed_json(const GaugeRenderer& renderer);

}  // namespace host
