// What the fuzz targets share: one host with every gauge loaded, kept for the
// whole run (loading 32 modules for each input would leave little time for
// the inputs themselves), and the values that find faults in gauges.
#pragma once

#include <cmath>
#include <limits>
#include <memory>

#include "host/core/host.h"

namespace fuzzing {

// The host with every module of VORTANE_MODULE_DIR loaded, made on first use.
inline host::Host& panel_host() {
    static const std::unique_ptr<host::Host> h = [] {
        auto made = std::make_unique<host::Host>(VORTANE_MODULE_DIR);
        made->load(made->available());
        made->set_log_limit(1024);  // the log is drained after every input anyway
        return made;
    }();
    return *h;
}

// Token values at the edges: not finite, huge, negative, and the two halves of
// the 32-bit range.
inline constexpr double EDGE_VALUES[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    0.5,
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    1e308,
    -1e308,
    std::numeric_limits<double>::denorm_min(),
    2147483648.0,   // 2^31
    -2147483648.0,  // -2^31
    2147483647.0,
    4294967295.0,  // 2^32 - 1
    4294967296.0,  // 2^32
    9.2233720368547758e18,
    -9.2233720368547758e18,
    360.0,
    -360.0,
    1e9,
    -1e9,
};

// BCD token values: every integer of 0..0xFFFFFFFF is accepted, these are the
// ones at the edges of the digit ranges.
inline constexpr double BCD_EDGE_VALUES[] = {
    0.0, 0x99999999, 0xFFFFFFFF, 0xA0A0A0A0, 0x0000000F, 0x12345678, 0x9999, 0x10000, 0x80000000, 0x7FFFFFFF,
};

}  // namespace fuzzing
