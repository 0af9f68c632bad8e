// The upper panel lights' layout: the five push buttons with their amber bars
// and the six levers. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace upper_panel_lights {

inline constexpr int WIDTH = 191;
inline constexpr int HEIGHT = 82;

inline constexpr UINT32 BAR = 0x1100;  // amber bar, lit while the function is on
inline constexpr int BAR_W = 18;
inline constexpr int BAR_H = 7;

inline constexpr UINT32 LEVER = 0x1200;  // small lever: LEVER up (off), LEVER + 1 down (on)
inline constexpr int LEVER_W = 8;
inline constexpr int LEVER_H = 28;

inline constexpr UINT32 LANDING_LEVER = 0x1300;  // landing light lever: up (off), down (on)
inline constexpr int LANDING_W = 26;
inline constexpr int LANDING_H = 36;

// The push buttons: where each bar sits and the button that carries it.
inline constexpr PIXPOINT PITOT_BAR{25, 22};
inline constexpr PIXPOINT NAV_BAR{90, 24};
inline constexpr PIXPOINT LOGO_BAR{118, 24};
inline constexpr PIXPOINT WING_BAR{143, 24};
inline constexpr PIXPOINT REC_BAR{168, 24};

inline constexpr PIXBOX PITOT_BUTTON{22, 16, 22, 24};
inline constexpr PIXBOX NAV_BUTTON{87, 20, 22, 22};
inline constexpr PIXBOX LOGO_BUTTON{117, 21, 19, 19};
inline constexpr PIXBOX WING_BUTTON{141, 20, 21, 23};
inline constexpr PIXBOX REC_BUTTON{166, 19, 22, 24};
inline constexpr PIXBOX BUTTONS[] = {PITOT_BUTTON, NAV_BUTTON, LOGO_BUTTON, WING_BUTTON, REC_BUTTON};

// The levers, left to right.
inline constexpr PIXPOINT TAXI_LEVER{4, 45};
inline constexpr PIXPOINT BEACON_LEVER{23, 45};
inline constexpr PIXPOINT STROBE_LEVER{42, 45};
inline constexpr PIXPOINT LEFT_LANDING_LEVER{85, 51};
inline constexpr PIXPOINT RIGHT_LANDING_LEVER{125, 51};
inline constexpr PIXPOINT PANEL_LEVER{171, 56};
inline constexpr PIXPOINT SMALL_LEVERS[] = {TAXI_LEVER, BEACON_LEVER, STROBE_LEVER, PANEL_LEVER};
inline constexpr PIXPOINT LANDING_LEVERS[] = {LEFT_LANDING_LEVER, RIGHT_LANDING_LEVER};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, TAXI_BCN_STB, LANDING_PNL, PITOT_BAR, TAXI, BEACON, STROBE, LEFT_LANDING, RIGHT_LANDING, PANEL,
    NAV_BAR, LOGO_BAR, WING_BAR, REC_BAR, REC_LABEL, WING_LABEL, LOGO_LABEL, NAV_LABEL, PITOT_LABEL
};
}  // namespace element

}  // namespace upper_panel_lights
