// The scenario runner: one JSON command a line in, one JSON reply a line out.
// A bad line gets {"ok":false,"error":...} and leaves the host as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "host.h"

namespace host {

class ScenarioRunner {
public:
    explicit ScenarioRunner(Host& host);

    // The reply to one line, or nothing for a blank or comment line.
    std::optional<nlohmann::ordered_json> handle(const std::string& line);
    // Reads every line of `in`, writing each reply as one flushed line to `out`.
    void run(std::istream& in, std::ostream& out);

    // Adds a command (for example rendering) beside the protocol's own.
    using Command = std::function<nlohmann::ordered_json(const nlohmann::ordered_json&)>;
    void add_command(const std::string& name, Command command);

    // Replies written as the protocol writes them: non-finite numbers as strings.
    static std::string dump(const nlohmann::ordered_json& reply);

private:
    nlohmann::ordered_json dispatch(const nlohmann::ordered_json& command);
    Host& host_;
    std::map<std::string, Command> commands_;
};

// Field readers shared by the commands; each throws HostError naming the field.
UINT32 read_u32(const nlohmann::ordered_json& command, const char* field);
SINT32 read_s32(const nlohmann::ordered_json& command, const char* field);
double read_number(const nlohmann::ordered_json& value, const std::string& what);
const std::string& read_string(const nlohmann::ordered_json& command, const char* field);
Gauge& read_gauge(Host& host, const nlohmann::ordered_json& command);

// JSON forms of values as the protocol writes them.
std::string hex_string(std::uint64_t v);
nlohmann::ordered_json number(double v);

}  // namespace host
