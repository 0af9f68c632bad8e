// Where a needle points: from its pivot toward the calibration point whose
// value equals the needle's value, between two points in proportion of the
// angle. A value beyond the table stops at the end point. Shared by the
// renderer and the artwork, so a dial's marks stand where the needle points.
#pragma once

#include <cmath>
#include <numbers>

#include "frame/records.h"

namespace host {

// Angle in degrees of a gauge point seen from the pivot, clockwise from the
// +x axis (y grows downward).
inline double point_angle(PIXPOINT pivot, PIXPOINT p) {
    return std::atan2(static_cast<double>(p.y - pivot.y), static_cast<double>(p.x - pivot.x)) * 180.0 /
           std::numbers::pi;
}

// The needle's angle for `value`, in degrees clockwise from +x.
inline double needle_angle(PIXPOINT pivot, const NONLINEARITY* table, UINT32 count, double value) {
    if (table == nullptr || count == 0) return 0;
    if (!(value > table[0].value) || count == 1) return point_angle(pivot, table[0].point);
    for (UINT32 i = 1; i < count; ++i) {
        if (value <= table[i].value) {
            const double a0 = point_angle(pivot, table[i - 1].point);
            double delta = point_angle(pivot, table[i].point) - a0;
            while (delta > 180) delta -= 360;
            while (delta <= -180) delta += 360;
            const double span = table[i].value - table[i - 1].value;
            const double t = span > 0 ? (value - table[i - 1].value) / span : 1.0;
            return a0 + t * delta;
        }
    }
    return point_angle(pivot, table[count - 1].point);
}

}  // namespace host
