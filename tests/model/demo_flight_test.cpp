// The demonstration flight (panels/flights/demo.csv): about ten minutes with
// every phase of a flight, and nothing in it that a gauge would show off
// scale or as nonsense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "host/model/flight.h"
#include "host/model/ids.h"
#include "host/model/navaids.h"
#include "tokens.h"

namespace {

namespace engine = host::model::engine;
using host::model::Flight;

struct Demo {
    Flight flight = Flight::read(VORTANE_SOURCE_DIR "/panels/flights/demo.csv");
    std::size_t row = 0;
    // Finds the token's column by a linear search and reads it from the current row. A token with
    // no column gives NaN, so every comparison on it is false: a phase needing it is never seen
    // and a fault check on it never fires.
    double operator()(UINT32 token) const {
        const auto c = std::find(flight.tokens.begin(), flight.tokens.end(), token);
        return c == flight.tokens.end() ? std::nan("")
                                        : flight.rows[row][static_cast<std::size_t>(c - flight.tokens.begin())];
    }
};

// Both terms are turned into feet by 3.28, with ground elevation taken as metres times 256. For
// example, 1000 m over a ground elevation of 25600 gives 3280 - 328 = 2952 ft.
double radio_altitude_ft(const Demo& d) {
    return 3.28 * d(tok::altitude_metres) - 3.28 * d(tok::ground_elevation) / 256;
}
// Only an exact 1 counts as on the ground.
bool on_ground(const Demo& d) { return d(host::model::role::on_ground) == 1; }

TEST(DemoFlight, AboutTenMinutesThroughEveryPhaseOfAFlight) {
    Demo d;
    ASSERT_GE(d.flight.duration(), 570);
    ASSERT_LE(d.flight.duration(), 660);
    std::set<std::string> seen;
    std::set<int> quadrants;  // headings flown, to the nearest 90 degrees
    double highest = 0;
    for (d.row = 0; d.row < d.flight.rows.size(); ++d.row) {
        const double ias = d(tok::airspeed), vs_fpm = d(tok::vertical_speed) * 60;
        // Standing still counts only on the first row.
        if (d.row == 0 && on_ground(d) && ias < 1) seen.insert("standing on the runway");
        if (on_ground(d) && ias > 140) seen.insert("takeoff run");
        if (!on_ground(d) && vs_fpm > 1000) seen.insert("climb");
        if (!on_ground(d) && std::abs(d(tok::bank)) > 15) seen.insert("turn");
        // Descent counts only outside approach mode, so the glideslope descent cannot stand in for
        // it.
        if (!on_ground(d) && vs_fpm < -1000 && d(tok::approach_mode) == 0) seen.insert("descent");
        if (!on_ground(d) && d(tok::approach_mode) == 1 && d(tok::altitude_hold) == 0 && vs_fpm < -300 &&
            std::abs(d(tok::glideslope_deviation)) < 30 && std::abs(d(tok::localizer_deviation)) < 30)
            seen.insert("on the localizer and glideslope");
        // Rows up to 100 are left out, so reversers can count only on the landing roll and never
        // on the takeoff run.
        if (on_ground(d) && d.row > 100 && ias > 60 && d(tok::left_reverse) > 0)
            seen.insert("landing roll with reversers");
        // Judged on the final row alone: the flight must end at rest with the brake set.
        if (d.row + 1 == d.flight.rows.size() && on_ground(d) && ias < 1 && d(tok::parking_brake) > 0)
            seen.insert("stopped, parking brake set");
        // Headings count only above 1000 ft radio altitude, so taxi turns do not. Heading 350
        // gives 3.89, which rounds to 4 and becomes 0 (north); heading 100 gives 1 (east).
        if (!on_ground(d) && radio_altitude_ft(d) > 1000)
            quadrants.insert(static_cast<int>(std::lround(d(tok::heading) / 90)) % 4);
        highest = std::max(highest, d(tok::altitude));
    }
    // The equality needs all eight phases, and a missing one shows in the failure output.
    EXPECT_EQ(seen, (std::set<std::string>{"standing on the runway", "takeoff run", "climb", "turn", "descent",
                                           "on the localizer and glideslope", "landing roll with reversers",
                                           "stopped, parking brake set"}));
    EXPECT_EQ(quadrants.size(), 4U);  // north, east, south and west
    EXPECT_GT(highest, 4500);
}

// Every second of the flight against what the gauges can show sensibly.
TEST(DemoFlight, EveryGaugeStaysOnScaleAndShowsNoNonsense) {
    Demo d;
    std::vector<std::string> faults;
    for (d.row = 0; d.row < d.flight.rows.size(); ++d.row) {
        // Each fault is recorded with its row index as the time, so all of them are reported
        // together.
        const auto at = [&](const std::string& what) { faults.push_back("t=" + std::to_string(d.row) + ": " + what); };
        const double ias = d(tok::airspeed), flaps = d(tok::flap_handle), gear = d(tok::gear_position);
        if (radio_altitude_ft(d) < 0) at("radio altitude below the ground");
        // Over flat ground, radio altitude must match altitude less FIELD_ELEVATION_FT to within 5
        // ft.
        if (std::abs(radio_altitude_ft(d) - (d(tok::altitude) - host::model::FIELD_ELEVATION_FT)) > 5)
            at("radio altitude and altitude disagree over flat ground");
        if (ias < 0 || ias > 350) at("airspeed off its scale");
        if (flaps > 0 && ias > 250) at("flaps out above their speed");
        if (gear > 0 && ias > 270) at("gear out above its speed");
        // A gear position short of 16383 counts as not fully down.
        if (!on_ground(d) && d(tok::vertical_speed) < 0 && radio_altitude_ft(d) < 500 && gear < 16383)
            at("descending low without the gear down");
        for (int e = 0; e < 2; ++e) {
            // EGT is turned into Celsius by subtracting 492 and scaling by 5/9, so 1000 gives
            // 282.2. An N1 under 15 also catches a stopped engine.
            const double n1 = d(engine::n1[e]), egt_c = (d(engine::egt[e]) - 492) * 5 / 9;
            if (n1 < 15 || n1 > 105) at("N1 off its scale (or an engine stopped)");
            if (egt_c < 0 || egt_c > 666) at("EGT off its scale");
            if (d(engine::oil_pressure[e]) < 5000) at("low oil pressure alert with the engine running");
        }
        for (UINT32 tank : {tok::left_tank, tok::centre_tank, tok::right_tank})
            if (d(tank) < 0) at("negative fuel");
        // Level at a whole thousand the altitude readout's last digits must not round up to "1000".
        const double a = d(tok::altitude);
        // This applies only while level, under 0.1 per second. An altitude of 4999.6 leaves 999.6
        // and is flagged, while 4999.4 is not. A negative altitude leaves a negative remainder and
        // is never flagged.
        if (std::abs(d(tok::vertical_speed)) < 0.1 && std::fmod(a, 1000) >= 999.5)
            at("altitude held just under a thousand");
    }
    // Comparing with an empty list prints every fault found when the test fails.
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
