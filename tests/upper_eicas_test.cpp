// The upper EICAS, driven through the host: its records, the engine, air
// temperature, fuel and gear indications computed from the simulator, the
// message column with its strict comparisons, the battery mask, and the three
// memo lines that follow the APU panel and the passenger signs through the
// bound "apu", "fastenbelts" and "nosmoking".
#include <cmath>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "gauge_fixture.h"
#include "gauges/upper_eicas/upper_eicas.h"

using namespace testing_support;

namespace {

constexpr const char* EICAS = "upper_eicas";

// Element numbers of the chain.
using namespace upper_eicas::element;

// These are area numbers on the other gauges, passed to click(); the upper EICAS itself has no
// areas.
constexpr int APU_OFF = 1, APU_ON = 2, APU_START = 3;      // apu_panel's areas
constexpr int NO_SMOKING_AREA = 1, FASTEN_BELTS_AREA = 2;  // pass_signs' areas

// The element numbers among `lines` that are shown.
std::vector<std::size_t> shown_of(const json& elements, const std::vector<std::size_t>& lines) {
    std::vector<std::size_t> shown;
    for (const std::size_t i : lines)
        if (!elements[i]["hidden"].get<bool>()) shown.push_back(i);
    return shown;
}

// SetUp loads the gauge, sets 0x16c to 1 so the battery mask can lift, runs one frame and drains
// the log. Each test then starts from a lit display and sees only its own operations.
struct UpperEicas : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
        s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    // Sets simulator values and lets the gauge look its module variables up.
    void set(const std::string& tokens) {
        // Values the gauge computes itself refresh only after service 6. Readouts that read their
        // own token need just the set, as the N1 test shows.
        s.ok(R"({"cmd":"set","tokens":)" + tokens + "}");
        s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":6})");
    }
    json eicas() { return s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"]; }
};

// ---- Records -----------------------------------------------------------------------------

TEST(UpperEicasLayout, ChainNeedlesIconsAndNoAreas) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"upper_eicas"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(info["areas"], json::array());
    const json& e = info["elements"];
    // The kinds run in element order: a static dial face, an icon and four needles, strings 6 to
    // 13, the gear icon at 14, strings 15 to 35, then the mask at 36.
    json expected = json::array({"static", "icon", "needle", "needle", "needle", "needle"});
    for (int i = 6; i <= 13; ++i) expected.push_back("string");
    expected.push_back("icon");  // gear
    for (int i = 15; i <= 35; ++i) expected.push_back("string");
    expected.push_back("icon");  // battery mask, last
    ASSERT_EQ(kinds(info), expected);
    for (const auto& el : e) EXPECT_EQ(el["flags"], "0x83") << el["i"];
    expect_mask_over_all(s, EICAS, info, BATTERY_MASK);
    // The needles: N1 above EGT, each left engine's left of the right one's;
    // N1 reads its tokens, EGT is fed by its callback; the calibrations run
    // over 0 to 114 and -20 to 666.
    const struct {
        std::size_t left, right;
        const char *left_token, *right_token;
        double low, high;
    } dials[] = {{LEFT_N1_NEEDLE, RIGHT_N1_NEEDLE, "0x270", "0x283", 0, 114},
                 {LEFT_EGT_NEEDLE, RIGHT_EGT_NEEDLE, "0x0", "0x0", -20, 666}};
    // For each pair, the left engine's needle must have the smaller x. Each needle is checked for
    // its token, its shared bitmap and its calibration range.
    for (const auto& d : dials) {
        SCOPED_TRACE("needle " + std::to_string(d.left));
        EXPECT_LT(e[d.left]["pos"][0].get<int>(), e[d.right]["pos"][0].get<int>());
        EXPECT_EQ(e[d.left]["token"], d.left_token);
        EXPECT_EQ(e[d.right]["token"], d.right_token);
        for (const std::size_t n : {d.left, d.right}) {
            EXPECT_EQ(e[n]["bitmap"], "0x1200");
            // The third entry of the first and last calibration points holds the lowest and
            // highest value on the scale.
            EXPECT_EQ(e[n]["calibration"].front()[2], d.low);
            EXPECT_EQ(e[n]["calibration"].back()[2], d.high);
        }
    }
    // A smaller y means higher on the display, so N1 sits above EGT.
    EXPECT_LT(e[LEFT_N1_NEEDLE]["pos"][1].get<int>(), e[LEFT_EGT_NEEDLE]["pos"][1].get<int>());
    EXPECT_EQ(e[DIALS]["bitmap"], "0x1100");
    EXPECT_EQ(e[GEAR]["bitmap"], "0x1300");
    EXPECT_EQ(e[GEAR]["images"], 3);
    // A click in the gauge's middle hits no area and is reported as null.
    EXPECT_EQ(s.ok(R"({"cmd":"click","gauge":"upper_eicas","x":150,"y":100})")["area"], nullptr);
}

