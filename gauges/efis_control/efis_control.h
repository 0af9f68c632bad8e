// The display control panel's layout: the two knob caps, where each turns and
// its calibration points, and the two levers. The gauge and its artwork share
// these.
#pragma once

#include <cstddef>

#include "records.h"

namespace efis_control {

inline constexpr int WIDTH = 158;
inline constexpr int HEIGHT = 106;

inline constexpr UINT32 KNOB_CAP = 0x1100;  // 26 x 26, turned about its middle
inline constexpr int KNOB_SIZE = 26;
inline constexpr PIXPOINT KNOB_PIVOT{13, 13};

inline constexpr PIXPOINT BARO_KNOB{26, 29};
inline NONLINEARITY baro_calibration[] = {{{20, 6}, 17, 0}, {{33, 20}, 18, 0}, {{20, 32}, 19, 0}};

inline constexpr PIXPOINT CRS_KNOB{136, 29};
inline NONLINEARITY crs_calibration[] = {{{136, 17}, 0, 0}, {{151, 31}, 20, 0}};

inline constexpr UINT32 LEVER = 0x1200;  // 0x1200 thrown up, 0x1201 thrown down
inline constexpr int LEVER_W = 7;
inline constexpr int LEVER_H = 25;
inline constexpr PIXPOINT VOR_ADF_LEVER{19, 55};
inline constexpr PIXPOINT NAV_GPS_LEVER{137, 54};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, BARO_KNOB, BARO_LABEL, VOR_LABEL, ADF_LABEL, VOR_ADF, CRS_KNOB, CRS_LABEL, NAV_LABEL, GPS_LABEL,
    NAV_GPS
};
}  // namespace element

}  // namespace efis_control
