/*
 * Registers every route of the live panel on an httplib server: the built-in pages, the sound cues
 * and the JSON API over one LivePanel. add_routes copies the Site into a shared pointer that the
 * handlers capture, so the routes keep it after the caller's copy is gone. A pre-routing handler
 * runs before any route and refuses three kinds of request: those for a Host not listed, API
 * requests from another site's page, and POSTs that are not JSON. The event route admits a stream,
 * makes a cursor and gives httplib a chunked provider that pulls each event from
 * LivePanel::next_event; when the stream ends, the provider gives the admission back. Every error
 * goes back as the JSON {"ok":false,"error":...}.
 */
#include "host/web/routes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/base/errors.h"
#include "host/base/text.h"
#include "host/protocol/json_forms.h"
#include "host/protocol/state_file.h"
#include "host/web/page_files.h"
#include "host/web/sounds.h"

namespace host::web {

using json = nlohmann::ordered_json;

namespace {

// The type comes from the text after the last dot, so "archive.tar.gz" gives "gz", and a name with
// no dot gets application/octet-stream.
std::string content_type(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "js") return "text/javascript; charset=utf-8";
    if (ext == "css") return "text/css; charset=utf-8";
    if (ext == "svg") return "image/svg+xml";
    return "application/octet-stream";
}

// Every refusal uses this one shape: a single line of JSON ended by a newline, with the status
// given.
void send_error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(host::ScenarioRunner::dump(json{{"ok", false}, {"error", message}}) + "\n", "application/json");
}

// File names without extension in `folder` with extension `ext`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder, const std::string& ext) {
    // Listing errors go into ec instead of throwing, so a missing flights folder gives an empty
    // list; stem() turns "a.csv" into "a".
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ext) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Trims and lowercases the Host header, then cuts at the last colon: "Panel.Local:8080" gives
// "panel.local", and a name with no colon stays whole. A bracketed IPv6 literal keeps its
// brackets, so "[::1]:80" gives "[::1]".
std::string host_name(const std::string& host_header) {
    std::string name = host::ascii_lower(host::trim_blanks(host_header));
    if (!name.empty() && name[0] == '[') return name.substr(0, name.find(']') + 1);
    return name.substr(0, name.rfind(':'));
}

