// JSON forms of what the scenario runner replies: values, operations, element
// states ("eval") and gauge records ("info"), as the protocol writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace host {

// ---- JSON the host reads ---------------------------------------------------------
// Scenario lines and state files are parsed into nlohmann::json (keys kept
// sorted, so an object of n keys parses in n log n), after a bound on the size
// of the text; while parsing, the nesting depth and the number of values and
// keys are bounded, so one line or file can cause only bounded work and memory.
struct InputLimits {
    const char* what;        // "line", "state file": names the input in messages
    std::size_t max_bytes;   // the text's length
    std::size_t max_depth;   // arrays and objects inside one another
    std::size_t max_values;  // values and keys together
};
inline constexpr InputLimits SCENARIO_LINE_LIMITS{"line", std::size_t{1} << 20, 32, 65536};
inline constexpr InputLimits STATE_FILE_LIMITS{"state file", std::size_t{16} << 20, 32, 1000000};

// The JSON document `text`. Throws HostError naming the limit a text goes
// beyond, and nlohmann::json::parse_error for text that is not JSON.
nlohmann::json parse_input(std::string_view text, const InputLimits& limits);

// At most `max_bytes` of `text` (not cutting a UTF-8 character), with "..."
// when shortened: what error messages quote of what they were given.
std::string excerpt(std::string_view text, std::size_t max_bytes = 64);
// `text` in double quotes as an error message quotes a name: control
// characters (NUL included) escaped as \uXXXX, long text shortened.
std::string in_quotes(std::string_view text, std::size_t max_bytes = 64);

// "0x..." in lower-case hexadecimal.
std::string hex_string(std::uint64_t v);
// A number, or "nan", "inf", "-inf" for one that is not finite.
nlohmann::ordered_json number(double v);

// The recorded operations, each with the name of the gauge that made it.
nlohmann::ordered_json operations_json(const Host& host, const std::vector<Operation>& ops);
// Each element's results and flags as the last evaluation left them.
nlohmann::ordered_json evaluation_json(const Gauge& gauge);
// The reply to "info": the module's linkage, gauge header, element records and areas.
nlohmann::ordered_json info_json(const Gauge& gauge);

}  // namespace host
