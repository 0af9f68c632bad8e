/*
 * Registers the aircraft model's scenario commands on a runner as extra commands. "model" turns
 * the model on or off, first loading a preset if one is given; "flight" starts or stops playback
 * of a flight file; "record" starts or stops writing a recording. "flight" and "record" each take
 * either "path" or "stop":true, checked by stop_requested. The lambdas capture the runner and host
 * by reference, so both must outlive the runner. File opens pass on the current request's
 * regular_files_only rule.
 */
#include "host/protocol/model_commands.h"

#include <algorithm>
#include <set>

#include "host/base/errors.h"
#include "host/protocol/state_file.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;  // commands as the runner reads them

namespace {
// Only "stop":true is accepted. "stop":false or "stop":1 is an error rather than a request to
// start, and giving both "path" and "stop" is refused.
bool stop_requested(const input& c) {
    if (!c.contains("stop")) return false;
    if (!c["stop"].is_boolean() || !c["stop"].get<bool>()) throw HostError("field \"stop\" must be true");
    if (c.contains("path")) throw HostError("give \"path\" or \"stop\", not both");
    return true;
}
}  // namespace

// The std::set removes duplicates and sorts, so a token the model keeps and a needle also reads is
// written once. A zero token is skipped. Element kinds not listed below add nothing.
std::vector<UINT32> recorded_tokens(Host& host) {
    std::set<UINT32> tokens;
    for (UINT32 t : Model::tokens()) tokens.insert(t);
    const auto add = [&](const MODULE_VAR& v) {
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

void add_model_commands(ScenarioRunner& runner, Host& host) {
    runner.add_command("model", [&host](const input& c) {
        const auto it = c.find("on");
        if (it == c.end()) throw HostError("missing field \"on\"");
        if (!it->is_boolean()) throw HostError("field \"on\" must be true or false");
        // The preset is loaded before enable. If reading it throws, the model's on or off state is
        // left as it was.
        if (c.contains("preset")) host.model().load_preset(read_preset(read_string(c, "preset")), host.values());
        host.model().enable(it->get<bool>());
        return json{{"ok", true}};
    });
    runner.add_command("flight", [&runner, &host](const input& c) {
        if (stop_requested(c)) {
            host.model().player().stop();
            return json{{"ok", true}};
        }
        const std::string& path = read_string(c, "path");
        // refused whole, nothing changes
        model::Flight flight = model::Flight::read(path, runner.request_rules().regular_files_only);
        // The duration and column count are taken before the flight is moved into the player.
        const double duration = flight.duration();
        const std::size_t columns = flight.tokens.size();
        host.model().player().start(std::move(flight));
        return json{{"ok", true}, {"duration", duration}, {"columns", columns}};
    });
    runner.add_command("record", [&runner, &host](const input& c) {
        if (stop_requested(c)) {
            // Stopping when nothing records is an error. stop() returns the rows written, which
            // the reply reports.
            if (!host.model().recorder().recording()) throw HostError("no recording to stop");
            return json{{"ok", true}, {"rows", host.model().recorder().stop()}};
        }
        const std::string& path = read_string(c, "path");
        // Only one recording runs at a time, and this is refused before any tokens are gathered or
        // the file is touched.
        if (host.model().recorder().recording()) throw HostError("a recording is already running; stop it first");
        host.model().recorder().start(path, recorded_tokens(host), runner.request_rules().regular_files_only);
        return json{{"ok", true}};
    });
}

}  // namespace host