TEST(UpperEicasLayout, StringsStandInTheirRowsAndColumnWithTheirColoursAndTexts) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
    s.ok(R"({"cmd":"frame"})");
    // W and C are the white and cyan colours the strings use, alongside the red warning and amber
    // caution colours.
    const char* W = "#ffffff";
    const char* C = "#8deaff";
    const char* RED = "#ff0000";
    const char* AMBER = "#ffff00";
    const struct {
        std::size_t i;
        const char* font;
        const char* color;
        const char* token;
        const char* words;  // null: a readout
    } strings[] = {
        {6, "Arial", W, "0x270", nullptr},
        {7, "Arial", W, "0x283", nullptr},
        {8, "Arial", W, "0x0", nullptr},
        {9, "Arial", W, "0x0", nullptr},
        {10, "Arial", C, "0x0", "N 1"},
        {11, "Arial", C, "0x0", "EGT"},
        {12, "Arial", C, "0x0", "TAT"},
        {13, "Arial", W, "0x0", nullptr},
        {15, "Arial", C, "0x0", "GEAR"},
        {16, "Arial", C, "0x0", "TOTAL FUEL"},
        {17, "Arial", W, "0x0", nullptr},
        {18, "Arial", C, "0x0", "KGS X"},
        {19, "Arial", C, "0x0", "1000"},
        {20, "Arial Narrow", RED, "0x143", "PARKING BRAKES ON"},
        {21, "Arial Narrow", AMBER, "0x143", "PARKING BRAKES OFF"},
        {22, "Arial Narrow", RED, "0x0", "L ENG OIL PRES LOW"},
        {23, "Arial Narrow", AMBER, "0x0", "L ENG OIL PRES"},
        {24, "Arial Narrow", RED, "0x0", "R ENG OIL PRES LOW"},
        {25, "Arial Narrow", AMBER, "0x0", "R ENG OIL PRES"},
        {26, "Arial Narrow", RED, "0x0", "DOORS OPEN"},
        {27, "Arial Narrow", AMBER, "0x0", "DOORS"},
        {28, "Arial Narrow", RED, "0x0", "ENG SHUTDOWN"},
        {29, "Arial Narrow", AMBER, "0x0", "CABIN ALT AUTO"},
        {30, "Arial Narrow", AMBER, "0x0", "PACK R"},
        {31, "Arial Narrow", AMBER, "0x0", "PACK L"},
        {32, "Arial Narrow", AMBER, "0x0", "SATCOM"},
        {33, "Arial Narrow", AMBER, "0x0", "APU AVAIL"},
        {34, "Arial Narrow", AMBER, "0x0", "FASTEN SEAT BELTS"},
        {35, "Arial Narrow", AMBER, "0x0", "NO SMOKING"},
    };
    const json whole = s.ok(R"({"cmd":"info","gauge":"upper_eicas"})");
    const json& info = whole["elements"];
    const json e = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
    for (const auto& r : strings) {
        SCOPED_TRACE("string " + std::to_string(r.i));
        EXPECT_EQ(info[r.i]["kind"], "string");
        EXPECT_EQ(info[r.i]["font"], r.font);
        EXPECT_EQ(info[r.i]["weight"], 500);
        EXPECT_EQ(info[r.i]["color"], r.color);
        EXPECT_EQ(info[r.i]["tokens"], json::array({r.token, "0x0", "0x0"}));
        EXPECT_TRUE(e[r.i]["bright"]);
        if (r.words != nullptr) {
            // Fixed labels are compared through label_text, and each reports a value of 0.
            EXPECT_EQ(e[r.i]["text"], label_text(r.words));
            EXPECT_EQ(e[r.i]["value"], 0);
        }
    }
    const auto box = [&](std::size_t i) { return text_box(info[i]); };
    // N1 readouts, their label, EGT readouts, their label from top to bottom;
    // each left engine's readout left of the right one's, the label between.
    expect_lines_top_to_bottom(whole, {LEFT_N1, 10, LEFT_EGT, 11});
    expect_row_left_to_right(whole, {LEFT_N1, RIGHT_N1});
    expect_row_left_to_right(whole, {LEFT_EGT, RIGHT_EGT});
    // Each label's x lies strictly between its left and right readouts.
    for (const auto& [label, left, right] :
         {std::tuple{std::size_t{10}, LEFT_N1, RIGHT_N1}, std::tuple{std::size_t{11}, LEFT_EGT, RIGHT_EGT}}) {
        EXPECT_GT(box(label).x, box(left).x) << label;
        EXPECT_LT(box(label).x, box(right).x) << label;
    }
    // "TAT" then its value on the top line.
    expect_row_left_to_right(whole, {12, TAT});
    // The message column right of the dials: each warning and its caution on
    // one line, the lines top to bottom, "APU AVAIL" before the last two.
    const std::size_t lines[] = {20, 22, 24, 26, 28, 29, 30, 31, 32, 34, 35};
    expect_lines_top_to_bottom(whole, std::vector<std::size_t>(std::begin(lines), std::end(lines)));
    // Warning and caution share one exact position, one drawn over the other; which pair member is
    // visible is decided by the message tests.
    for (const std::size_t pair : {20, 22, 24, 26}) EXPECT_EQ(info[pair]["pos"], info[pair + 1]["pos"]) << pair;
    EXPECT_GT(box(APU_AVAIL).y, box(SATCOM).y);
    EXPECT_LT(box(APU_AVAIL).y, box(NO_SMOKING).y);
    // All message strings from 20 to 35 share element 20's x, and that x lies right of both
    // right-engine readouts.
    for (std::size_t m = 20; m <= 35; ++m) {
        EXPECT_EQ(box(m).x, box(20).x) << m;
        EXPECT_GT(box(m).x, box(RIGHT_N1).x) << m;
        EXPECT_GT(box(m).x, box(RIGHT_EGT).x) << m;
    }
    // "GEAR" under the gear icon; the fuel line at the bottom: its label, the
    // total, then "KGS X" over "1000".
    const Box gear = image_box(s, EICAS, info[GEAR]);
    EXPECT_GT(box(15).y, gear.y);
    EXPECT_TRUE(box(15).x >= gear.x && box(15).x < gear.x + gear.w);
    EXPECT_GT(box(16).y, box(15).y);
    EXPECT_LT(box(16).x, box(TOTAL_FUEL).x);
    EXPECT_LT(box(TOTAL_FUEL).x, box(18).x);
    EXPECT_EQ(box(18).x, box(19).x);
    EXPECT_LT(box(18).y, box(19).y);
    // The last fuel string must still begin inside the gauge's height, size[1].
    EXPECT_LT(box(19).y, whole["size"][1].get<int>());
}

