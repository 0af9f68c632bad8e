// JSON the host reads: scenario lines, state and preset files, parsed with
// bounds on size, depth and count.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace host {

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

}  // namespace host
