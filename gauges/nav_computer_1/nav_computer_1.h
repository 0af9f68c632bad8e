// Geometry the first navigation page's records and its artwork share.
#pragma once

namespace nav_computer_1 {

inline constexpr int WIDTH = 178;
inline constexpr int HEIGHT = 160;

}  // namespace nav_computer_1
