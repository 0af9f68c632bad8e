// The battery switch's layout, shared by its records, its artwork and the
// tests: the bitmaps and where the button and its bar stand.
#pragma once

#include <cstddef>

#include "records.h"

namespace battery_switch {

inline constexpr int WIDTH = 23;
inline constexpr int HEIGHT = 35;

inline constexpr UINT32 BACKGROUND_BITMAP = 0x100;  // WIDTH x HEIGHT: the push button under the label row
inline constexpr UINT32 BAR_BITMAP = 0x1100;        // the amber bar on the button's face
inline constexpr PIXPOINT BAR_POSITION{3, 28};
inline constexpr PIXPOINT BAR_SIZE{18, 7};

inline constexpr int LABEL_ROW = 12;  // the button starts below the label

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, BAR, LABEL
};
}  // namespace element

}  // namespace battery_switch
