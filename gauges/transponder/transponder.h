// The transponder head's layout: the code window, the two double knobs and the
// on/off switch. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace transponder {

inline constexpr int WIDTH = 104;
inline constexpr int HEIGHT = 65;

inline constexpr UINT32 BACKGROUND = 0x100;
inline constexpr UINT32 SWITCH = 0x1100;  // 0x1100 upright (off), 0x1101 turned (on)
inline constexpr int SWITCH_W = 12;
inline constexpr int SWITCH_H = 13;
inline constexpr PIXPOINT SWITCH_AT{15, 1};

// The code window: the readout's box, framed on the panel.
inline constexpr PIXPOINT WINDOW_AT{35, 12};
inline constexpr int WINDOW_W = 50;
inline constexpr int WINDOW_H = 18;

// The two double knobs under the window: each half of a knob steps one digit,
// its upper row up and its lower row down.
inline constexpr PIXPOINT LEFT_KNOB{22, 47};
inline constexpr PIXPOINT RIGHT_KNOB{83, 47};
inline constexpr double KNOB_RADIUS = 15;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, CODE, LABEL, ON_OFF
};
}  // namespace element

}  // namespace transponder