void add_routes(httplib::Server& server, const Site& site_in) {
    // The routes keep their own copy of what they serve.
    const auto site = std::make_shared<const Site>(site_in);
    // live names the same LivePanel as site->live; handlers that capture &live rely on that object
    // staying alive while the server runs.
    LivePanel& live = site->live;

    auto sounds = std::make_shared<std::map<std::string, std::string>>();
    // Each cue's WAV bytes are taken once, here, into a shared map, so a /sound request is served
    // from memory.
    for (const auto& name : cue_names()) (*sounds)[name] = *cue_wav(name);

    server.set_payload_max_length(MAX_BODY);
    // Events are small writes that must leave at once, not wait for the
    // acknowledgement of the one before.
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    // Runs for error statuses: a body a handler already set is kept, and any other error gets a
    // JSON message naming the path for 404 or the size limit for 413.
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string message = res.status == 404   ? "no such page: " + host::in_quotes(req.path)
                              : res.status == 413 ? "request body larger than " + std::to_string(MAX_BODY) + " bytes"
                                                  : "bad request";
        send_error(res, res.status, message);
    });
    // An exception that escapes a handler becomes a 500 with its message; one not derived from
    // std::exception gets "internal error".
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

    server.set_pre_routing_handler([site](const httplib::Request& req, httplib::Response& res) {
        const std::string host = req.get_header_value("Host");
        const auto& hosts = site->hosts;
        // The Host header, port removed, must be one of site->hosts; otherwise the request is
        // refused with 421 before it reaches any route.
        if (std::find(hosts.begin(), hosts.end(), host_name(host)) == hosts.end()) {
            send_error(res, 421,
                       "this server does not answer for the host " + host::in_quotes(host) +
                           " (it answers for the address it listens on and names given with --allow-host NAME)");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The API is for the server's own pages and for local tools: a
        // request a page of another site makes is refused (browsers name the
        // page's origin; tools send neither header).
        if (req.method == "POST" || req.path.rfind("/api/", 0) == 0) {
            if (req.has_header("Origin") &&
                host::ascii_lower(req.get_header_value("Origin")) != "http://" + host::ascii_lower(host)) {
                send_error(res, 403,
                           "a request from the page of another site (Origin " +
                               host::in_quotes(req.get_header_value("Origin")) + ") is refused");
                return httplib::Server::HandlerResponse::Handled;
            }
            const std::string site_kind = host::ascii_lower(req.get_header_value("Sec-Fetch-Site"));
            // "none" is what a browser sends for a request the user made directly; a request
            // without the header passes.
            if (req.has_header("Sec-Fetch-Site") && site_kind != "same-origin" && site_kind != "none") {
                send_error(res, 403,
                           "a request from the page of another site (Sec-Fetch-Site " + host::in_quotes(site_kind) +
                               ") is refused");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (req.method == "POST") {
            const std::string type = req.get_header_value("Content-Type");
            // Only the media type before any ';' counts, so "Application/JSON; charset=utf-8"
            // passes, and a missing header is refused as "none".
            if (host::ascii_lower(host::trim_blanks(type.substr(0, type.find(';')))) != "application/json") {
                send_error(res, 415,
                           "a POST takes Content-Type: application/json, not " +
                               (type.empty() ? std::string("none") : host::in_quotes(type)));
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Unhandled lets routing go on to the route handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const auto page = [](const std::string& name) {
        return [name](const httplib::Request&, httplib::Response& res) {
            const auto& files = page_files();
            const auto it = files.find(name);
            res.set_content(std::string(it->second), content_type(name));
        };
    };
    server.Get("/", page("panel.html"));
    // The pattern allows at most six digits and an optional minus, so stoi cannot overflow; only
    // the window numbers the site lists get the page, and any other number gets a 404.
    server.Get(R"(/window/(-?\d{1,6}))", [site, page](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1].str());
        const auto& numbers = site->window_numbers;
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            return send_error(res, 404, "the panel has no window " + std::to_string(n));
        page("panel.html")(req, res);
    });
    // Every other built-in file is served at "/name"; panel.html is served only at "/" and
    // "/window/N".
    for (const auto& [name, text] : page_files())
        if (name != "panel.html") server.Get("/" + name, page(name));
    // Browsers and tools that ask for the icon by its old name get the page's.
    server.Get("/favicon.ico", page("favicon.svg"));
    server.Get(R"(/sound/([A-Za-z0-9.\-]+))", [sounds](const httplib::Request& req, httplib::Response& res) {
        const auto it = sounds->find(req.matches[1].str());
        if (it == sounds->end()) return send_error(res, 404, "no sound cue " + req.matches[1].str());
        // Cues may be cached for an hour, replacing the default no-store header.
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(it->second, "audio/wav");
    });

    server.Get("/api/layout", [&live](const httplib::Request&, httplib::Response& res) {
        res.set_content(live.layout(), "application/json");
    });
    server.Get("/api/status", [site](const httplib::Request&, httplib::Response& res) {
        const std::filesystem::path flight_dir = site->panel_dir / "flights";
        json status = site->live.status();
        // The presets loading finds (not only those beside the panel file).
        status["presets"] = host::preset_names();
        json flights = json::array();
        // Each recording in panel_dir/flights is listed with its name and full path, in sorted
        // order.
        for (const auto& name : names_in(flight_dir, ".csv"))
            flights.push_back({{"name", name}, {"path", (flight_dir / (name + ".csv")).string()}});
        status["flights"] = flights;
        res.set_content(host::ScenarioRunner::dump(status), "application/json");
    });
    server.Get("/api/stats", [&live](const httplib::Request&, httplib::Response& res) {
        res.set_content(host::ScenarioRunner::dump(live.stats()), "application/json");
    });
    server.Get("/api/events",
               [&live, heartbeat = site->heartbeat](const httplib::Request& req, httplib::Response& res) {
                   // From here on, every refusal must call close_stream to give the admission
                   // back, as the window and cursor errors below do.
                   if (!live.open_stream(MAX_STREAMS))
                       return send_error(res, 503, "too many event streams open (" + std::to_string(MAX_STREAMS) + ")");
                   std::optional<int> window;
                   if (req.has_param("window")) {
                       const std::string text = req.get_param_value("window");
                       int n = 0;
                       const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
                       // The whole text must be one integer: "3x" and "" are refused, and
                       // from_chars also refuses values out of int's range.
                       if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
                           live.close_stream();
                           return send_error(res, 400, "window " + host::in_quotes(text) + " is not a window number");
                       }
                       window = n;
                   }
                   std::shared_ptr<LivePanel::Cursor> cursor;
                   try {
                       // new_cursor throws BadRequest when the panel has no such window, and that
                       // becomes a 404.
                       cursor = std::make_shared<LivePanel::Cursor>(live.new_cursor(window));
                   } catch (const BadRequest& e) {
                       live.close_stream();
                       return send_error(res, 404, e.what());
                   }
                   // The cursor lives in a shared_ptr because the provider is stored and called
                   // many times later, and each call moves the cursor forward.
                   res.set_chunked_content_provider(
                       "text/event-stream",
                       [&live, cursor, heartbeat](std::size_t, httplib::DataSink& sink) {
                           // next_event waits up to the heartbeat time. nullopt, returned once the
                           // panel is stopping, ends the stream. An empty string means nothing
                           // changed, and a comment line is sent instead.
                           auto event = live.next_event(*cursor, heartbeat);
                           if (!event) return false;
                           // A comment line now and then finds a page that went away.
                           if (event->empty()) *event = ": still here\n\n";
                           if (!sink.write(event->data(), event->size())) return false;
                           live.count_sent(event->size());
                           return true;
                       },
                       [&live](bool) { live.close_stream(); });
               });
    server.Post("/api/script", [&live](const httplib::Request& req, httplib::Response& res) {
        // The replies are newline-delimited JSON; how much a body may run is limited inside
        // LivePanel::script.
        res.set_content(live.script(req.body), "application/x-ndjson");
    });
    server.Post("/api/pointer", [&live](const httplib::Request& req, httplib::Response& res) {
        // The size is checked before parsing. Parsing with exceptions turned off marks bad JSON as
        // discarded instead of throwing.
        if (req.body.size() > MAX_POINTER_BODY)
            return send_error(res, 413, "pointer event larger than " + std::to_string(MAX_POINTER_BODY) + " bytes");
        const json request = json::parse(req.body, nullptr, false);
        if (request.is_discarded()) return send_error(res, 400, "pointer event is not JSON");
        // Both kinds of refusal become 400; any other exception goes to the exception handler and
        // becomes a 500.
        try {
            res.set_content(host::ScenarioRunner::dump(live.pointer(request)), "application/json");
        } catch (const BadRequest& e) {
            send_error(res, 400, e.what());
        } catch (const host::HostError& e) {
            send_error(res, 400, e.what());
        }
    });
    // A GET on the POST-only API paths gets 405 with an Allow header, after the pre-routing
    // handler has already checked its origin.
    for (const char* path : {"/api/script", "/api/pointer"})
        server.Get(path, [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Allow", "POST");
            send_error(res, 405, req.path + " takes POST");
        });
}

}  // namespace host::web
