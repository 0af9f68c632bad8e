// The standby altimeter's needle scale: where each height within the current
// thousand feet lies on the gauge. The needle record and the face artwork both
// use this table.
#pragma once

#include <cstddef>

#include "records.h"

namespace standby_altimeter {

inline NONLINEARITY calibration[] = {
    {{75, 21}, 0, 0}, {{128, 90}, 300, 0}, {{75, 129}, 500, 0}, {{22, 91}, 700, 0}, {{46, 30}, 900, 0}, {{74, 20}, 999, 0},
};

inline constexpr PIXPOINT PIVOT{75, 72};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, DIAL_FACE, WINDOW, NEEDLE
};
}  // namespace element

}  // namespace standby_altimeter
