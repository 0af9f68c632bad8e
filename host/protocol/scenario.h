// The scenario runner: one JSON command a line in, one JSON reply a line out.
// A bad line gets {"ok":false,"error":...} and leaves the host as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/protocol/command_fields.h"
#include "host/protocol/commands.h"
#include "host/protocol/json_forms.h"

namespace host {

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

    // Offers the commands flagged DRAWS (drawing is the render part's).
    void offer_drawing(std::unique_ptr<GaugeDrawing> drawing) { drawing_ = std::move(drawing); }
    // Offers the live panel's commands (LIVE_ONLY, and "log" of what it kept)
    // and takes the lines as coming over HTTP; nullptr ends that.
    void attach_live(LiveSession* live) { live_ = live; }
    // Whether this session runs the command of that name (the table's flags).
    [[nodiscard]] bool offers(std::string_view name) const;

    // Adds a command beside the table's (a test's own, say); it takes the
    // place of a table command of the same name.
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
    std::unique_ptr<GaugeDrawing> drawing_;
    LiveSession* live_ = nullptr;
    RequestRules rules_;
    std::map<std::string, Command, std::less<>> extra_;
};

}  // namespace host
