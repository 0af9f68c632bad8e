// Flight files: what is refused and where, interpolation and stepping, the
// scenario commands that play and record them, and the demonstration flight.
#include "host/model/flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"
#include "host/model/ids.h"
#include "scenario_fixture.h"

namespace {

using host::model::Flight;
using testing_support::Scenario;
using json = nlohmann::ordered_json;

TEST(FlightFile, BadFilesAreRefusedWithTheLineAndTheProblem) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "f.csv: empty flight file (expected a header \"t,0x...\")"},
        {"time,0x3d\n0,1\n", "f.csv:1: the first column must be \"t\" (seconds), not \"time\""},
        {"t\n0\n", "f.csv:1: no token columns"},
        {"t,0x3d,speed\n", "f.csv:1: column 3: \"speed\" is not a token (\"0x...\")"},
        {"t,0x3d,0x3d\n", "f.csv:1: column 3: token 0x3d is given twice"},
        {"t,0x3d\n", "f.csv: no rows after the header"},
        {"# a flight\nt,0x3d\n0,100\n1,110\n1,120\n", "f.csv:5: t 1 does not increase (the row before has 1)"},
        {"t,0x3d\n0,100\n2,110\n1.5,120\n", "f.csv:4: t 1.5 does not increase (the row before has 2)"},
        {"t,0x3d,0x4a\n0,100,2000\n1,fast,2100\n", "f.csv:3: column 2 (0x3d): \"fast\" is not a number"},
        {"t,0x3d,0x4a\n0,100,2000\n1,110\n", "f.csv:3: the row has 2 cells, the header 3"},
        {"t,0x3d,0x4a\n0,100,2000,7\n", "f.csv:2: the row has 4 cells, the header 3"},
        {"t,0x3d\nsoon,100\n", "f.csv:2: t \"soon\" is not a number"},
        {"t,0x18\n0,1.5\n", "f.csv:2: column 2: token 0x18 takes a 32-bit BCD integer"},
        {"t,0x3d\n0,nan\n", "f.csv:2: column 2 (0x3d): \"nan\" is not a number"},
        // what is quoted of a bad cell is short, whatever its length
        {"t,0x3d\n0,1111111111111111111111111111111111111111111111111111111111111111x\n",
         "f.csv:2: column 2 (0x3d): \"1111111111111111111111111111111111111111111111111111111111111111...\" is not a "
         "number"},
    };
    // A parse that returns adds a failure. Only HostError is caught, so any other exception fails
    // the test too.
    for (const auto& c : cases) {
        try {
            Flight::parse(c.text, "f.csv");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const host::HostError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.text;
        }
    }
}

