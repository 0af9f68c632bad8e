// The primary flight display, driven through the host as the simulator drives
// it: each case sets simulator values, runs one frame and reads the elements.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"
#include "gauges/pfd/pfd.h"

using namespace testing_support;

namespace {

// Element numbers of the display's chain.
using namespace pfd::element;

using Tokens = std::vector<std::pair<const char*, double>>;

struct Pfd : ::testing::Test {
    Scenario s;
    // Loads the display alone; the load's own operations are left unchecked.
    void SetUp() override { s.ok(R"({"cmd":"load","gauges":["pfd"]})"); }

    // Sets the values, runs one frame (update, then draw) and evaluates the chain.
    json show(const Tokens& tokens) {
        json values = json::object();
        for (const auto& [token, value] : tokens) values[token] = value;
        // Values go in as JSON numbers, keyed by token, in one set command.
        s.ok(json{{"cmd", "set"}, {"tokens", values}}.dump());
        s.ok(R"({"cmd":"frame"})");
        return s.ok(R"({"cmd":"eval","gauge":"pfd"})")["elements"];
    }
    // Returns the element's text as printed, padding included.
    std::string text(const json& elements, Element i) { return elements[i]["text"].get<std::string>(); }
};

// ---- The gauge as a module ------------------------------------------------------------------

TEST_F(Pfd, UpdateLooksUpTheTwentyThreeVariablesInOrderAndNothingElseHappens) {
    // Id 6 is update; one lookup per variable, in this fixed order.
    s.ok(R"({"cmd":"service","gauge":"pfd","id":6})");
    const char* order[] = {"0x22c", "0x6b", "0x51", "0x2c",  "0x75",  "0x73", "0x6c", "0x318",
                           "0x6d",  "0x6a", "0x74", "0x3d",  "0x4a",  "0x67", "0x69", "0x70",
                           "0x33d", "0x2",  "0x50", "0x31a", "0x319", "0x4e", "0x16c"};
    json lookups = json::array();
    for (const char* t : order) lookups.push_back({{"op", "lookup_var"}, {"gauge", "pfd"}, {"token", t}});
    EXPECT_EQ(s.ops(), lookups);

    s.ok(R"({"cmd":"frame","n":3})");  // first draw: the initial state is empty
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
    // The display declares no mouse areas, so a click anywhere hits nothing.
    EXPECT_EQ(s.ok(R"({"cmd":"info","gauge":"pfd"})")["areas"], json::array());
    EXPECT_EQ(s.ok(R"({"cmd":"click","gauge":"pfd","x":160,"y":200})")["area"], nullptr);
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
}

TEST_F(Pfd, EveryElementDeclaresFlags0x83AndAllButTheBatteryMaskAreLit) {
    // Battery master 1 so the mask is hidden.
    const json e = show({{"0x16c", 1}});
    ASSERT_EQ(e.size(), 38U);
    for (std::size_t i = 0; i < e.size(); ++i) {
        // Flags arrive as hexadecimal text.
        const auto flags = std::stoul(e[i]["flags"].get<std::string>(), nullptr, 16);
        EXPECT_EQ(flags & ~0x40000004UL, 0x83UL) << "element " << i;  // but for IMAGE_USE_BRIGHT and IMAGE_HIDDEN
        // Elements 1 up to, but not including, the mask are lit; element 0 is not checked here,
        // the mask below.
        if (i > 0 && i < BATTERY_MASK) {
            EXPECT_TRUE(e[i]["bright"]) << "element " << i;
        }
    }
    EXPECT_FALSE(e[BATTERY_MASK]["bright"]);
    EXPECT_TRUE(e[BATTERY_MASK]["hidden"]);
}

// ---- Attitude, tapes and heading ---------------------------------------------------------------

TEST_F(Pfd, SphereRoseAndTapesFollowTheirOwnSources) {
    // Each source drives one motion, unscaled: 0x4e the sphere's y, 0x50 its rotation, 0x51 the
    // rose, 0x3d and 0x4a the two tapes.
    const json e = show({{"0x4e", 5}, {"0x50", 30}, {"0x51", 123.5}, {"0x3d", 250}, {"0x4a", 10000}});
    EXPECT_EQ(e[FACE]["value"], 0.0);
    EXPECT_EQ(e[SPHERE]["x"], 0.0);
    EXPECT_EQ(e[SPHERE]["y"], 5.0);
    EXPECT_EQ(e[SPHERE]["rot"], 30.0);
    EXPECT_EQ(e[ROSE]["rot"], 123.5);
    EXPECT_EQ(e[SPEED_TAPE]["y"], 250.0);
    EXPECT_EQ(e[ALTITUDE_TAPE]["y"], 10000.0);
    for (Element i : {FACE, ROSE, SPHERE, SPEED_TAPE, ALTITUDE_TAPE, HEADING_MARKER, VS_POINTER, SELECTED_VS})
        EXPECT_FALSE(e[i]["hidden"]) << i;
}

TEST_F(Pfd, BankPointerIsSixtyPlusBankKeptWithinZeroTo120) {
    const struct {
        double bank, pointer;
    } cases[] = {{0, 60}, {30, 90}, {60, 120}, {61, 120}, {200, 120}, {-60, 0}, {-61, 0}, {-30.5, 29.5}};
    // Pointer = 60 + bank, clamped to 0..120: 61 gives 121, kept at 120; -30.5 gives 29.5.
    for (const auto& c : cases) EXPECT_EQ(show({{"0x50", c.bank}})[BANK_POINTER]["value"], c.pointer) << c.bank;
}

TEST_F(Pfd, VerticalSpeedPointerIsSixtyTimesTheRateKeptWithin3000) {
    const struct {
        double rate, pointer;
    } cases[] = {{10, 600}, {50, 3000}, {51, 3000}, {-51, -3000}, {-50, -3000}, {0, 0}, {-12.5, -750}};
    for (const auto& c : cases) {
        // 0x78, the selected rate, is set in every case to a value outside the pointer's clamp.
        const json e = show({{"0x22c", c.rate}, {"0x78", -2500}});
        // Pointer = 60 × rate, clamped to ±3000: 51 gives 3060, kept at 3000; -12.5 gives -750.
        EXPECT_EQ(e[VS_POINTER]["y"], c.pointer) << c.rate;
        EXPECT_EQ(e[VS_POINTER]["x"], 0.0);
        EXPECT_EQ(e[SELECTED_VS]["y"], -2500.0);  // the selected rate is not clamped
    }
    EXPECT_EQ(show({{"0x78", 9000}})[SELECTED_VS]["y"], 9000.0);
}

TEST_F(Pfd, HeadingMarkerTurnsBySelectedLessCurrentHeadingWithinMinusOneTo360) {
    const struct {
        double selected, heading, rotation;
    } cases[] = {{90, 90, 0}, {0, 90, 270},  {0, 359, 1},       {0.3, 1, -0.7},
                 {0, 0, 0},   {359, 0, 359}, {359.5, 0, 359.5}, {180, 270, 270}};
    for (const auto& c : cases) {
        const json e = show({{"0x6b", c.selected}, {"0x51", c.heading}});
        // Rotation = selected - heading, with results below -1 raised by 360: 0 - 90 = -90 gives
        // 270, 0 - 359 gives 1, while 0.3 - 1 = -0.7 stays. EXPECT_NEAR absorbs the rounding of
        // sums like 0.3 - 1.
        EXPECT_NEAR(e[HEADING_MARKER]["rot"].get<double>(), c.rotation, 1e-9) << c.selected << " " << c.heading;
        EXPECT_EQ(e[HEADING_MARKER]["x"], 0.0);
        EXPECT_EQ(e[HEADING_MARKER]["y"], 0.0);
    }
}

// ---- Markers, deviation and flight director: shown under their flags -------------------------------

TEST_F(Pfd, SpeedMarkerIsTheSelectedLessCurrentSpeedKeptWithinMinus58To55) {
    const struct {
        double selected, speed, marker;
    } cases[] = {{250, 190, 55}, {250, 195, 55}, {250, 196, 54}, {250, 308, -58}, {250, 400, -58}, {250, 250, 0}};
    for (const auto& c : cases) {
        const json e = show({{"0x73", 1}, {"0x74", c.selected}, {"0x3d", c.speed}});
        // Marker = selected - speed, clamped to -58..55: 250 - 190 = 60 gives 55, 250 - 196 = 54,
        // 250 - 308 = -58.
        EXPECT_EQ(e[SPEED_MARKER]["y"], c.marker) << c.speed;
        EXPECT_EQ(e[SPEED_MARKER]["x"], 0.0);
        EXPECT_FALSE(e[SPEED_MARKER]["hidden"]);
    }
}

TEST_F(Pfd, AltitudeMarkerIsTheSelectedLessCurrentAltitudeKeptWithinMinus1000To700) {
    const struct {
        double altitude, marker;
    } cases[] = {{9000, 700}, {9300, 700}, {9301, 699}, {11500, -1000}, {11000, -1000}, {10800, -800}};
    for (const auto& c : cases) {
        const json e = show({{"0x6c", 1}, {"0x6d", 10000}, {"0x4a", c.altitude}});
        // Marker = 10000 - altitude, clamped to -1000..700: 9301 gives 699, 10800 gives -800,
        // 11000 exactly -1000.
        EXPECT_EQ(e[ALTITUDE_MARKER]["y"], c.marker) << c.altitude;
        EXPECT_FALSE(e[ALTITUDE_MARKER]["hidden"]);
    }
}

// Each flag shows its elements at exactly 1.0 and hides them at any other value.
TEST_F(Pfd, FlaggedElementsShowOnlyWhileTheirFlagIsExactlyOne) {
    const struct {
        const char* flag;
        std::vector<Element> elements;
    } flags[] = {
        {"0x2c", {LOC_SCALE, GS_SCALE, LOC_POINTER, GS_POINTER}},
        {"0x73", {SPEED_MARKER, SELECTED_SPEED}},
        {"0x6c", {ALTITUDE_MARKER, SEL_ALT_HUNDREDS, SEL_ALT_THOUSANDS}},
        {"0x318", {FD_PITCH_BAR, FD_ROLL_BAR, FD_LABEL}},
        {"0x75", {SELECTED_MACH}},
        {"0x6a", {SELECTED_HEADING, H_LABEL, HDG_LABEL}},
        {"0x67", {AP_LABEL}},
        {"0x70", {APR_LABEL}},
    };
    const struct {
        double value;
        bool shown;
    } values[] = {{1, true}, {0, false}, {0.5, false}, {0.999999, false}, {2, false}, {-1, false}};
    // Each flag is tried at every value, including ones just under and above 1.
    for (const auto& f : flags)
        for (const auto& v : values) {
            const json e = show({{f.flag, v.value}});
            for (Element i : f.elements) {
                EXPECT_EQ(e[i]["hidden"], !v.shown) << f.flag << " = " << v.value << ", element " << i;
                EXPECT_TRUE(e[i]["bright"]) << i;
            }
            // Puts the flag back to 0 so the next show, which sets only its own token, starts with
            // it cleared.
            show({{f.flag, 0}});
        }
}

TEST_F(Pfd, DeviationPointersMoveWithTheirOwnTokens) {
    // 0x28 moves the localizer pointer in x, 0x29 the glide slope pointer in y, each taken raw.
    const json e = show({{"0x2c", 1}, {"0x28", -127}, {"0x29", 64}});
    EXPECT_EQ(e[LOC_POINTER]["x"], -127.0);
    EXPECT_EQ(e[LOC_POINTER]["y"], 0.0);
    EXPECT_EQ(e[GS_POINTER]["x"], 0.0);
    EXPECT_EQ(e[GS_POINTER]["y"], 64.0);
    EXPECT_EQ(e[LOC_SCALE]["value"], 0.0);
    EXPECT_EQ(e[GS_SCALE]["value"], 0.0);
}

TEST_F(Pfd, FlightDirectorBarsAreCommandLessAttitudeUnclamped) {
    const json e = show({{"0x318", 1}, {"0x319", 22.5}, {"0x4e", 2.5}, {"0x31a", -40}, {"0x50", 5}});
    // Pitch bar y = command 22.5 - pitch 2.5 = 20; roll bar x = -40 - 5 = -45.
    EXPECT_EQ(e[FD_PITCH_BAR]["x"], 0.0);
    EXPECT_EQ(e[FD_PITCH_BAR]["y"], 20.0);  // beyond the bound 15
    EXPECT_EQ(e[FD_ROLL_BAR]["x"], -45.0);  // beyond the bound -25
    EXPECT_EQ(e[FD_ROLL_BAR]["y"], 0.0);
}

TEST_F(Pfd, NavAnnunciationGivesWayToHeadingHold) {
    const struct {
        double nav, heading_hold;
        bool nav_shown, hdg_shown;
    } cases[] = {
        {1, 0, true, false}, {1, 1, false, true}, {0, 1, false, true}, {1, 0.5, false, false}, {0.5, 0, false, false}};
    for (const auto& c : cases) {
        const json e = show({{"0x69", c.nav}, {"0x6a", c.heading_hold}});
        // NAV shows with nav at 1 and heading hold at 0; heading hold at 1, or even 0.5, hides it.
        // HDG and H show only while heading hold is exactly 1.
        EXPECT_EQ(e[NAV_LABEL]["hidden"], !c.nav_shown) << c.nav << " " << c.heading_hold;
        EXPECT_EQ(e[HDG_LABEL]["hidden"], !c.hdg_shown) << c.nav << " " << c.heading_hold;
        EXPECT_EQ(e[H_LABEL]["hidden"], !c.hdg_shown);
    }
}

TEST_F(Pfd, AnnunciationsAreLabelsInAFieldOfTwoHundred) {
    // No tokens set: the labels' texts depend on no value.
    const json e = show({});
    const struct {
        Element i;
        const char* label;
    } labels[] = {{AP_LABEL, "AP 1"}, {NAV_LABEL, "NAV"}, {HDG_LABEL, "HDG"},
                  {APR_LABEL, "APR"}, {FD_LABEL, "FD"},   {H_LABEL, "H"}};
    for (const auto& l : labels) {
        const std::string label = l.label;
        EXPECT_EQ(text(e, l.i), label + std::string(199, ' ') + "0") << label;
        EXPECT_EQ(e[l.i]["value"], 0.0);
    }
}

// Shown while the battery master reads 0, hidden at any other value.
TEST_F(Pfd, BatteryMaskCoversTheDisplayOnlyWhileTheBatteryMasterIsZero) {
    const struct {
        double battery;
        bool shown;
    } cases[] = {{0, true}, {1, false}, {0.5, false}, {-1, false}, {28, false}, {0, true}};
    for (const auto& c : cases) {
        // The last case repeats 0, showing the mask returns after being hidden.
        const json mask = show({{"0x16c", c.battery}})[BATTERY_MASK];
        EXPECT_EQ(mask["hidden"], !c.shown) << c.battery;
        EXPECT_FALSE(mask["bright"]);
        EXPECT_EQ(mask["value"], 0.0);
    }
}

// ---- Readouts ---------------------------------------------------------------------------------------

TEST_F(Pfd, AirspeedReadsThreeDigitsAtLeastFromTheSingleSpeed) {
    const struct {
        double knots;
        const char* text;
    } cases[] = {{85.4, "085"}, {999.5, "1000"}, {1234, "1234"}, {0, "000"}, {250, "250"}, {16777217, "16777216"}};
    for (const auto& c : cases) {
        const json e = show({{"0x3d", c.knots}});
        // The speed rounds to the nearest knot with at least three digits: 85.4 gives "085", 999.5
        // gives "1000". 16777217 has no single-precision value, and the nearest one, 16777216, is
        // what prints.
        EXPECT_EQ(text(e, SPEED_READOUT), c.text) << c.knots;
        // The value is the speed narrowed to single precision.
        EXPECT_EQ(e[SPEED_READOUT]["value"], as_float(c.knots)) << c.knots;
        EXPECT_FALSE(e[SPEED_READOUT]["hidden"]);
    }
}

TEST_F(Pfd, AltitudeReadsInThreeElementsSideBySide) {
    const struct {
        double feet;
        const char *ten_thousands, *thousands, *hundreds;
    } cases[] = {
        {12345, "1", "2", "345"},    {950, "0", "0", "950"},   {35000, "3", "5", "000"}, {99999, "9", "9", "999"},
        {41999.6, "4", "1", "1000"}, {-250, "0", "0", "-250"}, {10000, "1", "0", "000"}, {0, "0", "0", "000"},
    };
    for (const auto& c : cases) {
        const json e = show({{"0x4a", c.feet}});
        // Ten-thousands and thousands digits, then the last three places as a remainder: 12345
        // gives 1, 2, 345. 41999.6 leaves 999.6, printed rounded as "1000" beside 4 and 1; -250
        // keeps its sign in the remainder.
        EXPECT_EQ(text(e, ALT_TEN_THOUSANDS), c.ten_thousands) << c.feet;
        EXPECT_EQ(text(e, ALT_THOUSANDS), c.thousands) << c.feet;
        EXPECT_EQ(text(e, ALT_HUNDREDS), c.hundreds) << c.feet;
    }
    // The results are the printed numbers: the digits, and the remainder in single precision.
    const json e = show({{"0x4a", 41999.6}});
    EXPECT_EQ(e[ALT_TEN_THOUSANDS]["value"], 4.0);
    EXPECT_EQ(e[ALT_THOUSANDS]["value"], 1.0);
    // The remainder value is fmod of the single-precision altitude by 1000, narrowed again.
    EXPECT_EQ(e[ALT_HUNDREDS]["value"], as_float(std::fmod(as_float(41999.6), 1000)));
}

TEST_F(Pfd, SelectedTargetsAndBarometerReadouts) {
    const struct {
        const char* token;
        double value;
        Element element;
        const char* text;
    } cases[] = {
        {"0x6d", 12300, SEL_ALT_THOUSANDS, "12"}, {"0x6d", 12300, SEL_ALT_HUNDREDS, "300"},
        {"0x6d", 5000, SEL_ALT_THOUSANDS, " 5"},  {"0x6d", 5000, SEL_ALT_HUNDREDS, "000"},
        {"0x6d", 999, SEL_ALT_THOUSANDS, " 0"},   {"0x6d", 999, SEL_ALT_HUNDREDS, "999"},
        {"0x6b", 5, SELECTED_HEADING, "005"},     {"0x6b", 359.6, SELECTED_HEADING, "360"},
        {"0x76", 0.825, SELECTED_MACH, "0.82"},  // the single 0.825 lies just below it
        {"0x74", 95, SELECTED_SPEED, "095"},      {"0x4c", 29.92, BARO, "29.92 IN"},
    };
    for (const auto& c : cases) {
        // All four display flags are set so every readout is shown.
        const json e = show({{"0x6c", 1}, {"0x6a", 1}, {"0x75", 1}, {"0x73", 1}, {c.token, c.value}});
        // The selected altitude splits into thousands, two wide with space padding (" 5", " 0"),
        // and hundreds, three digits with zeros; heading and speed take three digits, and 359.6
        // rounds to "360" without wrapping.
        EXPECT_EQ(text(e, c.element), c.text) << c.token << " = " << c.value;
        EXPECT_FALSE(e[c.element]["hidden"]);
    }
    const json e = show({{"0x76", 0.825}, {"0x6d", 12300}});
    // Mach is held in single precision; the selected altitude parts hold 12 and 300.
    EXPECT_EQ(e[SELECTED_MACH]["value"], as_float(0.825));
    EXPECT_EQ(e[SEL_ALT_THOUSANDS]["value"], 12.0);
    EXPECT_EQ(e[SEL_ALT_HUNDREDS]["value"], 300.0);
}

TEST_F(Pfd, SelectedMachAndSpeedFollowTheirTwoFlagsAlone) {
    const struct {
        double mach, ias;
        bool mach_shown, speed_shown;
    } cases[] = {{1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}, {0, 0, false, false}};
    for (const auto& c : cases) {
        // Each readout follows only its own flag, in all four combinations.
        const json e = show({{"0x75", c.mach}, {"0x73", c.ias}});
        EXPECT_EQ(e[SELECTED_MACH]["hidden"], !c.mach_shown);
        EXPECT_EQ(e[SELECTED_SPEED]["hidden"], !c.speed_shown);
    }
}

TEST_F(Pfd, RadioAltitudeIsFeetAboveTheGroundShownBelow2500) {
    const struct {
        double metres, ground;
        const char* text;
        bool shown;
    } cases[] = {{100, 0, "328", true},
                 {762, 0, "2499", true},
                 {763, 0, "2503", false},
                 {0, 0, " 0", true},
                 {1100, 300 * 256, "2624", false},
                 {1062, 300 * 256, "2499", true},
                 // Just below 2500 feet in double precision, exactly 2500 once narrowed: hidden.
                 {762.1951219512195, 0, "2500", false},
                 // 2499.9995 once narrowed: still below, shown, printed rounded up.
                 {762.195, 0, "2500", true}};
    for (const auto& c : cases) {
        const json e = show({{"0x33d", c.metres}, {"0x2", c.ground}});
        EXPECT_EQ(text(e, RADIO_ALTITUDE), c.text) << c.metres;
        EXPECT_EQ(e[RADIO_ALTITUDE]["hidden"], !c.shown) << c.metres;
        // Value = 3.28 × metres - 3.28 × ground / 256, narrowed: 100 m gives 328, 762 gives
        // 2499.36, printed "2499", 763 gives 2502.64, "2503" and hidden. With ground 300 × 256,
        // 1100 m reads 2624, hidden, and 1062 m reads 2499, shown.
        EXPECT_EQ(e[RADIO_ALTITUDE]["value"], as_float(3.28 * c.metres - 3.28 * c.ground / 256)) << c.metres;
    }
    // Standing on high ground reads about 0.
    EXPECT_NEAR(show({{"0x33d", 1500}, {"0x2", 1500 * 256}})[RADIO_ALTITUDE]["value"].get<double>(), 0, 1e-3);
}

// ---- Flap dial --------------------------------------------------------------------------------------

TEST_F(Pfd, FlapPositionShowsTheDetentItLeadsUpTo) {
    const struct {
        double position;
        double pointer;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {1, 5, "5"},
        {2730.67, 5, "5"},
        {5461.33, 10, "10"},
        {8192, 15, "15"},
        {10922.67, 20, "20"},
        {13653.33, 25, "25"},
        {16384, 30, "30"},
        {15000, 30, "30"},
        {13653.5, 30, "30"},
        {17000, 17000, "17000"},
        {-5, -5, "-5"},
        // The readout tests the single position, the pointer the double one:
        // the single 2730.68 lies below 2730.68.
        {2730.68, 10, "5"},
    };
    for (const auto& c : cases) {
        const json e = show({{"0x148", c.position}});
        // A position up to a detent shows that detent: 1 and 2730.67 give 5, 13653.5 gives 30, 0
        // gives 0, while 17000 and -5 pass through unchanged.
        EXPECT_EQ(e[FLAP_POINTER]["value"], c.pointer) << c.position;
        // The text prints the same number as the pointer; the last case shows the two can part.
        EXPECT_EQ(text(e, FLAP_READOUT), c.text) << c.position;
        EXPECT_FALSE(e[FLAP_READOUT]["hidden"]);
        EXPECT_FALSE(e[FLAP_POINTER]["hidden"]);
    }
}

}  // namespace
