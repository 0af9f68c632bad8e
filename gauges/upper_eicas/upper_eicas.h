// The upper EICAS's geometry, shared by its element records and its artwork:
// the pivots and calibration tables of the N1 and EGT dials, where the gear
// indicator stands, and the bitmaps.
#pragma once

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

}  // namespace upper_eicas
