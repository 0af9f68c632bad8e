// The live panel's HTTP interface: the pages, the sound cues and the API, with
// the limits that keep one client from starving the others. `serve` puts them
// on a listening server; the HTTP fuzz target feeds them requests without a
// socket. See docs/http.md.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "host/web/live_panel.h"

namespace host::web {

// Limits of one request and of the server as a whole.
inline constexpr std::size_t MAX_BODY = 1 << 20;  // bytes of a request body
inline constexpr std::size_t MAX_POINTER_BODY = 4096;
inline constexpr std::size_t MAX_STREAMS = 32;  // event streams open at once
inline constexpr std::chrono::milliseconds STREAM_HEARTBEAT{10000};

// What the routes serve.
struct Site {
    LivePanel& live;
    std::filesystem::path panel_dir;                         // presets in states/, flights in flights/
    std::vector<int> window_numbers;                         // the panel's [WindowNN]
    std::chrono::milliseconds heartbeat = STREAM_HEARTBEAT;  // an event stream's idle comment
    // Names a request's Host may give (without port, IPv6 in brackets): what
    // the server listens on and the names allowed by --allow-host. Anything
    // else is refused with 421, so a page of another site that a name was
    // made to point here (DNS rebinding) gets nothing.
    std::vector<std::string> hosts = {"localhost", "127.0.0.1", "[::1]"};
};

// The name a Host header gives, without its port, in lower case ("[::1]" for
// "[::1]:8080").
std::string host_name(const std::string& host_header);

// Sets the error handlers, the checks every request passes (Host; Origin,
// Sec-Fetch-Site and Content-Type of the API's requests) and every route.
// `site.live` must outlive the server.
void add_routes(httplib::Server& server, const Site& site);

}  // namespace host::web
