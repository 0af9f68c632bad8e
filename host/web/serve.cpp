/*
 * Runs the `serve` subcommand: it starts a live session on the panel, resolves the --bind name to
 * the one address it listens on, builds the list of Host names the routes accept, optionally
 * attaches a simulator link, and serves until a stop signal. SIGINT and SIGTERM are blocked first,
 * so only the stopper thread, waiting in sigwait, takes them; it stops the live panel and the
 * server, which makes the blocking listen return. The link is owned by serve, and a guard object
 * detaches it from the host and the live panel before it is destroyed, on every return path.
 */
#include "host/web/serve.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "host/base/errors.h"
#include "host/web/guarded_server.h"
#include "host/link/link.h"
#include "host/web/live_panel.h"
#include "host/panel/panel_file.h"
#include "host/protocol/render_command.h"
#include "host/web/routes.h"
#include "host/protocol/scenario.h"
#include "host/protocol/session.h"

namespace host::web {

using json = nlohmann::ordered_json;

namespace {

// Any 127.x.x.x address counts as loopback, matched by prefix; for IPv6 only the exact text "::1",
// the form inet_ntop writes, is loopback.
bool is_loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

bool is_wildcard(const std::string& address) { return address == "0.0.0.0" || address == "::"; }

// The host part of the URL printed at start: a wildcard address is shown as the loopback of its
// family so the link opens on this machine, and a bare IPv6 address gets the brackets a URL needs
// ("fe80::1" -> "[fe80::1]").
std::string url_host(const std::string& address) {
    if (address == "0.0.0.0") return "127.0.0.1";
    if (address == "::") return "[::1]";
    if (address.find(':') != std::string::npos) return "[" + address + "]";
    return address;
}

// For any family other than IPv4 and IPv6 the buffer stays zeroed and the result is an empty
// string.
std::string numeric(const sockaddr* a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

// The addresses a --bind name stands for, numeric, as the system resolves it.
std::vector<std::string> resolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE with the service "0" asks for addresses fit to bind; only the address text is
    // kept, so the port does not matter.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    std::vector<std::string> out;
    // A name that does not resolve gives an empty list, which serve reports as an error.
    if (getaddrinfo(name.c_str(), "0", &hints, &found) != 0) return out;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const std::string text = numeric(a->ai_addr);
        // getaddrinfo can list the same address more than once; duplicates are dropped and the
        // system's order is kept, so serve binds the address the system lists first.
        if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    freeaddrinfo(found);
    return out;
}

// The addresses of this machine's interfaces (what a wildcard address listens on).
std::vector<std::string> interface_addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    // When the interfaces cannot be listed, the list is empty and only the defaults, the bind
    // name, its address and the --allow-host names are accepted.
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next)
        if (i->ifa_addr != nullptr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6))
            out.push_back(numeric(i->ifa_addr));
    freeifaddrs(list);
    return out;
}

// Puts an address or name in the form host_name gives a Host header, so the routes can compare
// them: lower case, with IPv6 text bracketed unless it already is ("::1" -> "[::1]", "LocalHost"
// -> "localhost"). An empty string stays empty because the find fails before front() is read.
std::string host_form(const std::string& address) {
    std::string s = address;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find(':') != std::string::npos && s.front() != '[' ? "[" + s + "]" : s;
}

