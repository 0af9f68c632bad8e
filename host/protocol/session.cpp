/*
 * Starts a session by loading the panel's gauges or one gauge, then sets the aircraft through
 * scenario lines handled by the runner, a state file, and in a live session a flight. The two
 * lambdas keep one rule for refusals of the aircraft: a picture throws at once, a live session
 * keeps each one as a note and goes on. Frames run only after everything is set.
 */
#include "host/protocol/session.h"

#include <exception>

#include "host/base/errors.h"
#include "host/protocol/state_file.h"

namespace host {

using json = nlohmann::ordered_json;

Session start_session(Host& host, ScenarioRunner& runner, const SessionStart& start) {
    const bool live = start.kind == SessionStart::Kind::live;
    Session session;
    if (!start.panel.empty()) {
        session.panel = load_panel(start.panel);
        if (start.window) (void)session.panel->window(*start.window);  // a missing window is an error before any work
        load_panel_gauges(host, *session.panel);
    } else {
        host.load({start.gauge});
    }

    // A refusal of the aircraft: thrown for a picture, noted in a live session.
    const auto refused = [&](const std::string& what, const std::string& problem) {
        if (!live) throw HostError(problem);
        session.notes.push_back(what.empty() ? problem : what + ": " + problem);
    };
    const auto line = [&](const json& command) {
        const std::string text = ScenarioRunner::dump(command);
        const auto reply = runner.handle(text);
        // Only a reply that is present and has "ok" false counts as a refusal; an empty reply
        // passes.
        if (reply && !(*reply)["ok"].get<bool>()) refused(text, (*reply)["error"].get<std::string>());
    };

    const bool given = !start.state.empty() || (live && !start.flight.empty());
    // With no preset, no state file and no live flight, this gives "cruise"; a state file alone
    // gives "", so a picture leaves the model off.
    const std::string preset = !start.preset.empty() ? start.preset : given ? "" : "cruise";
    // A live session always runs the model, even when no preset is sent.
    if (live && given) line({{"cmd", "model"}, {"on", true}});
    if (!preset.empty()) line({{"cmd", "model"}, {"on", true}, {"preset", preset}});
    if (!start.state.empty()) {
        try {
            apply_state_file(host, start.state);
        } catch (const std::exception& e) {
            // A picture rethrows the original exception, keeping its type.
            if (!live) throw;
            refused("", e.what());
        }
    }
    if (live && !start.flight.empty()) line({{"cmd", "flight"}, {"path", start.flight}});
    // A picture with a flight runs no frames here.
    if (live || start.flight.empty()) {
        host.run_frame();
        host.run_frame();
    }
    return session;
}

}  // namespace host
