// The anti-ice panel's layout: two push buttons, each with an amber bar that
// lights while the simulator's anti-ice of its side is on. The gauge and its
// artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace anti_ice {

inline constexpr int WIDTH = 58;
inline constexpr int HEIGHT = 48;

inline constexpr UINT32 BAR = 0x1100;  // amber bar
inline constexpr int BAR_W = 18;
inline constexpr int BAR_H = 7;
inline constexpr PIXPOINT LEFT_BAR{6, 24};
inline constexpr PIXPOINT RIGHT_BAR{32, 24};

// The buttons' mouse areas, which are also the buttons drawn on the panel.
inline constexpr PIXBOX LEFT_BUTTON{5, 21, 21, 21};
inline constexpr PIXBOX RIGHT_BUTTON{31, 20, 21, 22};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LEFT, RIGHT, TITLE, SIDES
};
}  // namespace element

}  // namespace anti_ice
