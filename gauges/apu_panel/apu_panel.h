// The APU panel's selector: the knob images that show its positions
// (named::apu::OFF, ON, START).
// The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "named_vars.h"
#include "records.h"

namespace apu_panel {

inline constexpr int WIDTH = 108;
inline constexpr int HEIGHT = 40;

inline constexpr UINT32 KNOB = 0x1300;  // images KNOB + selector
inline constexpr int KNOB_SIZE = 28;
inline constexpr PIXPOINT KNOB_AT{58, 11};

// The pointer's direction in each image, degrees clockwise from straight up:
// up and left to OFF, straight up to ON, up and right to START.
inline constexpr double POINTER_DEGREES[] = {-50, 0, 50};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, AMBER_ON_WORD, AMBER_RUN_WORD, START_LABEL, ON_LABEL, OFF_LABEL, APU_LABEL, KNOB
};
}  // namespace element

}  // namespace apu_panel
