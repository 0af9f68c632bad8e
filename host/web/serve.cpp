#include "host/web/serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "host/base/errors.h"
#include "host/web/live_panel.h"
#include "host/render/panel.h"
#include "host/protocol/render_command.h"
#include "host/web/routes.h"
#include "host/protocol/scenario.h"

namespace web {

using json = nlohmann::ordered_json;

namespace {

bool is_loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

std::string url_host(const std::string& address) {
    if (address == "0.0.0.0") return "127.0.0.1";
    if (address == "::") return "[::1]";
    if (address.find(':') != std::string::npos) return "[" + address + "]";
    return address;
}

// Runs one start-up scenario line; a refusal is printed and kept as the note
// the pages show, and the panel is served all the same.
void startup_line(host::ScenarioRunner& runner, const json& command, std::ostream& err, std::string& notes) {
    const auto reply = runner.handle(host::ScenarioRunner::dump(command));
    if (reply && !(*reply)["ok"].get<bool>()) {
        const std::string message = host::ScenarioRunner::dump(command) + ": " + (*reply)["error"].get<std::string>();
        err << "panelhost serve: " << message << "\n";
        notes += (notes.empty() ? "" : "; ") + message;
    }
}

}  // namespace

CLI::App* add_serve_command(CLI::App& app, ServeOptions& o) {
    CLI::App* cmd = app.add_subcommand("serve", "the live panel in the browser, one simulation for every page");
    cmd->add_option("--panel", o.panel, "panel file (INI)")->capture_default_str();
    auto* preset = cmd->add_option("--preset", o.preset, "model preset (panels/states/NAME.json; default cruise)");
    auto* state = cmd->add_option("--state", o.state, "token state file {\"tokens\": {...}} instead of a preset");
    preset->excludes(state);
    cmd->add_option("--flight", o.flight, "flight file for the model to fly");
    cmd->add_option("--port", o.port, "TCP port, 0 for any free port")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    cmd->add_option("--bind", o.bind, "address to listen on (anyone who reaches it can work the panel)")
        ->capture_default_str();
    return cmd;
}

int serve(host::Host& panel_host, const ServeOptions& o, std::ostream& out, std::ostream& err) {
    // SIGINT and SIGTERM are taken by one thread that stops the server; every
    // other thread (made after this) has them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    host::ScenarioRunner runner(panel_host);
    std::optional<host::Panel> panel;
    std::string notes;
    try {
        panel = host::load_panel(o.panel);
        host::load_panel_gauges(panel_host, *panel);
    } catch (const std::exception& e) {
        err << "panelhost serve: " << e.what() << "\n";
        return 1;
    }
    // The model flies the preset, the state or the flight; the model's own
    // commands read them, so whatever they refuse is reported and the panel is
    // served as it stands.
    if (!o.state.empty() || !o.flight.empty()) {
        startup_line(runner, {{"cmd", "model"}, {"on", true}}, err, notes);
        if (!o.preset.empty()) startup_line(runner, {{"cmd", "model"}, {"on", true}, {"preset", o.preset}}, err, notes);
    } else {
        startup_line(runner, {{"cmd", "model"}, {"on", true}, {"preset", o.preset.empty() ? "cruise" : o.preset}}, err,
                     notes);
    }
    if (!o.state.empty()) {
        try {
            host::apply_state_file(runner, o.state);
        } catch (const std::exception& e) {
            err << "panelhost serve: " << e.what() << "\n";
            notes += (notes.empty() ? "" : "; ") + std::string(e.what());
        }
    }
    if (!o.flight.empty()) startup_line(runner, {{"cmd", "flight"}, {"path", o.flight}}, err, notes);
    panel_host.run_frame();
    panel_host.run_frame();

    const std::filesystem::path panel_dir = std::filesystem::path(o.panel).parent_path();
    std::vector<int> window_numbers;
    for (const auto& w : panel->windows) window_numbers.push_back(w.number);

    std::unique_ptr<LivePanel> live_ptr;
    try {
        live_ptr = std::make_unique<LivePanel>(panel_host, runner, *panel);
    } catch (const std::exception& e) {
        err << "panelhost serve: " << e.what() << "\n";
        return 1;
    }
    LivePanel& live = *live_ptr;
    if (!notes.empty()) live.note(notes);

    httplib::Server server;
    add_routes(server, Site{live, panel_dir, window_numbers, STREAM_HEARTBEAT});

    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port(o.bind);
        if (port < 0) port = 0;
    } else if (!server.bind_to_port(o.bind, port)) {
        port = 0;
    }
    if (port == 0) {
        err << "panelhost serve: cannot listen on " << o.bind << " port " << o.port << "\n";
        return 1;
    }
    if (!is_loopback(o.bind))
        err << "panelhost serve: WARNING: listening on " << o.bind
            << ": anyone who can reach this address on your network can see the panel and press its buttons\n";
    out << "Serving " << o.panel << " at http://" << url_host(o.bind) << ":" << port << "/  (Ctrl-C stops)\n"
        << std::flush;

    std::atomic<bool> signalled{false};
    std::thread stopper([&] {
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        signalled = true;
        live.stop();
        server.stop();
    });
    live.start();
    server.listen_after_bind();
    live.stop();
    // The server stopped by itself (it does not otherwise): wake the stopper.
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    out << "Stopped.\n" << std::flush;
    return 0;
}

}  // namespace web
