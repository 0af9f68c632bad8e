// The throttle quadrant's layout: the gauge's size and the eleven images of
// each thrust lever (reverse pulled, idle, nine steps forward), where each is
// drawn and how tall it is. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace throttles {

inline constexpr int WIDTH = 117;
inline constexpr int HEIGHT = 175;

inline constexpr int LEVER_W = 49;
inline constexpr int RIGHT_X = 64;
inline constexpr int LEFT_X = 14;

struct LeverImage {
    UINT32 right;  // bitmap of the right lever
    UINT32 left;   // bitmap of the left lever
    int y;         // top of the image on the gauge
    int height;
};

inline constexpr int REVERSE = 0;       // idle with the reverse lever pulled
inline constexpr int IDLE = 1;          // idle with the reverse lever stowed
inline constexpr int FULL_FORWARD = 10; // images 2 to 10: forward steps 1 to 9

inline constexpr LeverImage IMAGES[] = {
    {0x1300, 0x2500, 80, 72},  {0x1400, 0x2600, 62, 90}, {0x1500, 0x2700, 60, 88},  {0x1600, 0x2800, 54, 89},
    {0x1700, 0x2900, 50, 88},  {0x1800, 0x3000, 44, 90}, {0x1900, 0x3100, 32, 98},  {0x2000, 0x3200, 22, 109},
    {0x2100, 0x3300, 15, 113}, {0x2200, 0x3400, 4, 123}, {0x2300, 0x3500, 1, 125},
};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, RIGHT_0, RIGHT_1, RIGHT_2, RIGHT_3, RIGHT_4, RIGHT_5, RIGHT_6, RIGHT_7, RIGHT_8, RIGHT_9, RIGHT_10,
    LEFT_0, LEFT_1, LEFT_2, LEFT_3, LEFT_4, LEFT_5, LEFT_6, LEFT_7, LEFT_8, LEFT_9, LEFT_10
};
}  // namespace element

}  // namespace throttles