TEST(UpperEicasLifecycle, BindsInOrderLooksUpElevenTokensInOrderAndSendsNothing) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    // Loading alone binds the three names in this order, before any service call.
    EXPECT_EQ(anonymous(s.ops()), json::parse(R"([
        {"op":"initialize_var_by_name","name":"apu"},
        {"op":"initialize_var_by_name","name":"fastenbelts"},
        {"op":"initialize_var_by_name","name":"nosmoking"}])"));
    s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":6})");
    json tokens = json::array();
    for (const auto& op : s.ops()) tokens.push_back(op["token"]);
    // Service 6 looks up eleven tokens in this order, ending with 0x16c, the token the battery
    // mask follows.
    EXPECT_EQ(
        tokens,
        json::parse(R"(["0x237","0x241","0x14c","0x15e","0x182","0x232","0x23c","0x364","0x270","0x283","0x16c"])"));
    for (const int id : {-1, 0, 1, 2, 3, 5, 7, 8, 9, 11, 12, 13})  // install and kill included: nothing
        s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":)" + std::to_string(id) + "}");
    s.ok(R"({"cmd":"frame","n":3})");
    s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})");
    const json ops = s.ops();
    EXPECT_EQ(only(ops, "trigger_key_event"), json::array());
    EXPECT_EQ(only(ops, "play_sound"), json::array());
    EXPECT_EQ(only(ops, "initialize_var_by_name"), json::array());  // bound at initialise time only
    EXPECT_EQ(only(ops, "register_var_by_name"), json::array());
    EXPECT_EQ(only(ops, "unregister_var_by_name"), json::array());
}

