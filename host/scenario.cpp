/*
 * Maps each scenario command name to a handler and answers one JSON line with one JSON reply. The
 * constructor fills commands_ from the COMMANDS table. It wraps each entry so that entries marked
 * on_gauge look up the field "gauge" through read_gauge before their handler gets a Call.
 * add_command and add_gauge_command add or replace entries by name afterwards. handle skips blank
 * and comment lines, parses the line, dispatches on "cmd" and turns any thrown exception into an
 * {"ok":false} reply, and run does this for each input line.
 */
#include "scenario.h"

#include <iostream>
#include <vector>

#include "errors.h"

namespace host {

using json = nlohmann::ordered_json;

namespace {

// What a command is given: the host, the command line, and the gauge it names
// when its table entry asks for one.
struct Call {
    Host& host;
    const json& command;
    Gauge* gauge;
};

json ok() { return json{{"ok", true}}; }

// Every element is checked to be a string before host.load is called, so a list with one
// non-string throws without loading any of the names.
json load(const Call& c) {
    const json& list = read_field(c.command, "gauges");
    if (!list.is_array()) throw HostError("field \"gauges\" must be an array of names");
    std::vector<std::string> names;
    for (const json& n : list) {
        if (!n.is_string()) throw HostError("field \"gauges\" must hold names (strings)");
        names.push_back(n.get<std::string>());
    }
    c.host.load(names);
    return ok();
}

// "area" wins when both it and x/y are given; repeat and drag default to 0.
json click(const Call& c) {
    Gauge& g = *c.gauge;
    const int repeat = read_count(c.command, "repeat", 0);
    const int drag = read_count(c.command, "drag", 0);
    std::optional<std::size_t> area;
    std::optional<PIXPOINT> point;
    if (c.command.contains("area")) {
        area = static_cast<std::size_t>(read_integer(c.command["area"], "field \"area\"", 0, INT32_MAX));
        // Area numbers start at 1: a gauge with 3 areas accepts 1, 2 and 3, while 0 and 4 throw.
        if (*area == 0 || *area > g.areas.size())
            throw HostError("gauge \"" + g.name + "\" has no area " + std::to_string(*area) + " (it has " +
                            std::to_string(g.areas.size()) + ")");
    } else if (c.command.contains("x") || c.command.contains("y")) {
        point = PIXPOINT{read_s32(c.command, "x"), read_s32(c.command, "y")};
        // A point that hits no area replies {"ok":true,"area":null} and clicks nothing.
        area = Host::hit(g, point->x, point->y);
        if (!area) return json{{"ok", true}, {"area", nullptr}};
    } else {
        throw HostError("click needs \"area\" or \"x\" and \"y\"");
    }
    // point is set only for clicks given as coordinates, so an "area" click passes no position.
    c.host.click(g, *area, repeat, drag, point);
    return json{{"ok", true}, {"area", *area}};
}

json get(const Call& c) {
    const json& tokens = read_field(c.command, "tokens");
    if (!tokens.is_array()) throw HostError("field \"tokens\" must be an array of tokens");
    json values = json::object();
    for (const json& t : tokens) {
        // Each token must be an integer from 0 to 0xFFFFFFFF; the reply keys values by hex_string,
        // so a token listed twice gives one key.
        const auto token = static_cast<UINT32>(read_integer(t, "token", 0, 0xFFFFFFFF));
        values[hex_string(token)] = number(c.host.values().get(token));
    }
    return json{{"ok", true}, {"tokens", values}};
}

json vars(const Call& c) {
    json vars = json::object();
    for (const auto& [name, v] : c.host.named().published()) vars[name] = v;
    return json{{"ok", true}, {"vars", vars}};
}

json model(const Call& c) {
    const json& on = read_field(c.command, "on");
    if (!on.is_boolean()) throw HostError("field \"on\" must be true or false");
    c.host.model().enable(on.get<bool>());
    return ok();
}

// One row of the command table; handler is a plain function pointer, so table lambdas must not
// capture.
struct CommandEntry {
    const char* name;
    bool on_gauge;  // the field "gauge" names a loaded gauge, found before the handler runs
    json (*handler)(const Call&);
};

// The protocol's commands.
const CommandEntry COMMANDS[] = {
    {"gauges", false,
     [](const Call& c) {
         return json{{"ok", true}, {"gauges", c.host.available()}};
     }},
    {"load", false, &load},
    {"set", false,
     [](const Call& c) {
         set_tokens(c.host.values(), read_field(c.command, "tokens"));
         return ok();
     }},
    {"service", true,
     [](const Call& c) {
         c.host.service(*c.gauge, read_s32(c.command, "id"));
         return ok();
     }},
    {"frame", false,
     [](const Call& c) {
         const int n = read_count(c.command, "n", 1);
         for (int i = 0; i < n; ++i) c.host.run_frame();
         return ok();
     }},
    {"eval", true,
     [](const Call& c) {
         c.host.evaluate(*c.gauge);
         return json{{"ok", true}, {"elements", evaluation_json(*c.gauge)}};
     }},
    {"click", true, &click},
    {"log", false,
     [](const Call& c) {
         return json{{"ok", true}, {"ops", operations_json(c.host, c.host.take_log())}};
     }},
    {"vars", false, &vars},
    {"info", true, [](const Call& c) { return info_json(*c.gauge); }},
    {"model", false, &model},
    {"get", false, &get},
};

}  // namespace

ScenarioRunner::ScenarioRunner(Host& host) : host_(host) {
    for (const CommandEntry& entry : COMMANDS) {
        // The lambda keeps a reference to the table row; COMMANDS is a namespace-scope array, so
        // the row outlives the runner.
        commands_[entry.name] = [this, &entry](const json& command) {
            Gauge* gauge = entry.on_gauge ? &read_gauge(host_, command) : nullptr;
            return entry.handler(Call{host_, command, gauge});
        };
    }
}

// A name already present, built-in or not, is replaced.
void ScenarioRunner::add_command(const std::string& name, Command command) { commands_[name] = std::move(command); }

void ScenarioRunner::add_gauge_command(const std::string& name, GaugeCommand command) {
    // The gauge is looked up first, so an unknown gauge throws before the command reads its other
    // fields.
    commands_[name] = [this, command = std::move(command)](const json& c) { return command(read_gauge(host_, c), c); };
}

json ScenarioRunner::dispatch(const json& command) {
    if (!command.is_object()) throw HostError("a command must be a JSON object");
    // A missing or non-string "cmd" throws through read_string and becomes an error reply in
    // handle.
    const std::string& name = read_string(command, "cmd");
    const auto it = commands_.find(name);
    if (it == commands_.end()) throw HostError("unknown command \"" + name + "\"");
    return it->second(command);
}

std::optional<json> ScenarioRunner::handle(const std::string& line) {
    // A line that is empty, only blanks, or whose first non-blank is '#' gets no reply at all.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    try {
        const json command = json::parse(line);
        return dispatch(command);
    } catch (const json::parse_error& e) {
        return json{{"ok", false}, {"error", std::string("line is not JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", e.what()}};
    }
}

std::string ScenarioRunner::dump(const json& reply) {
    // Compact output with non-ASCII left as is; invalid UTF-8 is replaced rather than throwing
    // during dump.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void ScenarioRunner::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        // Flushed per reply so a process driving the runner line by line sees each answer at once.
        if (auto reply = handle(line)) out << dump(*reply) << '\n' << std::flush;
    }
}

}  // namespace host
