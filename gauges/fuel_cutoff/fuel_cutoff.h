// The fuel control switches' layout: the gauge's size and the two lever
// switches. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace fuel_cutoff {

inline constexpr int WIDTH = 75;
inline constexpr int HEIGHT = 50;

inline constexpr UINT32 LEVER = 0x1400;  // LEVER + 0 down (cut off), LEVER + 1 up (run)
inline constexpr int LEVER_W = 18;
inline constexpr int LEVER_H = 38;
inline constexpr PIXPOINT LEFT_LEVER{4, 15};
inline constexpr PIXPOINT RIGHT_LEVER{54, 15};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LEFT_LEVER, RIGHT_LEVER, HEADING, RUN_LABEL, CUT_OFF_LABEL
};
}  // namespace element

}  // namespace fuel_cutoff
