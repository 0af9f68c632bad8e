// The exterior lights panel's layout: the taxi light, beacon and strobe light
// levers side by side, each drawn up (off) or down (on). The gauge and its
// artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace exterior_lights {

inline constexpr int WIDTH = 77;
inline constexpr int HEIGHT = 40;

inline constexpr UINT32 LEVER = 0x1100;  // + 0 up (off), + 1 down (on)
inline constexpr int LEVER_W = 17;
inline constexpr int LEVER_H = 29;
inline constexpr PIXPOINT TAXI_LEVER{3, 6};
inline constexpr PIXPOINT BEACON_LEVER{28, 6};
inline constexpr PIXPOINT STROBE_LEVER{56, 6};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LABEL, TAXI, BEACON, STROBE
};
}  // namespace element

}  // namespace exterior_lights
