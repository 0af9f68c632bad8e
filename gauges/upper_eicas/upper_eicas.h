// The upper EICAS's geometry, shared by its element records and its artwork:
// the pivots and calibration tables of the N1 and EGT dials, where the gear
// indicator stands, and the bitmaps.
#pragma once

#include <cstddef>

#include "records.h"

namespace upper_eicas {

inline constexpr int WIDTH = 211;
inline constexpr int HEIGHT = 230;

// Bitmaps.
inline constexpr UINT32 BACKGROUND = 0x100;   // black screen
inline constexpr UINT32 DIALS = 0x1100;       // lit face: N1 and EGT arcs with their readout frames
inline constexpr UINT32 NEEDLE = 0x1200;      // thin light grey needle
inline constexpr UINT32 GEAR_WORDS = 0x1300;  // UP, RETR, DOWN
inline constexpr UINT32 MASK = 0x1500;        // battery mask

inline constexpr int NEEDLE_W = 25;
inline constexpr int NEEDLE_H = 2;
inline constexpr PIXPOINT NEEDLE_PIVOT{2, 2};
inline constexpr int GEAR_W = 32;
inline constexpr int GEAR_H = 15;

// N1 dials, percent: 0 to the right of the pivot, 90 to the left, 114 above left.
inline constexpr PIXPOINT LEFT_N1_PIVOT{27, 34};
inline constexpr PIXPOINT RIGHT_N1_PIVOT{84, 34};
inline NONLINEARITY left_n1_calibration[] = {{{51, 34}, 0, 0}, {{5, 34}, 90, 0}, {{7, 20}, 114, 0}};
inline NONLINEARITY right_n1_calibration[] = {{{108, 34}, 0, 0}, {{63, 34}, 90, 0}, {{64, 20}, 114, 0}};

// EGT dials, degrees Celsius: -20 to the right of the pivot, 666 above left.
inline constexpr PIXPOINT LEFT_EGT_PIVOT{28, 92};
inline constexpr PIXPOINT RIGHT_EGT_PIVOT{84, 92};
inline NONLINEARITY left_egt_calibration[] = {{{52, 92}, -20, 0}, {{9, 76}, 666, 0}};
inline NONLINEARITY right_egt_calibration[] = {{{108, 92}, -20, 0}, {{65, 77}, 666, 0}};

// Readout positions (the frames of the face stand around them).
inline constexpr PIXPOINT LEFT_N1_READOUT{29, 19};
inline constexpr PIXPOINT RIGHT_N1_READOUT{86, 19};
inline constexpr PIXPOINT LEFT_EGT_READOUT{33, 77};
inline constexpr PIXPOINT RIGHT_EGT_READOUT{88, 77};

inline constexpr PIXPOINT GEAR_AT{135, 146};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, DIALS, LEFT_N1_NEEDLE, RIGHT_N1_NEEDLE, LEFT_EGT_NEEDLE, RIGHT_EGT_NEEDLE, LEFT_N1, RIGHT_N1,
    LEFT_EGT, RIGHT_EGT, N1_LABEL, EGT_LABEL, TAT_LABEL, TAT, GEAR, GEAR_LABEL, TOTAL_FUEL_LABEL, TOTAL_FUEL,
    KGS_LABEL, THOUSAND_LABEL, BRAKES_ON, BRAKES_OFF, L_OIL_LOW, L_OIL, R_OIL_LOW, R_OIL, DOORS_OPEN, DOORS,
    ENG_SHUTDOWN, CABIN_ALT, PACK_R, PACK_L, SATCOM, APU_AVAIL, FASTEN_BELTS, NO_SMOKING, BATTERY_MASK
};
}  // namespace element

}  // namespace upper_eicas
