/*
 * Implements each scenario command as a handler that takes a Call, reads its fields with the
 * command_fields readers and acts on the host, its model, the live panel or the drawing. Each
 * returns an ordered_json reply starting with "ok": true, and failures are thrown as HostError.
 * COMMANDS maps each command name to its handler and flags; find_command looks a name up in it,
 * and offered filters entries by what a session has. Handlers flagged ON_GAUGE use c.gauge,
 * LIVE_ONLY ones use c.live and DRAWS ones use c.drawing.
 */
#include "host/protocol/commands.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "host/base/errors.h"
#include "host/protocol/command_fields.h"
#include "host/protocol/json_forms.h"
#include "host/protocol/state_file.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;  // commands as the runner reads them

namespace {

json ok() { return json{{"ok", true}}; }

json gauges(const Call& c) { return json{{"ok", true}, {"gauges", c.host.available()}}; }

// Every name is checked to be a string before host.load is called once with the whole list.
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

json set(const Call& c) {
    set_tokens(c.host.values(), read_field(c.command, "tokens"));
    return ok();
}

json get(const Call& c) {
    const input& tokens = read_field(c.command, "tokens");
    if (!tokens.is_array()) throw HostError("field \"tokens\" must be an array of tokens");
    // The reply lists each token once, in the order first asked, appended
    // without the ordered object's search by key (a line may ask for many).
    json values = json::object();
    // The ordered object's container is a vector of pairs, so emplacing into it appends without a
    // search per key. listed keeps each token to one entry: [24, "0x18", 61] lists token 24 once,
    // then 61.
    auto& entries = static_cast<json::object_t::Container&>(values.get_ref<json::object_t&>());
    std::unordered_set<UINT32> listed;
    for (const input& t : tokens) {
        const auto token = static_cast<UINT32>(read_integer(t, "token", 0, 0xFFFFFFFF));
        if (listed.insert(token).second) entries.emplace_back(hex_string(token), number(c.host.values().get(token)));
    }
    return json{{"ok", true}, {"tokens", values}};
}

json service(const Call& c) {
    c.host.service(*c.gauge, read_s32(c.command, "id"));
    return ok();
}

json frame(const Call& c) {
    // Defaults to one frame; more than limits.frames in one command is refused.
    const int n = read_count(c.command, "n", 1, c.limits.frames, "frames a command");
    RequestRules& r = c.rules;
    // The count as read above is what is spent, frame by frame.
    if (r.frame_limit >= 0 && r.frames_run + n > r.frame_limit)
        throw HostError(std::to_string(n) + " frames would run beyond the limit of " + std::to_string(r.frame_limit) +
                        " a request (" + std::to_string(r.frames_run) + " run so far): send them in more requests");
    for (int i = 0; i < n; ++i) {
        if (r.frame_limit >= 0 && r.frames_run >= r.frame_limit) break;
        ++r.frames_run;
        c.host.run_frame();
    }
    return ok();
}

json eval(const Call& c) {
    c.host.evaluate(*c.gauge);
    return json{{"ok", true}, {"elements", evaluation_json(*c.gauge)}};
}

json click(const Call& c) {
    Gauge& g = *c.gauge;
    const int repeat = read_count(c.command, "repeat", 0, c.limits.repeats, "repeats a click");
    const int drag = read_count(c.command, "drag", 0, c.limits.drags, "drag calls a click");
    std::optional<std::size_t> area;
    std::optional<PIXPOINT> point;
    if (c.command.contains("area")) {
        // Areas are numbered from 1: area 0 and any number past g.areas.size() are refused.
        area = static_cast<std::size_t>(read_integer(c.command["area"], "field \"area\"", 0, INT32_MAX));
        if (*area == 0 || *area > g.areas.size())
            throw HostError("gauge \"" + g.name + "\" has no area " + std::to_string(*area) + " (it has " +
                            std::to_string(g.areas.size()) + ")");
    } else if (c.command.contains("x") || c.command.contains("y")) {
        // Either coordinate makes both required; read_s32 throws for the one missing.
        point = PIXPOINT{read_s32(c.command, "x"), read_s32(c.command, "y")};
        area = Host::hit(g, point->x, point->y);
        // A point that hits no area is not an error: the reply gives area null and nothing is
        // clicked.
        if (!area) return json{{"ok", true}, {"area", nullptr}};
    } else {
        throw HostError("click needs \"area\" or \"x\" and \"y\"");
    }
    c.host.click(g, *area, repeat, drag, point);
    return json{{"ok", true}, {"area", *area}};
}

// The operations since the last "log": the host's record, or in the live
// panel what it kept of the record it drains at every frame.
json log(const Call& c) {
    std::size_t dropped = 0;
    const std::vector<Operation> ops = c.live ? c.live->take_log(dropped) : c.host.take_log(&dropped);
    json reply{{"ok", true}};
    if (dropped > 0) reply["dropped"] = dropped;  // the oldest operations, past the log's limit
    reply["ops"] = operations_json(c.host, ops);
    return reply;
}

json vars(const Call& c) {
    json vars = json::object();
    for (const auto& [name, v] : c.host.named().published()) vars[name] = v;
    return json{{"ok", true}, {"vars", vars}};
}

json info(const Call& c) { return info_json(*c.gauge); }

json model(const Call& c) {
    const auto it = c.command.find("on");
    if (it == c.command.end()) throw HostError("missing field \"on\"");
    if (!it->is_boolean()) throw HostError("field \"on\" must be true or false");
    if (c.command.contains("preset"))
        c.host.model().load_preset(read_preset(read_string(c.command, "preset")), c.host.values());
    c.host.model().enable(it->get<bool>());
    return ok();
}

// {"stop":true} instead of a path.
bool stop_requested(const input& c) {
    if (!c.contains("stop")) return false;
    // stop must be exactly true; false or a non-boolean is an error, not a request to start.
    if (!c["stop"].is_boolean() || !c["stop"].get<bool>()) throw HostError("field \"stop\" must be true");
    if (c.contains("path")) throw HostError("give \"path\" or \"stop\", not both");
    return true;
}

json flight(const Call& c) {
    if (stop_requested(c.command)) {
        c.host.model().player().stop();
        return ok();
    }
    const std::string& path = read_string(c.command, "path");
    // refused whole, nothing changes
    model::Flight flight = model::Flight::read(path, c.rules.regular_files_only);
    const double duration = flight.duration();
    const std::size_t columns = flight.tokens.size();
    // duration and columns are read before the flight is moved into the player.
    c.host.model().player().start(std::move(flight));
    return json{{"ok", true}, {"duration", duration}, {"columns", columns}};
}

json record(const Call& c) {
    auto& recorder = c.host.model().recorder();
    if (stop_requested(c.command)) {
        if (!recorder.recording()) throw HostError("no recording to stop");
        // Stopping replies with what recorder.stop returns, as "rows".
        return json{{"ok", true}, {"rows", recorder.stop()}};
    }
    const std::string& path = read_string(c.command, "path");
    if (recorder.recording()) throw HostError("a recording is already running; stop it first");
    recorder.start(path, recorded_tokens(c.host), c.rules.regular_files_only);
    return ok();
}

json render(const Call& c) {
    const std::string& path = read_string(c.command, "path");
    if (path.empty()) throw HostError("field \"path\" must name a file");
    // A file name ends at a NUL: a path holding one would write another file than it names.
    if (path.find('\0') != std::string::npos)
        throw HostError("field \"path\" holds a NUL character: " + in_quotes(path, 256));
    // The gauge is evaluated first, so the drawing works from a fresh evaluation.
    c.host.evaluate(*c.gauge);
    return c.drawing->render(*c.gauge, path);
}

json pause(const Call& c) {
    c.live->pause(true);
    return ok();
}

json resume(const Call& c) {
    c.live->pause(false);
    return ok();
}

const CommandEntry COMMANDS[] = {
    {"gauges", &gauges, 0},
    {"load", &load, LOADS_CODE},
    {"set", &set, 0},
    {"get", &get, 0},
    {"service", &service, ON_GAUGE},
    {"frame", &frame, RUNS_FRAMES},
    {"eval", &eval, ON_GAUGE},
    {"click", &click, ON_GAUGE},
    {"log", &log, 0},
    {"vars", &vars, 0},
    {"info", &info, ON_GAUGE},
    {"model", &model, READS_FILE},
    {"render", &render, ON_GAUGE | DRAWS | WRITES_FILE},
    {"flight", &flight, READS_FILE},
    {"record", &record, WRITES_FILE},
    {"pause", &pause, LIVE_ONLY},
    {"resume", &resume, LIVE_ONLY},
};

}  // namespace

