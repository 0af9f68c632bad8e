// The table of scenario commands: one line a command, its handler and flags
// saying what it does and needs. The runner (scenario.h) dispatches by it;
// the live server asks it what a request over HTTP may run. A command a
// session does not offer is an unknown command there.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"

namespace host {

// What a command does and needs.
enum CommandFlag : unsigned {
    ON_GAUGE = 1u << 0,     // the field "gauge" names a loaded gauge, found before the command runs
    LOADS_CODE = 1u << 1,   // loads module code into the host
    RUNS_FRAMES = 1u << 2,  // runs simulation frames (field "n")
    READS_FILE = 1u << 3,   // reads a file the line names (a preset given as a path, a flight)
    WRITES_FILE = 1u << 4,  // writes a file the line names
    DRAWS = 1u << 5,        // draws: offered where the session has a drawing part, never over HTTP
    LIVE_ONLY = 1u << 6,    // works the live panel: offered only there
};

// Drawing for the commands flagged DRAWS (the render part supplies it).
class GaugeDrawing {
public:
    virtual ~GaugeDrawing() = default;
    // Draws the evaluated gauge and writes it as a PNG to `path`; returns the reply.
    virtual nlohmann::ordered_json render(Gauge& gauge, const std::string& path) = 0;
};

// The live panel, for the commands flagged LIVE_ONLY and for "log" (the live
// panel drains the host's operation record at every frame for its sounds).
class LiveSession {
public:
    virtual ~LiveSession() = default;
    virtual void pause(bool paused) = 0;
    // The operations kept since the last call, and how many older ones were dropped.
    virtual std::vector<Operation> take_log(std::size_t& dropped) = 0;
};

// The work one command may ask for: counts beyond these are refused with an
// error naming the limit (the host's memory is bounded by its operation log's
// own limit, Host::DEFAULT_LOG_LIMIT).
struct CommandLimits {
    int frames = 10000;   // "frame" "n"
    int repeats = 10000;  // "click" "repeat"
    int drags = 10000;    // "click" "drag"
};

// What one request may do, where the runner serves requests of others (the
// live server): set before a request's lines run, spent as they run.
struct RequestRules {
    long frame_limit = -1;  // frames the request may run in all; -1: no limit but CommandLimits
    long frames_run = 0;    // frames it ran so far
    // Flights are read and recordings written only as regular files, opened
    // without following links (a device or pipe never blocks the host), and
    // a recording never replaces a file.
    bool regular_files_only = false;
};

// What a command is given: the host, the command line, the gauge it names
// when flagged ON_GAUGE, and what the session offers.
struct Call {
    Host& host;
    const nlohmann::json& command;
    Gauge* gauge;
    const CommandLimits& limits;
    RequestRules& rules;
    GaugeDrawing* drawing;  // set for DRAWS commands
    LiveSession* live;      // set in the live panel
};

struct CommandEntry {
    const char* name;
    nlohmann::ordered_json (*run)(const Call&);
    unsigned flags;
};

// Every command, in the order the protocol reference lists them.
std::span<const CommandEntry> command_table();
// The command of that name, or nullptr.
const CommandEntry* find_command(std::string_view name);

// What a session has: a drawing part, the live panel (then the line came over
// HTTP, and commands flagged DRAWS are not offered: they would write files
// anywhere on the server).
struct SessionParts {
    bool drawing = false;
    bool live = false;
};
bool offered(const CommandEntry& entry, SessionParts parts);

// The tokens a recording writes: those the model keeps and every element
// source of the loaded gauges, sorted.
std::vector<UINT32> recorded_tokens(Host& host);

}  // namespace host
