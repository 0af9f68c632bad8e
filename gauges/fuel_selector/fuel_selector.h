// The fuel selector's layout: the gauge's size, the selections and where each
// button's amber bar sits. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace fuel_selector {

inline constexpr int WIDTH = 105;
inline constexpr int HEIGHT = 69;

// Fuel selection, this gauge's own state.
inline constexpr SINT32 LEFT = 0;
inline constexpr SINT32 CENTRE = 1;
inline constexpr SINT32 RIGHT = 2;
inline constexpr SINT32 CROSSFEED = 3;

inline constexpr UINT32 BAR = 0x1100;  // solid amber bar with cut corners
inline constexpr int BAR_W = 18;
inline constexpr int BAR_H = 7;
inline constexpr PIXPOINT BAR_AT[] = {{5, 17}, {44, 17}, {83, 17}, {44, 44}};  // by selection

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LEFT_BAR, CENTRE_BAR, RIGHT_BAR, CROSSFEED_BAR, FUEL_LABEL, XFEED_LABEL, R_LABEL, C_LABEL, L_LABEL
};
}  // namespace element

}  // namespace fuel_selector