// ---- Engine, temperature, fuel and gear indications -------------------------------------------

TEST_F(UpperEicas, EgtIsRankineTurnedToCelsiusOnNeedlesAndReadouts) {
    const struct {
        double rankine;
        const char* text;
    } cases[] = {{492, "0"}, {1692, "667"}, {519, "15"}, {456, "-20"}, {2000, "838"}};
    for (const auto& c : cases) {
        const std::string r = json(c.rankine).dump();
        set(R"({"0x237":)" + r + R"(,"0x241":)" + r + "}");
        const json e = eicas();
        // This is the expected Celsius value. For example, 1692 gives 1200 * 5 / 9 = 666.67, whose
        // readout rounds to "667"; 456 gives -20; 2000 gives 837.8, shown as "838".
        const double celsius = (c.rankine - 492) * 5 / 9;
        for (const std::size_t i : {LEFT_EGT_NEEDLE, RIGHT_EGT_NEEDLE}) {
            EXPECT_EQ(e[i]["value"], celsius) << c.rankine;  // not rounded, not clamped
            EXPECT_TRUE(e[i]["bright"]);
        }
        for (const std::size_t i : {LEFT_EGT, RIGHT_EGT}) {
            EXPECT_EQ(e[i]["text"], c.text) << c.rankine;
            // The readout's value is single precision, while the needle carries the full double.
            EXPECT_EQ(e[i]["value"], static_cast<float>(celsius)) << c.rankine;
        }
    }
}

// The left readout pads to four characters: 5.0 becomes " 5.0". "104.0" already has five
// characters and is left as it is; 85.26 rounds to "85.3".
TEST_F(UpperEicas, N1NeedlesShowTheValueAndOnlyTheLeftReadoutPadsToFourCharacters) {
    const struct {
        double n1;
        const char* left;
        const char* right;
    } cases[] = {{5.0, " 5.0", "5.0"},
                 {0, " 0.0", "0.0"},
                 {85.26, "85.3", "85.3"},
                 {104.04, "104.0", "104.0"},
                 {-1.5, "-1.5", "-1.5"}};
    for (const auto& c : cases) {
        const std::string v = json(c.n1).dump();
        s.ok(R"({"cmd":"set","tokens":{"0x270":)" + v + R"(,"0x283":)" + v + "}}");  // the elements' own sources
        const json e = eicas();
        EXPECT_EQ(e[LEFT_N1]["text"], c.left) << c.n1;
        EXPECT_EQ(e[RIGHT_N1]["text"], c.right) << c.n1;
        EXPECT_EQ(e[LEFT_N1]["value"], static_cast<float>(c.n1));
        EXPECT_EQ(e[LEFT_N1_NEEDLE]["value"], c.n1);
        EXPECT_EQ(e[RIGHT_N1_NEEDLE]["value"], c.n1);
        EXPECT_TRUE(e[LEFT_N1_NEEDLE]["bright"]);
    }
}

TEST_F(UpperEicas, TemperatureAndFuelReadouts) {
    const struct {
        const char* tokens;
        std::size_t element;
        const char* text;
        float value;
    } cases[] = {
        {R"({"0x15e":0.1})", TAT, "26 C", 25.6F},
        {R"({"0x15e":-0.05})", TAT, "-13 C", -12.8F},
        {R"({"0x15e":0})", TAT, "0 C", 0},
        {R"({"0x182":20000})", TOTAL_FUEL, "60.3", static_cast<float>(6.7 * 20000 * 0.45 / 1000)},
        {R"({"0x182":0})", TOTAL_FUEL, "0.0", 0},
        {R"({"0x182":331.5})", TOTAL_FUEL, "1.0", static_cast<float>(6.7 * 331.5 * 0.45 / 1000)},
    };
    for (const auto& c : cases) {
        set(c.tokens);
        const json e = eicas()[c.element];
        EXPECT_EQ(e["text"], c.text) << c.tokens;
        EXPECT_EQ(e["value"], c.value) << c.tokens;
        EXPECT_TRUE(e["bright"]) << c.tokens;
    }
}

