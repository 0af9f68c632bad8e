// The scenario runner: one JSON command a line in, one JSON reply a line out.
// A bad line gets {"ok":false,"error":...} and leaves the host as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "command_fields.h"
#include "host.h"
#include "json_forms.h"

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
    // Adds a command on one loaded gauge: the runner finds the gauge named by
    // the field "gauge" before the command reads its other fields.
    using GaugeCommand = std::function<nlohmann::ordered_json(Gauge&, const nlohmann::ordered_json&)>;
    void add_gauge_command(const std::string& name, GaugeCommand command);

    [[nodiscard]] Host& host() { return host_; }

    // Replies written as the protocol writes them: non-finite numbers as strings.
    static std::string dump(const nlohmann::ordered_json& reply);

private:
    nlohmann::ordered_json dispatch(const nlohmann::ordered_json& command);
    Host& host_;
    std::map<std::string, Command> commands_;
};

}  // namespace host
