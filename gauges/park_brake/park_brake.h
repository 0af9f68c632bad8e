// The parking brake handle: its size and the part of its images the handle
// fills. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace park_brake {

inline constexpr int WIDTH = 39;
inline constexpr int HEIGHT = 60;

inline constexpr UINT32 HANDLE_BITMAP = 0x1100;  // 0x1100 released, 0x1101 set; 39 x 60 each
inline constexpr int HANDLE_RIGHT = 18;          // the handle fills x 0 to 18
inline constexpr PIXBOX HANDLE_AREA{1, 4, 20, 55};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, HANDLE_ICON
};
}  // namespace element

}  // namespace park_brake
