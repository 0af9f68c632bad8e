// The standby airspeed dial's scale: where each speed in knots lies on the
// gauge. The needle record and the face artwork both use this table.
#pragma once

#include <cstddef>

#include "records.h"

namespace standby_airspeed {

inline NONLINEARITY calibration[] = {
    {{88, 18}, 0, 0},     {{93, 20}, 60, 0},    {{128, 32}, 80, 0},   {{154, 57}, 100, 0}, {{164, 92}, 120, 0},
    {{155, 127}, 140, 0}, {{130, 154}, 160, 0}, {{110, 162}, 180, 0}, {{88, 164}, 200, 0}, {{39, 139}, 250, 0},
    {{23, 110}, 300, 0},  {{23, 77}, 350, 0},   {{37, 48}, 400, 0},
};

inline constexpr PIXPOINT PIVOT{92, 92};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, DIAL_FACE, NEEDLE
};
}  // namespace element

}  // namespace standby_airspeed
