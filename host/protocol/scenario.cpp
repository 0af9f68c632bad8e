#include "host/protocol/scenario.h"

#include <iostream>
#include <new>
#include <unordered_set>
#include <vector>

#include "host/base/errors.h"
#include "host/protocol/model_commands.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;

namespace {

// What a command is given: the host, the command line, and the gauge it names
// when its table entry asks for one.
struct Call {
    Host& host;
    const input& command;
    Gauge* gauge;
    const CommandLimits& limits;
    RequestRules& rules;
};

json ok() { return json{{"ok", true}}; }

json load(const Call& c) {
    const input& list = read_field(c.command, "gauges");
    if (!list.is_array()) throw HostError("field \"gauges\" must be an array of names");
    std::vector<std::string> names;
    for (const input& n : list) {
        if (!n.is_string()) throw HostError("field \"gauges\" must hold names (strings)");
        names.push_back(n.get<std::string>());
    }
    c.host.load(names);
    return ok();
}

json click(const Call& c) {
    Gauge& g = *c.gauge;
    const int repeat = read_count(c.command, "repeat", 0, c.limits.repeats, "repeats a click");
    const int drag = read_count(c.command, "drag", 0, c.limits.drags, "drag calls a click");
    std::optional<std::size_t> area;
    std::optional<PIXPOINT> point;
    if (c.command.contains("area")) {
        area = static_cast<std::size_t>(read_integer(c.command["area"], "field \"area\"", 0, INT32_MAX));
        if (*area == 0 || *area > g.areas.size())
            throw HostError("gauge \"" + g.name + "\" has no area " + std::to_string(*area) + " (it has " +
                            std::to_string(g.areas.size()) + ")");
    } else if (c.command.contains("x") || c.command.contains("y")) {
        point = PIXPOINT{read_s32(c.command, "x"), read_s32(c.command, "y")};
        area = Host::hit(g, point->x, point->y);
        if (!area) return json{{"ok", true}, {"area", nullptr}};
    } else {
        throw HostError("click needs \"area\" or \"x\" and \"y\"");
    }
    c.host.click(g, *area, repeat, drag, point);
    return json{{"ok", true}, {"area", *area}};
}

json get(const Call& c) {
    const input& tokens = read_field(c.command, "tokens");
    if (!tokens.is_array()) throw HostError("field \"tokens\" must be an array of tokens");
    // The reply lists each token once, in the order first asked, appended
    // without the ordered object's search by key (a line may ask for many).
    json values = json::object();
    auto& entries = static_cast<json::object_t::Container&>(values.get_ref<json::object_t&>());
    std::unordered_set<UINT32> listed;
    for (const input& t : tokens) {
        const auto token = static_cast<UINT32>(read_integer(t, "token", 0, 0xFFFFFFFF));
        if (listed.insert(token).second) entries.emplace_back(hex_string(token), number(c.host.values().get(token)));
    }
    return json{{"ok", true}, {"tokens", values}};
}

json vars(const Call& c) {
    json vars = json::object();
    for (const auto& [name, v] : c.host.named().published()) vars[name] = v;
    return json{{"ok", true}, {"vars", vars}};
}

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
         const int n = read_count(c.command, "n", 1, c.limits.frames, "frames a command");
         RequestRules& r = c.rules;
         // The count as read above is what is spent, frame by frame.
         if (r.frame_limit >= 0 && r.frames_run + n > r.frame_limit)
             throw HostError(std::to_string(n) + " frames would run beyond the limit of " +
                             std::to_string(r.frame_limit) + " a request (" + std::to_string(r.frames_run) +
                             " run so far): send them in more requests");
         for (int i = 0; i < n; ++i) {
             if (r.frame_limit >= 0 && r.frames_run >= r.frame_limit) break;
             ++r.frames_run;
             c.host.run_frame();
         }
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
         std::size_t dropped = 0;
         const std::vector<Operation> ops = c.host.take_log(&dropped);
         json reply{{"ok", true}};
         if (dropped > 0) reply["dropped"] = dropped;  // the oldest operations, past the log's limit
         reply["ops"] = operations_json(c.host, ops);
         return reply;
     }},
    {"vars", false, &vars},
    {"info", true, [](const Call& c) { return info_json(*c.gauge); }},
    {"get", false, &get},
};

}  // namespace

