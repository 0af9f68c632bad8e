// The radio tuning panel's layout: the two frequency windows, the transfer
// button, the select buttons with their indicator bars and the two knobs. The
// gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace radio_panel {

inline constexpr int WIDTH = 136;
inline constexpr int HEIGHT = 70;

inline constexpr UINT32 BACKGROUND = 0x100;
inline constexpr UINT32 INDICATOR = 0x1100;  // the yellow bar over a select button
inline constexpr int INDICATOR_W = 15;
inline constexpr int INDICATOR_H = 3;

// Indicator bars, in the order NAV 1, NAV 2, COM 1, COM 2, ADF.
inline constexpr PIXPOINT NAV1_BAR{30, 34};
inline constexpr PIXPOINT NAV2_BAR{54, 34};
inline constexpr PIXPOINT COM1_BAR{30, 50};
inline constexpr PIXPOINT COM2_BAR{54, 50};
inline constexpr PIXPOINT ADF_BAR{77, 50};

// Clickable boxes (x, y, w, h), shared with the artwork that draws the buttons.
inline constexpr PIXBOX NAV1_BUTTON{34, 44, 16, 7};
inline constexpr PIXBOX NAV2_BUTTON{55, 44, 14, 7};
inline constexpr PIXBOX COM1_BUTTON{34, 57, 16, 7};
inline constexpr PIXBOX COM2_BUTTON{55, 56, 14, 7};
inline constexpr PIXBOX ADF_BUTTON{75, 57, 14, 7};
inline constexpr PIXBOX TRANSFER_BUTTON{56, 11, 17, 12};
inline constexpr PIXBOX VOR1_KEY{4, 29, 13, 7};
inline constexpr PIXBOX ADF_KEY{101, 28, 16, 7};
inline constexpr PIXBOX POWER_KNOB{5, 45, 15, 15};

// The frequency windows: active on the left, standby on the right.
inline constexpr PIXBOX ACTIVE_WINDOW{10, 10, 44, 17};
inline constexpr PIXBOX STANDBY_WINDOW{76, 10, 56, 17};

// The concentric tuning knob over the four columns of tuning areas.
inline constexpr double TUNING_X = 114.5;
inline constexpr double TUNING_Y = 52.5;
inline constexpr double TUNING_OUTER = 15;  // clear of the ADF key above it
inline constexpr double TUNING_INNER = 8.5;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, NAV1_BAR, NAV2_BAR, COM1_BAR, COM2_BAR, ADF_BAR, NAV1_ACTIVE, NAV1_STANDBY, NAV2_ACTIVE, NAV2_STANDBY,
    COM1_ACTIVE, COM1_STANDBY, COM2_ACTIVE, COM2_STANDBY, ADF_FREQUENCY, NAV1_LABEL, NAV2_LABEL, ADF_LABEL,
    COM2_LABEL, COM1_LABEL, VOR1_KEY_LABEL, ADF_KEY_LABEL, ACTIVE_LABEL, STANDBY_LABEL
};
}  // namespace element

}  // namespace radio_panel