std::span<const CommandEntry> command_table() { return COMMANDS; }

// A linear, case-sensitive search by exact name; nullptr when the name is unknown.
const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& entry : COMMANDS)
        if (name == entry.name) return &entry;
    return nullptr;
}

// LIVE_ONLY commands need a live panel; DRAWS commands need a drawing and are withheld in a live
// session even when it has one.
bool offered(const CommandEntry& entry, SessionParts parts) {
    if ((entry.flags & LIVE_ONLY) && !parts.live) return false;
    if ((entry.flags & DRAWS) && (!parts.drawing || parts.live)) return false;
    return true;
}

std::vector<UINT32> recorded_tokens(Host& host) {
    // A std::set drops duplicates and yields tokens in ascending order; the model's own tokens are
    // always included.
    std::set<UINT32> tokens;
    for (UINT32 t : Model::tokens()) tokens.insert(t);
    const auto add = [&](const MODULE_VAR& v) {
        // A source with token 0 contributes nothing.
        if (v.token != 0) tokens.insert(v.token);
    };
    for (const auto& g : host.gauges())
        for (ELEMENT_HEADER* h : g->elements) switch (h->kind) {
                case ELEMENT_TYPE_NEEDLE: add(reinterpret_cast<ELEMENT_NEEDLE*>(h)->source); break;
                case ELEMENT_TYPE_ICON: add(reinterpret_cast<ELEMENT_ICON*>(h)->source); break;
                case ELEMENT_TYPE_STRING:
                    for (const MODULE_VAR& s : reinterpret_cast<ELEMENT_STRING*>(h)->source) add(s);
                    break;
                case ELEMENT_TYPE_SLIDER:
                    add(reinterpret_cast<ELEMENT_SLIDER*>(h)->source_x);
                    add(reinterpret_cast<ELEMENT_SLIDER*>(h)->source_y);
                    break;
                case ELEMENT_TYPE_MOVING_IMAGE:
                    add(reinterpret_cast<ELEMENT_MOVING_IMAGE*>(h)->source_x);
                    add(reinterpret_cast<ELEMENT_MOVING_IMAGE*>(h)->source_y);
                    break;
                case ELEMENT_TYPE_SPRITE:
                    add(reinterpret_cast<ELEMENT_SPRITE*>(h)->source_x);
                    add(reinterpret_cast<ELEMENT_SPRITE*>(h)->source_y);
                    add(reinterpret_cast<ELEMENT_SPRITE*>(h)->source_rot);
                    break;
                default: break;
            }
    return {tokens.begin(), tokens.end()};
}

}  // namespace host
