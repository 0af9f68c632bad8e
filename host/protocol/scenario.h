// The scenario runner: one JSON command a line in, one JSON reply a line out.
// A bad line gets {"ok":false,"error":...} and leaves the host as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/protocol/command_fields.h"
#include "host/core/host.h"
#include "host/protocol/json_forms.h"

namespace host {

// The work one command may ask for: counts beyond these are refused with an
// error naming the limit (the host's memory is bounded by its operation log's
// own limit, Host::DEFAULT_LOG_LIMIT).
struct CommandLimits {
    int frames = 10000;   // "frame" "n"
    int repeats = 10000;  // "click" "repeat"
    int drags = 10000;    // "click" "drag"
};

// What one request may do, where the runner serves requests of others (the
// live server): set before a request's lines run, spent as they run.
struct RequestRules {
    long frame_limit = -1;  // frames the request may run in all; -1: no limit but CommandLimits
    long frames_run = 0;    // frames it ran so far
    // Flights are read and recordings written only as regular files, opened
    // without following links (a device or pipe never blocks the host), and
    // a recording never replaces a file.
    bool regular_files_only = false;
};

// The reply written when a line ran out of memory: a fixed text, written
// without allocating, so the run goes on with the next line.
inline constexpr char OUT_OF_MEMORY_REPLY[] = R"({"ok":false,"error":"out of memory: the command was not completed"})";

class ScenarioRunner {
public:
    explicit ScenarioRunner(Host& host, CommandLimits limits = {});

    // The reply to one line, or nothing for a blank or comment line. A line
    // longer than SCENARIO_LINE_LIMITS allows, or nesting, keys or values
    // beyond them, gets an error naming the limit.
    std::optional<nlohmann::ordered_json> handle(const std::string& line);
    // Reads every line of `in`, writing each reply as one flushed line to `out`.
    // A line that runs out of memory gets OUT_OF_MEMORY_REPLY; the next line
    // runs as usual. A line beyond the length limit is not kept in memory.
    void run(std::istream& in, std::ostream& out);

    // Adds a command (for example rendering) beside the protocol's own.
    using Command = std::function<nlohmann::ordered_json(const nlohmann::json&)>;
    void add_command(const std::string& name, Command command);
    // Adds a command on one loaded gauge: the runner finds the gauge named by
    // the field "gauge" before the command reads its other fields.
    using GaugeCommand = std::function<nlohmann::ordered_json(Gauge&, const nlohmann::json&)>;
    void add_gauge_command(const std::string& name, GaugeCommand command);

    [[nodiscard]] Host& host() { return host_; }
    [[nodiscard]] const CommandLimits& limits() const { return limits_; }
    // The rules of the request being run (none outside the live server).
    void set_request_rules(RequestRules rules) { rules_ = rules; }
    [[nodiscard]] const RequestRules& request_rules() const { return rules_; }

    // Replies written as the protocol writes them: non-finite numbers as strings.
    static std::string dump(const nlohmann::ordered_json& reply);

private:
    nlohmann::ordered_json dispatch(const nlohmann::json& command);
    Host& host_;
    CommandLimits limits_;
    RequestRules rules_;
    std::map<std::string, Command> commands_;
};

}  // namespace host
