#include "serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "errors.h"
#include "live_panel.h"
#include "page_files.h"
#include "panel.h"
#include "render_command.h"
#include "scenario.h"
#include "sounds.h"

namespace web {

using json = nlohmann::ordered_json;

namespace {

// Limits that keep one client from starving the others.
constexpr std::size_t MAX_BODY = 1 << 20;  // bytes of a request body
constexpr std::size_t MAX_POINTER_BODY = 4096;
constexpr std::size_t MAX_STREAMS = 32;  // event streams open at once
constexpr int WORKER_THREADS = 64;       // streams, keep-alive connections and requests
constexpr auto STREAM_HEARTBEAT = std::chrono::seconds(10);

bool is_loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

std::string url_host(const std::string& address) {
    if (address == "0.0.0.0") return "127.0.0.1";
    if (address == "::") return "[::1]";
    if (address.find(':') != std::string::npos) return "[" + address + "]";
    return address;
}

std::string content_type(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "js") return "text/javascript; charset=utf-8";
    if (ext == "css") return "text/css; charset=utf-8";
    if (ext == "svg") return "image/svg+xml";
    return "application/octet-stream";
}

void send_error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(json{{"ok", false}, {"error", message}}.dump() + "\n", "application/json");
}

// File names without extension in `folder` with extension `ext`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder, const std::string& ext) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ext) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs one start-up scenario line; a refusal is printed and kept as the note
// the pages show, and the panel is served all the same.
void startup_line(host::ScenarioRunner& runner, const json& command, std::ostream& err, std::string& notes) {
    const auto reply = runner.handle(command.dump());
    if (reply && !(*reply)["ok"].get<bool>()) {
        const std::string message = command.dump() + ": " + (*reply)["error"].get<std::string>();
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
    const std::filesystem::path flight_dir = panel_dir / "flights";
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

    std::map<std::string, std::string> sounds;
    for (const auto& name : cue_names()) sounds[name] = *cue_wav(name);

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
    server.set_payload_max_length(MAX_BODY);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(2);
    // Events are small writes that must leave at once, not wait for the
    // acknowledgement of the one before.
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string message = res.status == 404   ? "no such page: " + req.path
                              : res.status == 413 ? "request body larger than " + std::to_string(MAX_BODY) + " bytes"
                                                  : "bad request";
        send_error(res, res.status, message);
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            send_error(res, 500, e.what());
            return;
        } catch (...) {
        }
        send_error(res, 500, "internal error");
    });

    const auto page = [](const std::string& name) {
        return [name](const httplib::Request&, httplib::Response& res) {
            const auto& files = page_files();
            const auto it = files.find(name);
            res.set_content(std::string(it->second), content_type(name));
        };
    };
    server.Get("/", page("panel.html"));
    server.Get(R"(/window/(-?\d{1,6}))", [&](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1].str());
        if (std::find(window_numbers.begin(), window_numbers.end(), n) == window_numbers.end())
            return send_error(res, 404, "the panel has no window " + std::to_string(n));
        page("panel.html")(req, res);
    });
    for (const auto& [name, text] : page_files())
        if (name != "panel.html") server.Get("/" + name, page(name));
    server.Get(R"(/sound/([A-Za-z0-9.\-]+))", [&](const httplib::Request& req, httplib::Response& res) {
        const auto it = sounds.find(req.matches[1].str());
        if (it == sounds.end()) return send_error(res, 404, "no sound cue " + req.matches[1].str());
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(it->second, "audio/wav");
    });

    server.Get("/api/layout", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(live.layout(), "application/json");
    });
    server.Get("/api/status", [&](const httplib::Request&, httplib::Response& res) {
        json status = live.status();
        status["presets"] = names_in(panel_dir / "states", ".json");
        json flights = json::array();
        for (const auto& name : names_in(flight_dir, ".csv"))
            flights.push_back({{"name", name}, {"path", (flight_dir / (name + ".csv")).string()}});
        status["flights"] = flights;
        res.set_content(status.dump(), "application/json");
    });
    server.Get("/api/stats", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(live.stats().dump(), "application/json");
    });
    server.Get("/api/events", [&](const httplib::Request&, httplib::Response& res) {
        if (!live.open_stream(MAX_STREAMS))
            return send_error(res, 503, "too many event streams open (" + std::to_string(MAX_STREAMS) + ")");
        auto cursor = std::make_shared<LivePanel::Cursor>(live.new_cursor());
        res.set_chunked_content_provider(
            "text/event-stream",
            [&live, cursor](std::size_t, httplib::DataSink& sink) {
                auto event = live.next_event(*cursor, STREAM_HEARTBEAT);
                if (!event) return false;
                // A comment line now and then finds a page that went away.
                if (event->empty()) *event = ": still here\n\n";
                if (!sink.write(event->data(), event->size())) return false;
                live.count_sent(event->size());
                return true;
            },
            [&live](bool) { live.close_stream(); });
    });
    server.Post("/api/script", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(live.script(req.body), "application/x-ndjson");
    });
    server.Post("/api/pointer", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.body.size() > MAX_POINTER_BODY)
            return send_error(res, 413, "pointer event larger than " + std::to_string(MAX_POINTER_BODY) + " bytes");
        const json request = json::parse(req.body, nullptr, false);
        if (request.is_discarded()) return send_error(res, 400, "pointer event is not JSON");
        try {
            res.set_content(live.pointer(request).dump(), "application/json");
        } catch (const BadRequest& e) {
            send_error(res, 400, e.what());
        } catch (const host::HostError& e) {
            send_error(res, 400, e.what());
        }
    });
    for (const char* path : {"/api/script", "/api/pointer"})
        server.Get(path, [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Allow", "POST");
            send_error(res, 405, req.path + " takes POST");
        });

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
