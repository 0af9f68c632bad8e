// The map mode selector's knob: where it sits in its 56 x 56 images and where
// its pointer stands in each position (named::rose::ARC, ROSE, GPS). The gauge
// and its artwork share these.
#pragma once

#include <cstddef>

#include "named_vars.h"
#include "records.h"

namespace map_mode_selector {

inline constexpr UINT32 KNOB = 0x1100;  // images KNOB + map mode
inline constexpr int KNOB_SIZE = 56;
inline constexpr PIXPOINT KNOB_CENTRE{29, 31};
inline constexpr double KNOB_RADIUS = 10;

// The pointer's direction in each image, degrees clockwise from straight up:
// towards "ARCH" above the knob, "ROSE" to its right and "GPS" to its left.
inline constexpr double POINTER_DEGREES[] = {0, 90, -90};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, KNOB_ICON, GPS_LABEL, ROSE_LABEL, ARCH_LABEL
};
}  // namespace element

}  // namespace map_mode_selector