TEST(FlightFile, FilesBeyondTheLimitsAreRefusedNamingTheLimit) {
    std::string wide = "t";
    // The header has one column past MAX_FLIGHT_COLUMNS, with tokens from 0x1 upward so that none
    // repeats.
    for (std::size_t c = 1; c <= host::model::MAX_FLIGHT_COLUMNS + 1; ++c) wide += "," + host::hex_string(c);
    // The size is checked first: a file of only '#' one byte over the limit gets the size message,
    // not an empty-file one.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {wide + "\n", "f.csv:1: the header has 4097 token columns, beyond the limit of 4096"},
        {std::string(host::model::MAX_FLIGHT_BYTES + 1, '#'),
         "f.csv: flight file is 67108865 bytes, beyond the limit of 67108864"},
    };
    for (const auto& c : cases) {
        try {
            Flight::parse(c.text, "f.csv");
            // Only the first 40 characters of the input are shown.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const host::HostError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(FlightFile, NumbersAreInterpolatedBcdAndFlagsHeld) {
    const Flight f = Flight::parse(
        "t,0x3d,0x18,0x6a,0x51\n"
        "0,100,0x1030,0,350\n"
        "2,200,0x1390,1,10\n"
        "4,150,0x1390,0,20\n",
        "f.csv");
    // The BCD column 0x18 and the flag 0x6a are held from row to row, while the speed 0x3d and the
    // heading 0x51 are interpolated.
    EXPECT_EQ(f.stepwise, (std::vector<bool>{false, true, true, false}));
    // A time before the first row reads the first row, and a time after the last row reads the
    // last. In between, speed is linear (t 0.5: 100 + 0.25 * 100 = 125). A held column keeps the
    // earlier row's value until the next row's time, so t 1.99 still reads 0x1030.
    const struct {
        double t;
        double speed, nav1, hold;
    } cases[] = {
        {-1, 100, 0x1030, 0}, {0, 100, 0x1030, 0}, {0.5, 125, 0x1030, 0}, {1.99, 199.5, 0x1030, 0},
        {2, 200, 0x1390, 1},  {3, 175, 0x1390, 1}, {4, 150, 0x1390, 0},   {9, 150, 0x1390, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(f.value(0, c.t), c.speed) << c.t;
        EXPECT_EQ(f.value(1, c.t), c.nav1) << c.t;
        EXPECT_EQ(f.value(2, c.t), c.hold) << c.t;
    }
    EXPECT_DOUBLE_EQ(f.value(3, 1), 0);  // a heading: 350 to 10 the short way, through north
    // Halfway from 350 to 10 the short way gives 355; at t 3, between 10 and 20, the heading is
    // 15.
    EXPECT_DOUBLE_EQ(f.value(3, 0.5), 355);
    EXPECT_DOUBLE_EQ(f.value(3, 3), 15);
}

TEST(FlightFile, ValuesBetweenRowsStayBetweenThemAtTheEndsOfTheDoubles) {
    // The two values are 2e308 apart, which overflows a double. Every time, including NaN and the
    // infinities, must still give a finite value within that span.
    const Flight f = Flight::parse("t,0x3d\n-1e308,1e308\n1e308,-1e308\n", "f.csv");
    for (const double t : {-1e308, -1.0, 0.0, 1e300, 1e308, std::nan(""), -HUGE_VAL, HUGE_VAL}) {
        const double v = f.value(0, t);
        EXPECT_TRUE(std::isfinite(v)) << t;
        EXPECT_LE(std::abs(v), 1e308) << t;
    }
    // Midway between the two rows gives 0.
    EXPECT_DOUBLE_EQ(f.value(0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(f.value(0, std::nan("")), 1e308);  // a time that is not a number: the first row
}

TEST(FlightCommands, PlayedFramesSetTheTokensAndARecordingPlaysBackTheSame) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto flight = (dir / "vortane_flight.csv").string();
    const auto recorded = (dir / "vortane_recorded.csv").string();
    std::ofstream(flight) << "t,0x3d,0x4a,0x18\n0,100,1000,0x1030\n1,118,2800,0x1390\n";
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["standby_airspeed","standby_altimeter"]})");
    // The duration is the last row's time less the first row's, here 1.
    EXPECT_EQ(s.ok(R"({"cmd":"flight","path":")" + flight + "\"}")["duration"], 1.0);
    s.ok(R"({"cmd":"record","path":")" + recorded + "\"}");
    // The first frame plays t 0 and each frame adds 1/18 s, so the tenth frame is at t 0.5. Speed
    // is then 100 + 0.5 * 18 = 109, while 0x18 keeps 0x1030 until t 1.
    s.ok(R"({"cmd":"frame","n":10})");  // t = 0 .. 0.5
    EXPECT_DOUBLE_EQ(s.host().values().get(0x3d), 109);
    EXPECT_EQ(s.host().values().get(0x18), 0x1030);
    // One row is recorded for each frame played.
    EXPECT_EQ(s.ok(R"({"cmd":"record","stop":true})")["rows"], 10);
    // Twenty more frames take t past 1, and the last row's values stay from then on.
    s.ok(R"({"cmd":"frame","n":20})");  // beyond the end the last row stays
    EXPECT_DOUBLE_EQ(s.host().values().get(0x4a), 2800);
    EXPECT_EQ(s.host().values().get(0x18), 0x1390);

    const Flight back = Flight::read(recorded);
    // The recording reads back as a flight file: its last time is 0.5, and its speed column, found
    // by token, holds 109.
    EXPECT_EQ(back.times.size(), 10U);
    EXPECT_NEAR(back.times[9], 0.5, 1e-4);
    const auto speed = std::find(back.tokens.begin(), back.tokens.end(), 0x3dU) - back.tokens.begin();
    EXPECT_DOUBLE_EQ(back.rows[9][speed], 109);

    // A missing file and a stop with nothing recording both answer with an error instead of ok.
    const json refused = s.send(R"({"cmd":"flight","path":")" + flight + ".missing\"}");
    EXPECT_EQ(refused["error"], "cannot read flight file " + flight + ".missing");
    EXPECT_EQ(s.send(R"({"cmd":"record","stop":true})")["error"], "no recording to stop");
    std::filesystem::remove(flight);
    std::filesystem::remove(recorded);
}

}  // namespace