TEST_F(UpperEicas, GearShowsUpRetractingAndDownOnlyAtExactly16383) {
    const struct {
        const char* position;
        double image;
    } cases[] = {
        {"0", 0},   {"1", 1},         {"0.001", 1}, {"16382.5", 1}, {"16383", 2}, {"16383.5", 16383.5},
        {"-3", -3}, {"\"nan\"", NAN},
    };
    for (const auto& c : cases) {
        set(std::string(R"({"0x14c":)") + c.position + "}");
        const json gear = eicas()[GEAR];
        if (std::isnan(c.image))
            EXPECT_EQ(gear["value"], "nan");
        else
            EXPECT_EQ(gear["value"], c.image) << c.position;  // other values pass on as the image number
        EXPECT_TRUE(gear["bright"]);
        EXPECT_FALSE(gear["hidden"]);
    }
}

TEST_F(UpperEicas, BatteryMaskCoversEverythingOnlyWhileTheMasterIsExactlyZero) {
    const struct {
        const char* value;
        bool shown;
    } cases[] = {{"0", true}, {"1", false}, {"0.5", false}, {"-1", false}, {"0.0", true}, {"\"nan\"", false}};
    for (const auto& c : cases) {
        set(std::string(R"({"0x16c":)") + c.value + "}");
        const json e = eicas();
        EXPECT_EQ(e.back()["i"], BATTERY_MASK);  // last: drawn over the message column too
        EXPECT_EQ(e[BATTERY_MASK]["hidden"], !c.shown) << c.value;
        EXPECT_FALSE(e[BATTERY_MASK]["bright"]);
        EXPECT_EQ(e[BATTERY_MASK]["value"], 0);
        EXPECT_FALSE(e[CABIN_ALT]["hidden"]);  // the always-shown lines stay shown beneath it
        EXPECT_TRUE(e[DIALS]["bright"]);
        EXPECT_EQ(e[DIALS]["value"], 0);
    }
}

TEST(UpperEicasStart, TheMaskCoversTheDisplayUntilTheFirstUpdate) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
    // Before the first service 6 the mask still shows, even though 0x16c is already 1.
    EXPECT_FALSE(s.element(EICAS, BATTERY_MASK)["hidden"]);
    s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":6})");
    EXPECT_TRUE(s.element(EICAS, BATTERY_MASK)["hidden"]);
}

// ---- Messages -------------------------------------------------------------------------------------

TEST_F(UpperEicas, PairedLinesCompareStrictlyAndExactly) {
    const std::vector<std::size_t> oil = {L_OIL_LOW, L_OIL, R_OIL_LOW, R_OIL};
    const struct {
        const char* left;
        const char* right;
        std::vector<std::size_t> shown;
    } oil_cases[] = {
        {"4999", "5000", {L_OIL_LOW, R_OIL}},
        {"5000", "4999", {L_OIL, R_OIL_LOW}},
        {"4999.5", "4999.5", {L_OIL_LOW, L_OIL, R_OIL_LOW, R_OIL}},  // both, on top of each other
        {"0", "60000", {L_OIL_LOW, R_OIL}},
        {"\"nan\"", "\"nan\"", {}},
    };
    for (const auto& c : oil_cases) {
        set(std::string(R"({"0x232":)") + c.left + R"(,"0x23c":)" + c.right + "}");
        EXPECT_EQ(shown_of(eicas(), oil), c.shown) << c.left << " " << c.right;
    }
    const std::vector<std::size_t> doors = {DOORS_OPEN, DOORS};
    const struct {
        const char* state;
        std::vector<std::size_t> shown;
    } door_cases[] = {{"0", {DOORS}}, {"1", {DOORS_OPEN}}, {"0.5", {}}, {"2", {}}, {"-0.0", {DOORS}}};
    for (const auto& c : door_cases) {
        set(std::string(R"({"0x364":)") + c.state + "}");
        EXPECT_EQ(shown_of(eicas(), doors), c.shown) << c.state;
    }
}

