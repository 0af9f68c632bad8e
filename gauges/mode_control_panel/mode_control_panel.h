// The mode control panel's layout: the bitmaps and where the knobs, the
// thumbwheel, the switches, the amber bars and the buttons lie. The gauge and
// its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace mode_control_panel {

inline constexpr int WIDTH = 536;
inline constexpr int HEIGHT = 108;

inline constexpr UINT32 FD_LEVER = 0x1100;  // 0x1100 down (off), 0x1101 up (on)
inline constexpr int FD_LEVER_W = 8;
inline constexpr int FD_LEVER_H = 28;
inline constexpr PIXPOINT FD_SWITCH{15, 30};

inline constexpr UINT32 AT_LEVER = 0x1200;  // 0x1200 down, 0x1201 up
inline constexpr int AT_LEVER_W = 10;
inline constexpr int AT_LEVER_H = 45;
inline constexpr PIXPOINT AT_SWITCH{49, 6};

inline constexpr UINT32 BAR = 0x1300;  // 0x1300 blank, 0x1301 the amber bar
inline constexpr int BAR_W = 17;
inline constexpr int BAR_H = 4;

inline constexpr UINT32 SPEED_KNOB = 0x1400;  // the knob face; 0x1401 its mask
inline constexpr int SPEED_KNOB_SIZE = 29;
inline constexpr int SPEED_MASK_W = 120;
inline constexpr int SPEED_MASK_H = 100;
inline constexpr PIXPOINT SPEED_KNOB_CENTRE{100, 80};

inline constexpr UINT32 ALTITUDE_KNOB = 0x1800;
inline constexpr UINT32 HEADING_KNOB = 0x1900;
inline constexpr int KNOB_SIZE = 24;
inline constexpr PIXPOINT KNOB_PIVOT{12, 12};
inline constexpr PIXPOINT ALTITUDE_KNOB_AT{369, 53};
inline constexpr PIXPOINT HEADING_KNOB_AT{194, 54};
inline NONLINEARITY altitude_calibration[] = {{{369, 40}, 0, 0}, {{382, 52}, 500, 0}};
inline NONLINEARITY heading_calibration[] = {{{196, 45}, 0, 0}, {{206, 55}, 20, 0}};

inline constexpr UINT32 THUMBWHEEL = 0x2000;  // the ribbed face; 0x2001 its window
inline constexpr int WHEEL_W = 12;
inline constexpr int WHEEL_H = 340;
inline constexpr int WHEEL_WINDOW_H = 49;
inline constexpr PIXPOINT THUMBWHEEL_AT{267, 50};
inline constexpr FLOAT64 WHEEL_LIMIT = 4000;

// The amber bars, each at the foot or head of its button.
inline constexpr PIXPOINT LVL_BAR{46, 58};
inline constexpr PIXPOINT IAS_BAR{46, 90};
inline constexpr PIXPOINT YD_BAR{138, 28};
inline constexpr PIXPOINT MACH_BAR{138, 90};
inline constexpr PIXPOINT HDG_HOLD_BAR{186, 90};
inline constexpr PIXPOINT ALT_HOLD_BAR{359, 90};
inline constexpr PIXPOINT BC_BAR{417, 58};
inline constexpr PIXPOINT APPR_BAR{416, 86};
inline constexpr PIXPOINT AP_BAR{448, 26};
inline constexpr PIXPOINT NAV_BAR{416, 26};
inline constexpr PIXPOINT GOA_BAR{137, 56};

// The target windows' text positions and boxes (width reaches the right edge).
inline constexpr PIXPOINT SPEED_WINDOW{87, 18};
inline constexpr PIXPOINT HEADING_WINDOW{180, 18};
inline constexpr PIXPOINT VS_WINDOW{252, 17};
inline constexpr PIXPOINT ALTITUDE_WINDOW{346, 17};
inline constexpr int RIGHT_EDGE = 538;
inline constexpr int WINDOW_H = 20;

// The buttons' mouse boxes (x, y, w, h), which the artwork draws as caps.
inline constexpr PIXBOX LVL_BUTTON{43, 44, 23, 23};
inline constexpr PIXBOX IAS_BUTTON{43, 76, 22, 24};
inline constexpr PIXBOX SEL_BUTTON{74, 48, 17, 18};
inline constexpr PIXBOX YD_BUTTON{135, 15, 24, 22};
inline constexpr PIXBOX MACH_BUTTON{135, 76, 23, 22};
inline constexpr PIXBOX HDG_HOLD_BUTTON{182, 76, 23, 25};
inline constexpr PIXBOX ALT_HOLD_BUTTON{354, 75, 24, 24};
inline constexpr PIXBOX BC_BUTTON{413, 45, 23, 23};
inline constexpr PIXBOX APPR_BUTTON{413, 73, 23, 23};
inline constexpr PIXBOX AP_BUTTON{446, 14, 21, 21};
inline constexpr PIXBOX DISENGAGE_BAR{453, 85, 74, 17};
inline constexpr PIXBOX NAV_BUTTON{414, 14, 21, 21};
inline constexpr PIXBOX GOA_BUTTON{137, 45, 20, 19};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, FD_SWITCH, LVL_BAR, IAS_BAR, YD_BAR, MACH_BAR, HDG_HOLD_BAR, ALT_HOLD_BAR, BC_BAR, APPR_BAR, AP_BAR,
    AIRSPEED, MACH, HEADING, VERTICAL_SPEED, ALTITUDE, NAV_BAR, WHEEL, ALTITUDE_KNOB, HEADING_KNOB, SPEED_KNOB,
    DISENGAGE_LABEL, APPR_LABEL, AP_LABEL, NAV_LABEL, BC_LABEL, AP_ENGAGE_LABEL, ALT_LABEL, VERT_SPEED_LABEL,
    HDG_LABEL, IAS_MACH_LABEL, AT_ARM_LABEL, FD_LABEL, FD_ON_LABEL, FD_OFF_LABEL, LVL_LABEL, IAS_LABEL, SEL_LABEL,
    GOA_LABEL, MACH_LABEL, HDG_HOLD_LABEL, DN_LABEL, UP_LABEL, ALT_HOLD_LABEL, AT_OFF_LABEL, AT_SWITCH, YD_LABEL,
    GOA_BAR
};
}  // namespace element

}  // namespace mode_control_panel