ScenarioRunner::ScenarioRunner(Host& host, CommandLimits limits) : host_(host), limits_(limits) {
    for (const CommandEntry& entry : COMMANDS) {
        commands_[entry.name] = [this, &entry](const input& command) {
            Gauge* gauge = entry.on_gauge ? &read_gauge(host_, command) : nullptr;
            return entry.handler(Call{host_, command, gauge, limits_, rules_});
        };
    }
    add_model_commands(*this, host_);  // "model" with presets, "flight", "record"
}

void ScenarioRunner::add_command(const std::string& name, Command command) { commands_[name] = std::move(command); }

void ScenarioRunner::add_gauge_command(const std::string& name, GaugeCommand command) {
    commands_[name] = [this, command = std::move(command)](const input& c) { return command(read_gauge(host_, c), c); };
}

json ScenarioRunner::dispatch(const input& command) {
    if (!command.is_object()) throw HostError("a command must be a JSON object");
    const std::string& name = read_string(command, "cmd");
    const auto it = commands_.find(name);
    if (it == commands_.end()) throw HostError("unknown command " + in_quotes(name));
    return it->second(command);
}

namespace {

// An error reply; a message quoting much of what it was given is shortened.
json error_reply(const std::string& message) {
    constexpr std::size_t MAX_MESSAGE = 512;
    return json{{"ok", false}, {"error", excerpt(message, MAX_MESSAGE)}};
}

}  // namespace

std::optional<json> ScenarioRunner::handle(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    try {
        input command;
        try {
            command = parse_input(line, SCENARIO_LINE_LIMITS);
        } catch (const input::out_of_range& e) {  // a number too large for a double: not JSON this host reads
            return error_reply(std::string("line is not JSON: ") + e.what());
        }
        return dispatch(command);
    } catch (const input::parse_error& e) {
        return error_reply(std::string("line is not JSON: ") + e.what());
    } catch (const std::bad_alloc&) {
        return json::parse(OUT_OF_MEMORY_REPLY);  // run() writes the fixed text if this too runs out
    } catch (const std::exception& e) {
        return error_reply(e.what());
    }
}

std::string ScenarioRunner::dump(const json& reply) {
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// Reads a line (without its '\n') into `line`, keeping at most `keep` bytes
// of it; returns the line's whole length, or nothing at the end of the input.
std::optional<std::size_t> read_line(std::istream& in, std::string& line, std::size_t keep) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    std::size_t length = 0;
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') return length;
        if (length++ < keep) line.push_back(static_cast<char>(c));
    }
    in.setstate(std::ios::eofbit);
    return any ? std::optional<std::size_t>(length) : std::nullopt;
}

}  // namespace

void ScenarioRunner::run(std::istream& in, std::ostream& out) {
    std::string line;
    // One byte more than the limit is kept, so handle() sees the line is too long.
    while (const auto length = read_line(in, line, SCENARIO_LINE_LIMITS.max_bytes + 1)) {
        try {
            std::optional<json> reply;
            if (*length > line.size())
                reply =
                    error_reply(std::string(SCENARIO_LINE_LIMITS.what) + " is " + std::to_string(*length) +
                                " bytes long, beyond the limit of " + std::to_string(SCENARIO_LINE_LIMITS.max_bytes));
            else
                reply = handle(line);
            if (reply) {
                const std::string text = dump(*reply);
                out << text << '\n' << std::flush;
            }
        } catch (const std::bad_alloc&) {
            out.write(OUT_OF_MEMORY_REPLY, sizeof OUT_OF_MEMORY_REPLY - 1);
            out.put('\n');
            out.flush();
        }
    }
}

}  // namespace host
