// Geometry the first navigation page's records and its artwork share.
#pragma once

#include <cstddef>

namespace nav_computer_1 {

inline constexpr int WIDTH = 178;
inline constexpr int HEIGHT = 160;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, ALTITUDE_LINE, GROUND_SPEED_LINE, BEARING_LINE, DISTANCE_LINE, ALTITUDE_FEET_LINE, HOURS_TEXT,
    MINUTES_TEXT, SECONDS_TEXT
};
}  // namespace element

}  // namespace nav_computer_1
