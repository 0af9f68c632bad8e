// The autobrake selector: its positions, the knob and where its pointer
// stands in each position. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace autobrake {

inline constexpr int WIDTH = 67;
inline constexpr int HEIGHT = 74;

// Autobrake position, the gauge's own state and the knob's image index.
inline constexpr SINT32 OFF = 0;  // "0"
inline constexpr SINT32 ONE = 1;
inline constexpr SINT32 TWO = 2;
inline constexpr SINT32 THREE = 3;
inline constexpr SINT32 MAX = 4;
inline constexpr SINT32 RTO = 5;

inline constexpr UINT32 SCALE = 0x1100;  // 67 x 74, the tick marks
inline constexpr UINT32 KNOB = 0x1200;   // images KNOB + autobrake position, 28 x 28 each
inline constexpr int KNOB_SIZE = 28;
inline constexpr PIXPOINT KNOB_POSITION{20, 30};

// The pointer's direction in each knob image, degrees clockwise from straight
// up, by autobrake position: "0" left, "1" upper left, "2" up, "3" upper right,
// "MAX" right, "RTO" lower left.
inline constexpr double POINTER_DEGREES[] = {-90, -45, 0, 45, 90, -135};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, SCALE, KNOB_ICON, MAX_LABEL, THREE_LABEL, TWO_LABEL, ONE_LABEL, OFF_LABEL, RTO_LABEL, HEADING
};
}  // namespace element

}  // namespace autobrake
