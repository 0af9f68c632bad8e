// JSON forms of what the scenario runner replies: values, operations, element
// states ("eval") and gauge records ("info"), as the protocol writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/json_input.h"
#include "host/base/text.h"
#include "host/core/host.h"

namespace host {

// A number, or "nan", "inf", "-inf" for one that is not finite.
nlohmann::ordered_json number(double v);

// A colour 0xRRGGBB as "#rrggbb".
std::string colour_text(UINT32 rgb);
// The name of a mouse area's cursor, as "info" and the live panel's layout give it.
const char* cursor_name(SINT32 cursor);

// The recorded operations, each with the name of the gauge that made it.
nlohmann::ordered_json operations_json(const Host& host, const std::vector<Operation>& ops);
// Each element's results and flags as the last evaluation left them.
nlohmann::ordered_json evaluation_json(const Gauge& gauge);
// The reply to "info": the module's linkage, gauge header, element records and areas.
nlohmann::ordered_json info_json(const Gauge& gauge);

}  // namespace host
