// The passenger signs panel's layout: two rotary knobs that share one pair of
// images. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "named_vars.h"
#include "records.h"

namespace pass_signs {

inline constexpr int WIDTH = 118;
inline constexpr int HEIGHT = 46;

// KNOB + sign: turned left (named::nosmoking::OFF, the same for fastenbelts),
// turned right (ON).
inline constexpr UINT32 KNOB = 0x1100;
inline constexpr int KNOB_SIZE = 28;
inline constexpr PIXPOINT NO_SMOKING_KNOB{19, 16};
inline constexpr PIXPOINT FASTEN_BELTS_KNOB{78, 16};

// The knob's pointer in each image, degrees clockwise from straight up:
// towards "OFF" on its left and "ON" on its right.
inline constexpr double POINTER_DEGREES[] = {-60, 60};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, NO_SMOKING, FASTEN_BELTS, TITLE, FASTEN_BELTS_LABEL, NO_SMOKING_LABEL, FASTEN_BELTS_ON,
    FASTEN_BELTS_OFF, NO_SMOKING_ON, NO_SMOKING_OFF
};
}  // namespace element

}  // namespace pass_signs