TEST_F(UpperEicas, EngineShutdownOnlyWhileBothN1AreBelowTen) {
    const struct {
        double left, right;
        bool shown;
    } cases[] = {{0, 0, true}, {9.99, 9.99, true}, {10, 0, false}, {0, 10, false}, {25, 25, false}, {-5, 9, true}};
    for (const auto& c : cases) {
        set(R"({"0x270":)" + json(c.left).dump() + R"(,"0x283":)" + json(c.right).dump() + "}");
        EXPECT_EQ(eicas()[ENG_SHUTDOWN]["hidden"], !c.shown) << c.left << " " << c.right;
    }
}

TEST_F(UpperEicas, ParkingBrakeLinesReadTheirOwnValueInSinglePrecision) {
    const struct {
        const char* brake;
        std::vector<std::size_t> shown;
        std::string on_text;
    } cases[] = {
        {"0", {BRAKES_OFF}, label_text("PARKING BRAKES ON")},
        {"1", {BRAKES_ON}, label_text("PARKING BRAKES ON", 200, "1")},
        {"16383", {BRAKES_ON}, label_text("PARKING BRAKES ON", 200, "16383")},
        {"-1", {}, label_text("PARKING BRAKES ON", 200, "-1")},
        {"1e-50", {BRAKES_OFF}, label_text("PARKING BRAKES ON")},  // 0 in single precision
        {"\"nan\"", {}, "PARKING BRAKES ON" + std::string(197, ' ') + "nan"},
    };
    for (const auto& c : cases) {
        s.ok(std::string(R"({"cmd":"set","tokens":{"0x143":)") + c.brake + "}}");
        const json e = eicas();
        EXPECT_EQ(shown_of(e, {BRAKES_ON, BRAKES_OFF}), c.shown) << c.brake;
        EXPECT_EQ(e[BRAKES_ON]["text"], c.on_text) << c.brake;
        EXPECT_TRUE(e[BRAKES_ON]["bright"]);
    }
}

TEST_F(UpperEicas, FourStatusLinesAreAlwaysShown) {
    // The first input would raise oil and door messages and the second makes everything NaN.
    // Neither affects the four status lines.
    for (const char* tokens :
         {R"({"0x232":0,"0x364":1,"0x270":50})", R"({"0x232":"nan","0x364":"nan","0x283":"nan"})"}) {
        set(tokens);
        const json e = eicas();
        EXPECT_EQ(shown_of(e, {CABIN_ALT, PACK_R, PACK_L, SATCOM}),
                  (std::vector<std::size_t>{CABIN_ALT, PACK_R, PACK_L, SATCOM}));
        EXPECT_EQ(e[PACK_L]["text"], label_text("PACK L"));
    }
}

// ---- The overhead panel's switches through the bound names ---------------------------------------

