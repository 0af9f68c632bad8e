#include "host/base/json_input.h"

#include <string>

#include "host/base/errors.h"

namespace host {

nlohmann::json parse_input(std::string_view text, const InputLimits& limits) {
    using input = nlohmann::json;
    const auto beyond = [&](const std::string& what, std::size_t limit) {
        return HostError(std::string(limits.what) + " has " + what + " beyond the limit of " + std::to_string(limit));
    };
    if (text.size() > limits.max_bytes)
        throw HostError(std::string(limits.what) + " is " + std::to_string(text.size()) +
                        " bytes long, beyond the limit of " + std::to_string(limits.max_bytes));
    std::size_t values = 0;
    // Called before each container is built and after each key and value: a
    // bound is refused at the point it is passed, with what was built so far freed.
    const input::parser_callback_t check = [&](int depth, input::parse_event_t event, input&) {
        switch (event) {
            case input::parse_event_t::object_start:
            case input::parse_event_t::array_start:
                if (static_cast<std::size_t>(depth) >= limits.max_depth)
                    throw beyond("arrays or objects nested", limits.max_depth);
                [[fallthrough]];
            case input::parse_event_t::key:
            case input::parse_event_t::value:
                if (++values > limits.max_values) throw beyond("values and keys", limits.max_values);
                break;
            default:
                break;
        }
        return true;
    };
    return input::parse(text.begin(), text.end(), check);
}

}  // namespace host
