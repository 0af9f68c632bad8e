// The landing gear lever: its size, the slot and the handle that slides down
// it. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace gear_lever {

inline constexpr int WIDTH = 29;
inline constexpr int HEIGHT = 130;

inline constexpr UINT32 HANDLE_BITMAP = 0x1100;  // 24 x 46
inline constexpr int HANDLE_W = 24;
inline constexpr int HANDLE_H = 46;
inline constexpr PIXPOINT HANDLE_UP{1, 16};  // the handle's place with the lever up
inline constexpr int TRAVEL = 39;            // pixels down for a gear handle position of 16384

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, GEAR_LABEL, UP_LABEL, DN_LABEL, HANDLE
};
}  // namespace element

}  // namespace gear_lever