struct WithOverhead : ::testing::Test {
    Scenario s;
    void SetUp() override {
        // The two publishers load before the EICAS. Token 0x1 starts at 100 and is moved forward
        // later in the APU test.
        s.ok(R"({"cmd":"load","gauges":["apu_panel","pass_signs","upper_eicas"]})");
        s.ok(R"({"cmd":"set","tokens":{"0x16c":1,"0x1":100}})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json vars() { return s.ok(R"({"cmd":"vars"})")["vars"]; }
    std::vector<std::size_t> memos() {
        return shown_of(s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"],
                        {APU_AVAIL, FASTEN_BELTS, NO_SMOKING});
    }
};

TEST_F(WithOverhead, AClickOnAPassengerSignShowsAtTheNextEvaluationWithoutAnyLookup) {
    const struct {
        int area;
        std::vector<std::size_t> shown;
    } steps[] = {
        {NO_SMOKING_AREA, {NO_SMOKING}},
        {FASTEN_BELTS_AREA, {FASTEN_BELTS, NO_SMOKING}},
        {NO_SMOKING_AREA, {FASTEN_BELTS}},
        {FASTEN_BELTS_AREA, {}},
    };
    for (const auto& step : steps) {
        s.ok(click("pass_signs", step.area));
        EXPECT_EQ(memos(), step.shown) << "area " << step.area;
    }
    const json ops = s.ops();
    EXPECT_EQ(only(ops, "lookup_var"), json::array());  // read through the bound pointers alone
    EXPECT_EQ(only(ops, "initialize_var_by_name"), json::array());
}

TEST_F(WithOverhead, ApuAvailShowsForTheSelectorAtStartOnlyAndOverlapsTheBeltsLine) {
    const struct {
        int area;
        bool shown;
    } steps[] = {{APU_ON, false}, {APU_START, true}, {APU_OFF, false}, {APU_START, true}};
    for (const auto& step : steps) {
        s.ok(click("apu_panel", step.area));
        EXPECT_EQ(memos().empty(), !step.shown) << "area " << step.area;
    }
    s.ok(click("pass_signs", FASTEN_BELTS_AREA));
    EXPECT_EQ(memos(), (std::vector<std::size_t>{APU_AVAIL, FASTEN_BELTS}));  // at y 102 and 101

    // ON stays without the line, also once the timed start has ended.
    s.ok(click("apu_panel", APU_OFF));
    s.ok(click("apu_panel", APU_ON));
    s.ok(R"({"cmd":"set","tokens":{"0x1":298}})");
    s.ok(R"({"cmd":"frame"})");
    EXPECT_FALSE(s.element("apu_panel", 1)["hidden"]) << "the APU panel's amber ON after the timed start";
    EXPECT_EQ(vars()["apu"], 1);
    EXPECT_EQ(memos(), (std::vector<std::size_t>{FASTEN_BELTS}));
}

TEST(UpperEicasFirstDraw, PutsTheApuSelectorAndBothSignsBackAndLaterDrawsDoNot) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["apu_panel","pass_signs"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
    s.ok(R"({"cmd":"frame"})");  // the publishers' own first draws
    s.ok(click("apu_panel", APU_START));
    s.ok(click("pass_signs", NO_SMOKING_AREA));
    s.ok(click("pass_signs", FASTEN_BELTS_AREA));
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"apu", 2}, {"fastenbelts", 1}, {"nosmoking", 1}}));
    // Service 10 on the EICAS resets all three bound values to 0, set earlier by the publishers,
    // and turns the APU selector knob back to OFF.
    s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":10})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"apu", 0}, {"fastenbelts", 0}, {"nosmoking", 0}}));
    EXPECT_EQ(s.element("apu_panel", 7)["value"], 0);  // the selector knob shows OFF

    s.ok(click("apu_panel", APU_START));
    s.ok(click("pass_signs", NO_SMOKING_AREA));
    // After fresh clicks and two frames the values hold, so later frames leave them alone: apu
    // stays 2, and only NO SMOKING was clicked.
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"apu", 2}, {"fastenbelts", 0}, {"nosmoking", 1}}));
    s.ok(R"({"cmd":"service","gauge":"upper_eicas","id":6})");
    const json e = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
    EXPECT_EQ(shown_of(e, {APU_AVAIL, FASTEN_BELTS, NO_SMOKING}), (std::vector<std::size_t>{APU_AVAIL, NO_SMOKING}));
}

TEST(UpperEicasAlone, WithoutItsPublishersTheMemoLinesStayHiddenAndFollowThemWhenTheyCome) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["upper_eicas"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
    s.ok(R"({"cmd":"frame","n":2})");
    json e = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
    EXPECT_EQ(shown_of(e, {APU_AVAIL, FASTEN_BELTS, NO_SMOKING}), std::vector<std::size_t>{});
    // The EICAS bound its names but publishes nothing itself, so vars stays empty until a
    // publisher loads.
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());  // its writes published nothing

    // The publishers load after the EICAS bound its names, yet their clicks still reach its memo
    // lines.
    s.ok(R"({"cmd":"load","gauges":["pass_signs","apu_panel"]})");  // published after the EICAS bound
    s.ok(R"({"cmd":"frame"})");
    s.ok(click("pass_signs", NO_SMOKING_AREA));
    s.ok(click("apu_panel", APU_START));
    e = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
    EXPECT_EQ(shown_of(e, {APU_AVAIL, FASTEN_BELTS, NO_SMOKING}), (std::vector<std::size_t>{APU_AVAIL, NO_SMOKING}));

    // Service 12 withdraws pass_signs' values; both sign lines hide while APU AVAIL still follows
    // apu_panel.
    s.ok(R"({"cmd":"service","gauge":"pass_signs","id":12})");  // withdrawn while the EICAS runs
    e = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
    EXPECT_EQ(shown_of(e, {APU_AVAIL, FASTEN_BELTS, NO_SMOKING}), (std::vector<std::size_t>{APU_AVAIL}));
}

}  // namespace
