// Geometry the second navigation page's records and its artwork share.
#pragma once

#include <cstddef>

#include "records.h"

namespace nav_computer_2 {

inline constexpr int WIDTH = 178;
inline constexpr int HEIGHT = 160;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, POS_LAT_N, POS_LAT_S, POS_LAT_DEG, POS_LAT_MIN, POS_LAT_HUN, POS_LON_E, POS_LON_W, POS_LON_DEG,
    POS_LON_MIN, POS_LON_HUN, WP_LAT_N, WP_LAT_S, WP_LAT_DEG, WP_LAT_MIN, WP_LAT_HUN, WP_LON_E, WP_LON_W, WP_LON_DEG,
    WP_LON_MIN, WP_LON_HUN, HEIGHT_TEXT, MASK
};
}  // namespace element

}  // namespace nav_computer_2
