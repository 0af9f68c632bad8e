// The HSI's geometry: where each compass turns, how far the deviation bars
// move and the bitmaps.
// The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace hsi {

inline constexpr int WIDTH = 210;
inline constexpr int HEIGHT = 230;

// Arc compass (map modes 0 and 2): a large card whose centre lies low in the
// display, so that only its upper arc shows.
inline constexpr int ARC_SIZE = 299;
inline constexpr PIXPOINT ARC_CENTRE{105, 189};
inline constexpr double ARC_RADIUS = 140;   // outer edge of the card's marks
inline constexpr int ARC_WINDOW_TOP = 44;   // the arc shows below the heading readout
inline constexpr int ARC_WINDOW_BOTTOM = 202;  // and above the radio readouts, ending under the aircraft symbol
inline constexpr double ARC_RANGE_RADIUS = 70;  // the half-range arc

// Rose compass (map mode 1): a full card centred in the display.
inline constexpr int ROSE_SIZE = 180;
inline constexpr PIXPOINT ROSE_CARD_CENTRE{104, 125};
inline constexpr PIXPOINT ROSE_CENTRE{105, 127};  // the pointers over the card
inline constexpr double ROSE_RADIUS = 84;

// Course deviation (token 0x28): full scale 127 moves the bar by 40 pixels in
// the arc, 30 in the rose; the two deviation dots of each side stand at half
// and full scale.
inline constexpr double FULL_DEVIATION = 127;
inline constexpr double ARC_DEVIATION_SCALE = -0.31496062992126;
inline constexpr double ROSE_DEVIATION_SCALE = -0.236220472440945;
inline constexpr double ARC_DOT_SPACING = -ARC_DEVIATION_SCALE * FULL_DEVIATION / 2;
inline constexpr double ROSE_DOT_SPACING = -ROSE_DEVIATION_SCALE * FULL_DEVIATION / 2;

// Direction arrow in the upper left corner.
inline constexpr int ARROW_SIZE = 22;
inline constexpr PIXPOINT ARROW_CENTRE{23, 33};
inline constexpr int ARROW_MASK_W = 37;
inline constexpr int ARROW_MASK_H = 46;

// Bitmaps; each sprite texture's mask is the next id.
inline constexpr UINT32 BACKGROUND = 0x100;
inline constexpr UINT32 ARC_CARD = 0x2400;
inline constexpr UINT32 ARC_COURSE = 0x1200;
inline constexpr UINT32 ARC_DEVIATION = 0x1600;
inline constexpr UINT32 ARC_HEADING_LINE = 0x2800;
inline constexpr UINT32 ARC_BEARING = 0x3300;
inline constexpr UINT32 ROSE_CARD = 0x1400;
inline constexpr UINT32 ROSE_COURSE = 0x3000;
inline constexpr UINT32 ROSE_DEVIATION = 0x2000;
inline constexpr UINT32 ROSE_HEADING_MARK = 0x2600;
inline constexpr UINT32 ROSE_BEARING = 0x2200;
inline constexpr UINT32 ARROW = 0x1800;
inline constexpr UINT32 BATTERY_MASK = 0x3200;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, ARC_CARD, ARC_HEADING, ARC_COURSE, ARC_DEVIATION, ARC_HEADING_LINE, FIRST_FIGURE, DIRECTION_FIGURE,
    COURSE, ROSE_CARD, ROSE_COURSE, ROSE_DEVIATION, ROSE_HEADING_MARK, ROSE_BEARING, ROSE_HEADING, NAV1_DISTANCE,
    NAV1_FREQUENCY, ILS, CRS, VOR2, NAV2_FREQUENCY, NAV2_DISTANCE, OAT, ARROW, ARC_HDG, ARC_MAG, ROSE_HDG, ROSE_MAG,
    ARC_BEARING, ADF, ADF_FREQUENCY, GPS, NAV, BATTERY_MASK
};
}  // namespace element

}  // namespace hsi
