// Geometry the clock's records and its artwork share: the case, the dial
// centre the three hands turn about, the hands' pivots, the two readout
// windows and the start button.
#pragma once

#include <cstddef>

#include "records.h"

namespace chrono {

inline constexpr int WIDTH = 142;
inline constexpr int HEIGHT = 141;

inline constexpr PIXPOINT DIAL_CENTRE{72, 72};
inline constexpr int HAND_WIDTH = 60;
inline constexpr int HAND_HEIGHT = 13;
inline constexpr PIXPOINT HOUR_PIVOT{6, 8};
inline constexpr PIXPOINT MINUTE_PIVOT{7, 8};
inline constexpr PIXPOINT SECOND_PIVOT{6, 8};

// Readout windows (x, y, w, h): the chronometer above the centre, the
// two-digit value below it.
inline constexpr PIXBOX CHRONO_WINDOW{46, 42, 50, 20};
inline constexpr PIXBOX LOWER_WINDOW{58, 86, 28, 20};

inline constexpr PIXPOINT BUTTON{7, 110};
inline constexpr int BUTTON_WIDTH = 28;
inline constexpr int BUTTON_HEIGHT = 26;

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, DIAL, LOWER_READOUT, CHRONO_SECONDS_TEXT, CHRONO_MINUTES_TEXT, HOUR, MINUTE, SECOND, BUTTON
};
}  // namespace element

}  // namespace chrono
