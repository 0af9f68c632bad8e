// The landing lights panel's layout: two large landing light levers and a small
// panel light lever, each drawn up (off) or down (on). The gauge and its
// artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace landing_lights {

inline constexpr int WIDTH = 130;
inline constexpr int HEIGHT = 44;

inline constexpr UINT32 PANEL_LEVER = 0x1100;  // + 0 up (off), + 1 down (on)
inline constexpr int PANEL_LEVER_W = 8;
inline constexpr int PANEL_LEVER_H = 28;
inline constexpr PIXPOINT PANEL_LIGHTS{111, 13};

inline constexpr UINT32 LANDING_LEVER = 0x1200;  // + 0 up (off), + 1 down (on)
inline constexpr int LANDING_LEVER_W = 30;
inline constexpr int LANDING_LEVER_H = 55;
inline constexpr PIXPOINT LEFT_LANDING{-3, -2};  // reaches past the panel's left and lower edges
inline constexpr PIXPOINT RIGHT_LANDING{55, -2};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LANDING_LABEL, PANEL_LABEL, PANEL_LEVER, LEFT_LANDING, RIGHT_LANDING
};
}  // namespace element

}  // namespace landing_lights
