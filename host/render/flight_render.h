// Pictures of a flight: the panel drawn while a flight file plays, as an
// animated WebP (libwebp's animation encoder) or as a numbered PNG sequence.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "host/core/host.h"
#include "host/panel/panel_file.h"

namespace host {

struct FlightPictures {
    double from = 0;           // seconds of the flight
    double to = -1;            // seconds; below 0: the flight's end
    int fps = 10;              // pictures a second of flight time
    std::filesystem::path output;  // NAME.webp, or a folder (ending in '/'): 000000.png, 000001.png, ...
    std::optional<int> window;     // one window of the panel, else all
};

// Plays the flight file on the host (the flight must already be loaded with
// its gauges; the flight starts at t = 0 and the host runs 18 frames a second)
// and draws the pictures between `from` and `to`. `progress`, when given, gets
// a progress bar. Returns the number of pictures. Throws HostError for a bad
// request or file.
int render_flight(Host& host, const Panel& panel, const std::filesystem::path& flight, const FlightPictures& request,
                  std::ostream* progress);

}  // namespace host
