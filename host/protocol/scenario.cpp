/*
 * ScenarioRunner turns lines into replies. run reads length-bounded lines, and handle skips blanks
 * and comments, parses with SCENARIO_LINE_LIMITS and turns exceptions into error replies. dispatch
 * then chooses between extra commands and table commands. The drawing part and live session decide
 * which table commands are offered. Running out of memory is caught both in handle and in run.
 */
#include "host/protocol/scenario.h"

#include <iostream>
#include <new>

#include "host/base/errors.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;

ScenarioRunner::ScenarioRunner(Host& host, CommandLimits limits) : host_(host), limits_(limits) {}

// Extra commands are offered in every session. Table commands are offered only when their flags
// fit the session's drawing and live parts.
bool ScenarioRunner::offers(std::string_view name) const {
    if (extra_.contains(name)) return true;
    const CommandEntry* entry = find_command(name);
    return entry && offered(*entry, SessionParts{drawing_ != nullptr, live_ != nullptr});
}

void ScenarioRunner::add_command(const std::string& name, Command command) { extra_[name] = std::move(command); }

void ScenarioRunner::add_gauge_command(const std::string& name, GaugeCommand command) {
    // The gauge is looked up at call time, so an unknown gauge throws before the command reads its
    // fields. The lambda captures this, so it must not outlive the runner.
    extra_[name] = [this, command = std::move(command)](const input& c) { return command(read_gauge(host_, c), c); };
}

json ScenarioRunner::dispatch(const input& command) {
    if (!command.is_object()) throw HostError("a command must be a JSON object");
    const std::string& name = read_string(command, "cmd");
    // Extra commands are checked first, so one of them replaces a table command of the same name.
    // Past offers(), find_command cannot return null.
    if (const auto it = extra_.find(name); it != extra_.end()) return it->second(command);
    if (!offers(name)) throw HostError("unknown command " + in_quotes(name));
    const CommandEntry& entry = *find_command(name);
    Gauge* gauge = (entry.flags & ON_GAUGE) ? &read_gauge(host_, command) : nullptr;
    // rules_ is passed by reference so commands can spend the request's frame allowance.
    return entry.run(Call{host_, command, gauge, limits_, rules_, drawing_.get(), live_});
}

namespace {

// An error reply; a message quoting much of what it was given is shortened.
json error_reply(const std::string& message) {
    constexpr std::size_t MAX_MESSAGE = 512;
    return json{{"ok", false}, {"error", excerpt(message, MAX_MESSAGE)}};
}

}  // namespace

// Leading spaces, tabs and CRs are skipped before testing for a blank line or a '#' comment.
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
        // If parsing this fixed reply also runs out of memory, the bad_alloc reaches run().
        return json::parse(OUT_OF_MEMORY_REPLY);  // run() writes the fixed text if this too runs out
    } catch (const std::exception& e) {
        return error_reply(e.what());
    }
}

std::string ScenarioRunner::dump(const json& reply) {
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void ScenarioRunner::run(std::istream& in, std::ostream& out) {
    std::string line;
    // One byte more than the limit is kept, so handle() sees the line is too long.
    while (const auto length = read_bounded_line(in, line, SCENARIO_LINE_LIMITS.max_bytes + 1)) {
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
            // sizeof minus 1 leaves out the terminating NUL, and write() needs no allocation.
            out.write(OUT_OF_MEMORY_REPLY, sizeof OUT_OF_MEMORY_REPLY - 1);
            out.put('\n');
            out.flush();
        }
    }
}

}  // namespace host
