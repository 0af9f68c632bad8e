// Panel files: which gauges a panel shows, in which windows, where and how
// large. The INI form simulator users know:
//
//   ; comment lines start with ';' or '//'; a ';' also ends a value
//   [Window Titles]                 ; optional
//   window00=Main instrument panel
//
//   [Window00]
//   size_mm=640,480                 ; optional, kept but not used for drawing
//   position=0,0                    ; the window's top left in the panel image, pixels (default 0,0)
//   size=640,480                    ; the window's size in pixels (required)
//   background_color=10,10,10       ; red, green, blue 0..255 (default 0,0,0)
//   gauge00=standby_airspeed!VORTANE, 10, 20, 181, 181
//   gauge01=battery_switch!VORTANE, 200, 20, 46
//
// A gauge line is `<module>!<gauge name>, x, y[, width[, height]]` in window
// pixels: without a height the gauge keeps its aspect, without a width it has
// its own size. The gauge name must be the one the module's gauge header
// declares, compared without regard to case. Windows and gauges are drawn in
// the order of their numbers. Keys and section names are case-insensitive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"

namespace host {

// Pictures are bounded, so a panel file cannot ask for more memory or drawing
// than a panel needs: a window, the whole panel image and a gauge as drawn are
// at most MAX_PICTURE_SIDE pixels a side, and the windows and the gauges drawn
// on them together at most MAX_PICTURE_PIXELS pixels (a gauge at its own size,
// or keeping its aspect, counted as drawn: see layout.h).
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 28;

struct PanelGauge {
    std::string module;  // the deliverable: modules/<module>.so
    std::string name;    // gauge name as written
    int x = 0;
    int y = 0;
    std::optional<int> width;
    std::optional<int> height;
    int line = 0;  // where the gauge is placed, for messages
};

struct PanelWindow {
    int number = 0;  // NN of [WindowNN]
    std::string title;
    int line = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::optional<std::pair<int, int>> size_mm;
    std::uint32_t background = 0;  // 0xRRGGBB
    std::vector<PanelGauge> gauges;
};

struct Panel {
    std::string file;  // the name messages give the file
    std::vector<PanelWindow> windows;

    // Every module the panel places, each once, in order of first placement.
    [[nodiscard]] std::vector<std::string> modules() const;
    // The window [WindowNN]; throws HostError when the panel has none.
    [[nodiscard]] const PanelWindow& window(int number) const;
};

// Reads a panel file; a bad file throws HostError "FILE:LINE: problem".
Panel parse_panel(std::istream& in, const std::string& file);
Panel load_panel(const std::filesystem::path& file);

// Loads the panel's modules that the host has not loaded yet (each once, in
// order of first placement). Throws HostError "FILE:LINE: ..." naming the first
// placement of a module the host cannot load.
void load_panel_gauges(Host& host, const Panel& panel);

}  // namespace host
