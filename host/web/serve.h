// `panelhost serve`: the live panel over HTTP, for any number of browsers.
//
// The server is cpp-httplib (Debian's libcpp-httplib-dev): pages get the
// gauges' images pushed as server-sent events on one long response each, and
// send presses and scenario lines as small POST requests. See docs/http.md.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace host::web {

struct ServeOptions {
    std::string panel = "panels/default.ini";
    std::string preset;  // a state of the aircraft model (panels/states/<name>.json)
    std::string state;   // a token state file, as for `panelhost render --state`
    std::string flight;  // a flight for the model to fly
    int port = 8080;     // 0: any free port
    std::string bind = "127.0.0.1";
    std::vector<std::string> allow_hosts;  // more names a request's Host may give
    std::string link;       // a simulator flying the panel: flightgear[:UDP:TELNET] or udp[:PORT]
    std::string link_from;  // the simulator's address (default this machine)
};

// Adds the subcommand `serve` with its options to the command line.
CLI::App* add_serve_command(CLI::App& app, ServeOptions& options);

// Loads the panel into `host`, starts the simulation and serves until SIGINT
// or SIGTERM. Prints the URL to `out`, problems to `err`. Returns the exit
// status: 0 after a clean stop, 1 when the panel cannot be loaded or the
// address cannot be bound.
int serve(host::Host& host, const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host::web