// Up to 8192 connections, where the system lets the process have them.
void raise_file_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // Only the soft limit is raised, and never above the hard one: soft 1024 with hard 524288
    // gives 8192, while hard 4096 gives 4096. A failure is ignored and the server keeps the limit
    // it had.
    const rlim_t want = std::min<rlim_t>(limit.rlim_max, 8192);
    if (limit.rlim_cur < want) {
        limit.rlim_cur = want;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

CLI::App* add_serve_command(CLI::App& app, ServeOptions& o) {
    CLI::App* cmd = app.add_subcommand("serve", "the live panel in the browser, one simulation for every page");
    cmd->add_option("--panel", o.panel, "panel file (INI)")->capture_default_str();
    auto* preset = cmd->add_option("--preset", o.preset, "model preset (panels/states/NAME.json; default cruise)");
    auto* state = cmd->add_option("--state", o.state, "token state file {\"tokens\": {...}} instead of a preset");
    // CLI11 refuses a command line that gives both --preset and --state.
    preset->excludes(state);
    cmd->add_option("--flight", o.flight, "flight file for the model to fly");
    cmd->add_option("--port", o.port, "TCP port, 0 for any free port")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    cmd->add_option("--bind", o.bind, "address to listen on (anyone who reaches it can work the panel)")
        ->capture_default_str();
    cmd->add_option("--allow-host", o.allow_hosts,
                    "a name the pages may be reached by besides the address listened on (repeatable)");
    cmd->add_option("--link", o.link,
                    "fly the panel with a simulator: flightgear[:UDP_PORT:TELNET_PORT] (5501, 5401) or udp[:PORT] "
                    "(JSON datagrams, docs/link.md)")
        ->check([](const std::string& spec) {
            try {
                host::link::parse_spec(spec);
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
            return std::string();
        });
    cmd->add_option("--link-from", o.link_from,
                    "the simulator's address: datagrams from it are taken, FlightGear's telnet server is reached "
                    "there (default 127.0.0.1)");
    return cmd;
}

int serve(host::Host& panel_host, const ServeOptions& o, std::ostream& out, std::ostream& err) {
    // SIGINT and SIGTERM are taken by one thread that stops the server; every
    // other thread (made after this) has them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // The mask is set before any thread is made, so every later thread inherits it and only the
    // stopper's sigwait receives these signals.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // A write to a connection the browser has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    // The panel, then the aircraft: what the model's commands or the state
    // file refuse is reported and the panel is served as it stands.
    host::ScenarioRunner runner(panel_host);
    host::SessionStart start;
    start.kind = host::SessionStart::Kind::live;
    start.panel = o.panel;
    start.preset = o.preset;
    start.state = o.state;
    start.flight = o.flight;
    host::Session session;
    // A session that cannot start at all is fatal; problems it can pass over come back as notes.
    try {
        session = host::start_session(panel_host, runner, start);
    } catch (const std::exception& e) {
        err << "panelhost serve: " << e.what() << "\n";
        return 1;
    }
    std::string notes;
    for (const std::string& n : session.notes) {
        err << "panelhost serve: " << n << "\n";
        // The notes are joined with "; " into one string, which the live panel is given as well as
        // err.
        notes += (notes.empty() ? "" : "; ") + n;
    }
    const std::optional<host::Panel>& panel = session.panel;

    // Presets and flights are looked up beside the panel file: "panels/default.ini" gives
    // "panels".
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

    // The name is resolved here, and the address found is the one bound, so
    // the warning below speaks of what is listened on.
    const std::vector<std::string> addresses = resolve(o.bind);
    if (addresses.empty()) {
        err << "panelhost serve: cannot listen on " << o.bind << ": the name does not resolve to an address\n";
        return 1;
    }
    // Only the first resolved address is bound, and the Host checks and the warning below speak of
    // that address.
    const std::string address = addresses.front();
    Site site{live, panel_dir, window_numbers, STREAM_HEARTBEAT};
    for (const std::string& name : {o.bind, address}) site.hosts.push_back(host_form(name));
    for (const std::string& name : o.allow_hosts) site.hosts.push_back(host_form(name));
    // A wildcard address listens on every interface, so each interface's address is accepted as a
    // Host too.
    if (is_wildcard(address))
        for (const std::string& a : interface_addresses()) site.hosts.push_back(host_form(a));

    // A simulator flies the panel: its datagrams set the tokens, the gauges'
    // events go back to it.
    std::unique_ptr<host::link::Link> link;
    if (!o.link.empty()) {
        try {
            host::link::Options link_options = host::link::parse_spec(o.link);
            // --link-from replaces the address that the spec's parse put in the options.
            if (!o.link_from.empty()) link_options.from = o.link_from;
            link = std::make_unique<host::link::Link>(link_options);
        } catch (const std::exception& e) {
            err << "panelhost serve: " << e.what() << "\n";
            return 1;
        }
        live.attach_link(link.get());
    }
    // The host lets go of the link before it goes, whichever way serve returns.
    struct LetGo {
        host::Host& host;
        LivePanel& live;
        ~LetGo() {
            host.set_event_sink(nullptr);
            live.attach_link(nullptr);
        }
    } let_go{panel_host, live};
    if (link) {
        // Events the gauges fire go to the simulator; the lambda holds `link` by reference, which
        // stays valid because let_go clears the sink before the Link is destroyed.
        panel_host.set_event_sink([&panel_host, &link](UINT32 event, UINT32 param, host::model::EventSource source) {
            link->on_event(panel_host, event, param, source);
        });
        const auto& lo = link->options();
        out << "Linked to " << (lo.kind == host::link::Kind::flightgear ? "FlightGear" : "a simulator") << " at "
            << lo.from << ": datagrams on UDP port " << link->udp_port();
        if (lo.kind == host::link::Kind::flightgear) out << ", commands to its telnet port " << lo.telnet_port;
        out << "\n";
    }

    raise_file_limit();
    GuardedServer server;
    add_routes(server, site);
    int port = o.port;
    if (port == 0) {
        // bind_to_any_port returns the chosen port or a negative value. In both branches port 0
        // then stands for failure, since a successful bind never reports port 0.
        port = server.bind_to_any_port(address);
        if (port < 0) port = 0;
    } else if (!server.bind_to_port(address, port)) {
        port = 0;
    }
    if (port == 0) {
        err << "panelhost serve: cannot listen on " << o.bind << " port " << o.port << "\n";
        return 1;
    }
    // An address other than loopback can be reached from other machines, hence the warning.
    if (!is_loopback(address))
        err << "panelhost serve: WARNING: listening on " << o.bind << (o.bind == address ? "" : " (" + address + ")")
            << (is_wildcard(address) ? ", every address of this machine" : "")
            << ": anyone who can reach this address on your network can see the panel and press its buttons\n";
    out << "Serving " << o.panel << " at http://" << url_host(address) << ":" << port << "/  (Ctrl-C stops)\n"
        << std::flush;

    std::atomic<bool> signalled{false};
    // Waits in sigwait for SIGINT or SIGTERM, then stops the live panel and makes
    // listen_after_bind return.
    std::thread stopper([&] {
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        signalled = true;
        live.stop();
        server.stop();
    });
    // The simulation starts only after the bind has succeeded; listen_after_bind blocks this
    // thread until server.stop().
    live.start();
    server.listen_after_bind();
    // live.stop runs here as well, which covers a server that ended without a signal.
    live.stop();
    // The server stopped by itself (it does not otherwise): wake the stopper.
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    out << "Stopped.\n" << std::flush;
    return 0;
}

}  // namespace host::web
