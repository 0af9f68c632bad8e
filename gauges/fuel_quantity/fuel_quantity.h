// The fuel quantity display's layout, shared by its records, its artwork and
// the tests.
#pragma once

#include <cstddef>

#include "records.h"

namespace fuel_quantity {

inline constexpr int WIDTH = 102;
inline constexpr int HEIGHT = 36;

inline constexpr UINT32 SCREEN_BITMAP = 0x100;  // WIDTH x HEIGHT, the screen behind the readouts

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LEFT_TANK, CENTRE_TANK, RIGHT_TANK, TOTAL
};
}  // namespace element

}  // namespace fuel_quantity
