// The speed brake lever and its arming button: the handle images, where the
// slot runs and where the grip stands in each attitude. The gauge and its
// artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace spoilers {

inline constexpr int WIDTH = 63;
inline constexpr int HEIGHT = 268;

inline constexpr UINT32 ARMING_LIGHT = 0x1600;  // 0x1600 OFF lit, 0x1601 ON lit; 21 x 22
inline constexpr PIXPOINT ARMING_POSITION{11, 131};
inline constexpr PIXPOINT ARMING_SIZE{21, 22};

struct Attitude {
    UINT32 image;
    PIXPOINT position;
    PIXPOINT size;
    int grip_y;  // where the grip stands, in gauge pixels
};

// In chain order: fully forward, fully back, second, fourth, upright.
inline constexpr Attitude FORWARD{0x1100, {12, -10}, {45, 110}, 80};
inline constexpr Attitude BACK{0x1200, {12, 170}, {45, 110}, 210};
inline constexpr Attitude SECOND{0x1300, {12, 45}, {45, 81}, 104};
inline constexpr Attitude FOURTH{0x1400, {12, 145}, {45, 81}, 170};
inline constexpr Attitude UPRIGHT{0x1500, {18, 136}, {42, 9}, 140};

inline constexpr int SLOT_X = 46;    // the slot's middle, in gauge pixels: right of the SPOILER legend
inline constexpr int PIVOT_Y = 140;  // the lever stands upright over this row

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, ARMING, FORWARD, BACK, SECOND, FOURTH, UPRIGHT, SPOILER_LABEL, ARM_LABEL
};
}  // namespace element

}  // namespace spoilers
