// Geometry the second navigation page's records and its artwork share.
#pragma once

#include "records.h"

namespace nav_computer_2 {

inline constexpr int WIDTH = 178;
inline constexpr int HEIGHT = 160;

// The text area the mask covers while the page is off (x, y, w, h): x 26 to
// 167, y 14 to 128 of the page.
inline constexpr PIXBOX MASK{26, 14, 142, 115};

}  // namespace nav_computer_2
