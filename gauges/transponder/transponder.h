// The transponder head's layout: the code window, the two double knobs and the
// on/off switch, and the size of the code text built from the BCD token. The
// gauge and its artwork share these.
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

// The code text "%d%d%d%d" of digits 3 to 0: a 4-bit digit reaches 15, so each
// "%d" prints up to two characters. The buffer holds the longest text of any
// 32-bit value and its terminator.
constexpr int decimal_chars(unsigned v) { return v < 10 ? 1 : 1 + decimal_chars(v / 10); }
inline constexpr int DIGIT_CHARS = decimal_chars(0xF);
inline constexpr int CODE_TEXT_CHARS = 4 * DIGIT_CHARS;
inline constexpr std::size_t CODE_TEXT_CAPACITY = static_cast<std::size_t>(CODE_TEXT_CHARS) + 1;
static_assert(DIGIT_CHARS == 2 && CODE_TEXT_CHARS == 8 && CODE_TEXT_CAPACITY == 9);

}  // namespace transponder
