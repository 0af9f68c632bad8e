// The levers and brakes of the pedestal (parking brake, gear lever, stabiliser
// trim, autobrake selector, flap lever and speed brake lever), driven through
// the host as the simulator drives them.
#include <string>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// Drives each pedestal gauge through the scenario host and checks what it shows, what it declares
// and what it sends. A Lever loads one gauge and drains its load-time log. Each test then sets
// tokens, runs update services, frames or clicks, and compares the elements, the declared layout
// and the operations logged since the last drain. The log accumulates until `s.ops()` reads it, so
// tests drain it before the step they check. The icon gauges pick up a token only once an update
// looks it up, while the gear slider follows its token as soon as it is set.
constexpr int UPDATE = 6;  // PANEL_SERVICE_PRE_UPDATE

// The lookups of `gauge`, in order.
json lookups(const char* gauge, std::initializer_list<const char*> tokens) {
    json ops = json::array();
    // Tokens are kept in call order with repeats, so three frames that each look up one token are
    // written as that token three times.
    for (const char* t : tokens) ops.push_back({{"op", "lookup_var"}, {"gauge", gauge}, {"token", t}});
    return ops;
}

// A gauge loaded alone, its load-time operations forgotten.
struct Lever {
    // Exposed so tests can send commands Lever does not wrap, such as frames, and read the shared
    // operation log.
    Scenario s;
    std::string name;
    explicit Lever(std::string gauge) : name(std::move(gauge)) {
        s.ok(R"({"cmd":"load","gauges":[")" + name + "\"]}");
        // Draining here makes a test's first `ops()` start after loading, not with the load-time
        // lookups.
        s.ops();
    }
    void set(const std::string& token, const std::string& value) {
        // `value` is spliced in as raw JSON, so a string must carry its own quotes, as "\"nan\""
        // does; "1e-9" and "0.0" travel as JSON numbers.
        s.ok(R"({"cmd":"set","tokens":{")" + token + "\":" + value + "}}");
    }
    // Service id 6 is the same number as UPDATE.
    void update() { s.ok(R"({"cmd":"service","gauge":")" + name + R"(","id":6})"); }
    // Returns the runtime state of each element by index (value, hidden, bright, x, y, text),
    // whereas `info` returns the declared layout under the same indices.
    json elements() { return s.ok(R"({"cmd":"eval","gauge":")" + name + "\"}")["elements"]; }
    json info() { return s.ok(R"({"cmd":"info","gauge":")" + name + "\"}"); }
    json click_area(int area, int repeat = 0) {
        // Areas are numbered from 1 as the tests use them; tests pass repeat counts of 0, 3, 4 and
        // 5 and still expect exactly one send per click.
        return s.ok(R"({"cmd":"click","gauge":")" + name + R"(","area":)" + std::to_string(area) + R"(,"repeat":)" +
                    std::to_string(repeat) + "}");
    }
    json click_at(int x, int y) {
        // The reply's "area" is null when the point lies in no area.
        return s.ok(R"({"cmd":"click","gauge":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
                    std::to_string(y) + "}");
    }
    // A value of the handle's token and the handles it shows.
    struct Position {
        const char* position;
        std::vector<int> shown;
    };
    // Each position shows just its handles among `handles`, each unlit with value 0.
    void expect_positions(const char* token, const std::vector<int>& handles, const std::vector<Position>& cases) {
        // Each case sets the token, runs one update, then requires exactly the listed handles
        // visible and every candidate handle unlit at image 0.
        for (const auto& c : cases) {
            set(token, c.position);
            update();
            EXPECT_EQ(shown(handles), c.shown) << c.position;
            const json e = elements();
            for (int i : handles) {
                EXPECT_FALSE(e[i]["bright"]) << c.position;
                EXPECT_EQ(e[i]["value"], 0.0) << c.position;
            }
        }
    }
    // The indices of the elements among `candidates` that are shown.
    std::vector<int> shown(const std::vector<int>& candidates) {
        // The result keeps the order of `candidates`, so expected vectors must list handles in
        // that order, for example {FOURTH, UPRIGHT} because the spoiler list holds FOURTH before
        // UPRIGHT.
        const json e = elements();
        std::vector<int> out;
        for (int i : candidates)
            if (!e[i]["hidden"].get<bool>()) out.push_back(i);
        return out;
    }
};

// Every label of `g` among `labels` is lit, shows its whole text (the label,
// then 0 right-aligned in a field of `width`) and declares the panel's label
// style.
void expect_labels(Lever& g, const std::vector<std::pair<int, std::string>>& labels, std::size_t width,
                   const std::string& font) {
    // Layout and state are read once and indexed by the same element numbers.
    const json info = g.info()["elements"];
    const json e = g.elements();
    for (const auto& [i, text] : labels) {
        // The text is the label, `width - 1` spaces, then "0"; with width 200, "GEAR" is followed
        // by 199 spaces and a 0.
        EXPECT_EQ(e[i]["text"], text + std::string(width - 1, ' ') + "0") << i;
        EXPECT_TRUE(e[i]["bright"]) << i;
        EXPECT_EQ(e[i]["value"], 0.0) << i;
        EXPECT_EQ(info[i]["font"], font) << i;
        EXPECT_EQ(info[i]["weight"], 500) << i;
        EXPECT_EQ(info[i]["color"], "#ffffff") << i;
        EXPECT_EQ(info[i]["color2"], "#ffff80") << i;
        // All three token slots are "0x0", so the labels watch no simulator value.
        EXPECT_EQ(info[i]["tokens"], json::array({"0x0", "0x0", "0x0"})) << i;
    }
}

// ---- Parking brake -----------------------------------------------------------------

struct ParkBrake : ::testing::Test {
    // Google Test builds a new fixture for each test, so every test starts with a freshly loaded
    // gauge and an empty log.
    Lever g{"park_brake"};
};

TEST_F(ParkBrake, HandleIsReleasedOnlyAtExactlyZero) {
    g.set("0x143", "1");
    // The set alone changes nothing until an update looks the token up.
    EXPECT_EQ(g.elements()[1]["value"], 0.0);  // not looked up yet: the module variable holds 0
    const struct {
        const char* value;
        double image;
    } cases[] = {{"0", 0}, {"1", 1}, {"0.5", 1}, {"-1", 1}, {"\"nan\"", 1}, {"0.0", 0}, {"1e-9", 1}};
    for (const auto& c : cases) {
        g.set("0x143", c.value);
        g.update();
        const json handle = g.elements()[1];
        EXPECT_EQ(handle["value"], c.image) << c.value;
        EXPECT_FALSE(handle["hidden"]) << c.value;
        EXPECT_FALSE(handle["bright"]) << c.value;
    }
    const json icon = g.info()["elements"][1];
    EXPECT_EQ(icon["bitmap"], "0x1100");
    EXPECT_EQ(icon["images"], 2);
    EXPECT_EQ(icon["token"], "0x0");
    EXPECT_EQ(icon["flags"], "0x83");
}

TEST_F(ParkBrake, EachClickOnTheHandleSendsOneEventAndNoCue) {
    const json areas = g.info()["areas"];
    ASSERT_EQ(areas.size(), 1U);
    // Read as x, y, width, height with exclusive far edges: x 1 to 20 and y 4 to 58, so (21,30)
    // and (38,59) miss, as do (30,10) and (5,2).
    EXPECT_EQ(areas[0]["box"], json::array({1, 4, 20, 55}));
    EXPECT_EQ(areas[0]["cursor"], "hand");
    EXPECT_EQ(areas[0]["flags"], "0x20000000");
    g.set("0x143", "1");
    g.update();
    // The update's lookups are drained so that only the click's operations are compared.
    g.s.ops();
    for (int repeat : {0, 5}) {
        g.click_area(1, repeat);
        // A repeat count of 5 still sends a single event, not one per repeat.
        EXPECT_EQ(g.s.ops(), json::array({event("park_brake", "0x100d8")})) << repeat;
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{21, 30}, {30, 10}, {38, 59}, {5, 2}})
        EXPECT_EQ(g.click_at(x, y)["area"], nullptr) << x << "," << y;
    // The four missed clicks logged nothing at all.
    EXPECT_EQ(g.s.ops(), json::array());
}

TEST_F(ParkBrake, UpdatesOnlyLookUpAndTheFirstDrawSendsNothing) {
    g.s.ok(R"({"cmd":"frame","n":3})");
    // Each of the three frames looks the token up once, and the first draw sends no event.
    EXPECT_EQ(g.s.ops(), lookups("park_brake", {"0x143", "0x143", "0x143"}));
}

// ---- Landing gear lever --------------------------------------------------------------

struct GearLever : ::testing::Test {
    Lever g{"gear_lever"};
};

TEST_F(GearLever, HandleSlidesWithTheGearHandlePositionUnclamped) {
    const json slider = g.info()["elements"][4];
    EXPECT_EQ(slider["bitmap"], "0x1100");
    EXPECT_EQ(slider["pos"], json::array({1, 16}));
    EXPECT_EQ(slider["x_token"], "0x0");
    EXPECT_EQ(slider["x_scale"], 0.0);
    EXPECT_EQ(slider["y_token"], "0x14b");
    EXPECT_EQ(slider["y_scale"], 0.00238037109375);
    // The slider reads its token without an update; with nothing supplied yet, y is 0.
    EXPECT_EQ(g.elements()[4]["y"], 0.0);  // before the host supplies the token: at the top
    const struct {
        const char* position;
        double value, pixels;
    } cases[] = {
        {"0", 0, 0}, {"16384", 16384, 39}, {"8192", 8192, 19.5}, {"-4096", -4096, -9.75}, {"32768", 32768, 78}};
    for (const auto& c : cases) {
        g.set("0x14b", c.position);
        const json handle = g.elements()[4];
        EXPECT_EQ(handle["x"], 0.0) << c.position;
        EXPECT_EQ(handle["y"], c.value) << c.position;
        // Pixels are the raw value times y_scale, and y_scale equals 39/16384, so 16384 moves 39
        // pixels, 8192 moves 19.5, -4096 moves -9.75 and 32768 moves 78, nothing clamped.
        EXPECT_EQ(handle["y"].get<double>() * slider["y_scale"].get<double>(), c.pixels) << c.position;
        EXPECT_TRUE(handle["bright"]) << c.position;
        EXPECT_FALSE(handle["hidden"]) << c.position;
    }
    // The gear labels use a 200-wide field.
    expect_labels(g, {{1, "GEAR"}, {2, "UP"}, {3, "DN"}}, 200, "Arial");
}

TEST_F(GearLever, UpperAreaSendsGearUpLowerAreaGearDownAndTheGapNothing) {
    const json areas = g.info()["areas"];
    ASSERT_EQ(areas.size(), 2U);
    EXPECT_EQ(areas[0]["box"], json::array({2, 2, 20, 37}));
    EXPECT_EQ(areas[0]["cursor"], "up");
    EXPECT_EQ(areas[1]["box"], json::array({1, 50, 23, 34}));
    EXPECT_EQ(areas[1]["cursor"], "down");
    // The event chosen depends only on the area clicked, not on where the handle is.
    g.set("0x14b", "16384");
    const struct {
        int x, y;
        const char* event;
    } cases[] = {{10, 2, "0x1021f"}, {10, 38, "0x1021f"}, {10, 50, "0x10220"}, {1, 83, "0x10220"}};
    for (const auto& c : cases) {
        g.s.ok(R"({"cmd":"click","gauge":"gear_lever","x":)" + std::to_string(c.x) + R"(,"y":)" + std::to_string(c.y) +
               R"(,"repeat":4})");
        EXPECT_EQ(g.s.ops(), json::array({event("gear_lever", c.event)})) << c.y;
    }
    // Every row from 39 to 49 lies between the two boxes.
    for (int y = 39; y <= 49; ++y) EXPECT_EQ(g.click_at(10, y)["area"], nullptr) << y;
    g.s.ok(R"({"cmd":"frame","n":3})");
    EXPECT_EQ(g.s.ops(), json::array());  // nothing looked up, nothing sent on the first draw
}

// ---- Stabiliser trim indicator -------------------------------------------------------

TEST(Trims, TapesPassTheirTrimValuesUnchangedBetweenTheirStoredBounds) {
    Lever g{"trims"};
    const json info = g.info()["elements"];
    EXPECT_EQ(info[1]["bitmap"], "0x1100");
    EXPECT_EQ(info[1]["token"], "0x0");
    EXPECT_EQ(info[1]["images"], 2);
    const struct {
        int i;
        const char* bitmap;
        int x;
        const char* token;
        double first, second;
    } tapes[] = {{2, "0x1200", 8, "0x311", 0.17, -0.17}, {3, "0x1400", 22, "0x30f", 0.42, -0.42}};
    for (const auto& t : tapes) {
        EXPECT_EQ(info[t.i]["bitmap"], t.bitmap);
        EXPECT_EQ(info[t.i]["pos"], json::array({t.x, 7}));
        EXPECT_EQ(info[t.i]["x_token"], "0x0");
        EXPECT_EQ(info[t.i]["x_bounds"], json::array({0.0, 0.0}));
        EXPECT_EQ(info[t.i]["y_token"], t.token);
        // Each tape's bounds run from a positive value to its negation, so 0 sits half way.
        EXPECT_EQ(info[t.i]["y_bounds"], json::array({t.first, t.second}));
        EXPECT_EQ(info[t.i]["flags"], "0x83");
    }
    // Half way at 0, the ends at the bounds, and beyond them passed on unclamped.
    for (const double v : {0.0, 0.17, -0.17, 0.42, -0.42, 0.05, 1.5, -2.0}) {
        // The second tape is given the negated value, so both directions are checked at once; with
        // v = 1.5, tape 3 shows -1.5, beyond its -0.42 bound.
        g.s.ok(R"({"cmd":"set","tokens":{"0x311":)" + json(v).dump() + R"(,"0x30f":)" + json(-v).dump() + "}}");
        const json e = g.elements();
        EXPECT_EQ(e[2]["y"], v);
        EXPECT_EQ(e[3]["y"], -v);
        for (int i : {2, 3}) {
            EXPECT_EQ(e[i]["x"], 0.0) << v;
            EXPECT_TRUE(e[i]["bright"]) << v;
            EXPECT_FALSE(e[i]["hidden"]) << v;
        }
        EXPECT_TRUE(e[1]["bright"]);
        EXPECT_FALSE(e[1]["hidden"]);
        EXPECT_EQ(e[1]["value"], 0.0);
    }
}

// The trim gauge declares no click areas, and its frames look nothing up and send nothing.
TEST(Trims, NothingToClickAndNothingSent) {
    Lever g{"trims"};
    EXPECT_EQ(g.info()["areas"], json::array());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {10, 40}, {27, 80}})
        EXPECT_EQ(g.click_at(x, y)["area"], nullptr);
    g.s.ok(R"({"cmd":"frame","n":3})");
    EXPECT_EQ(g.s.ops(), json::array());
}

// ---- Autobrake selector -----------------------------------------------------------------

constexpr const char* TOWARD_RTO = "0x102fb";
constexpr const char* TOWARD_MAX = "0x102fa";

// Five steps to one end of the range, then `back` steps the other way.
json autobrake_sequence(const char* to_end, int back) {
    // The return leg always runs toward the opposite end from `to_end`.
    const char* from_end = std::string(to_end) == TOWARD_RTO ? TOWARD_MAX : TOWARD_RTO;
    json ops = json::array();
    // For example, (TOWARD_RTO, 1) gives five 0x102fb events followed by one 0x102fa.
    for (int i = 0; i < 5; ++i) ops.push_back(event("autobrake", to_end));
    for (int i = 0; i < back; ++i) ops.push_back(event("autobrake", from_end));
    return ops;
}

// RTO_AREA is 1, so the names match the area numbers `click_area` takes, in order from RTO to MAX.
enum AutobrakeArea { RTO_AREA = 1, OFF_AREA, ONE_AREA, TWO_AREA, THREE_AREA, MAX_AREA };

struct Autobrake : ::testing::Test {
    Lever g{"autobrake"};
    void SetUp() override {
        // A first frame is drawn and drained so that the start-up sequence never appears in a
        // fixture test.
        g.s.ok(R"({"cmd":"frame"})");
        g.s.ops();
    }
    // Element 2 is the knob; its image index encodes the selected position.
    double knob() { return g.elements()[2]["value"]; }
    // Brings the knob to the position of `area` and forgets the log.
    void select(int area) {
        // The sequence and cue this click produces are discarded, leaving the knob at the new
        // position and the log empty.
        g.click_area(area);
        g.s.ops();
    }
};

TEST(AutobrakeStart, FirstDrawSetsZeroOnceAndUpdatesOnlyLookUp) {
    Lever g{"autobrake"};
    EXPECT_EQ(g.elements()[2]["value"], 0.0);
    g.s.ok(R"({"cmd":"frame","n":3})");
    const json ops = g.s.ops();
    // Over three frames, the start-up sequence of five steps toward RTO and one back is sent once,
    // with no cue.
    EXPECT_EQ(only(ops, "trigger_key_event"), autobrake_sequence(TOWARD_RTO, 1));
    EXPECT_EQ(only(ops, "play_sound"), json::array());
    EXPECT_EQ(only(ops, "lookup_var"),
              lookups("autobrake", {"0x3c", "0x3d", "0x22e", "0x3c", "0x3d", "0x22e", "0x3c", "0x3d", "0x22e"}));
    EXPECT_EQ(g.elements()[2]["value"], 0.0);
}

TEST_F(Autobrake, EachClickSendsItsSequenceFromAnyOtherPositionAndAlwaysTheCue) {
    const struct {
        int from_area, area;
        double knob;
        const char* to_end;
        int back;
    } cases[] = {
        {MAX_AREA, ONE_AREA, 1, TOWARD_RTO, 2},   {OFF_AREA, RTO_AREA, 5, TOWARD_RTO, 0},
        {RTO_AREA, OFF_AREA, 0, TOWARD_RTO, 1},   {RTO_AREA, TWO_AREA, 2, TOWARD_MAX, 2},
        {ONE_AREA, THREE_AREA, 3, TOWARD_MAX, 1}, {THREE_AREA, MAX_AREA, 4, TOWARD_MAX, 0},
        {MAX_AREA, OFF_AREA, 0, TOWARD_RTO, 1},   {TWO_AREA, RTO_AREA, 5, TOWARD_RTO, 0},
    };
    // In these cases the knob image is 5 at RTO, 0 at OFF, 1 to 3 at positions 1 to 3, and 4 at
    // MAX; each sequence runs to an end, then back by that many steps.
    for (const auto& c : cases) {
        select(c.from_area);
        // A repeat of 3 still yields one sequence.
        g.click_area(c.area, 3);
        json expected = autobrake_sequence(c.to_end, c.back);
        // The cue is logged after the whole step sequence.
        expected.push_back(cue("autobrake", "sound\\SWITCH.WAV"));
        EXPECT_EQ(g.s.ops(), expected) << c.from_area << " -> " << c.area;
        EXPECT_EQ(knob(), c.knob) << c.from_area << " -> " << c.area;
    }
    // A click on the position already selected sends nothing but still plays the cue.
    for (int area = RTO_AREA; area <= MAX_AREA; ++area) {
        select(area);
        const double at = knob();
        g.click_area(area);
        EXPECT_EQ(g.s.ops(), json::array({cue("autobrake", "sound\\SWITCH.WAV")})) << area;
        EXPECT_EQ(knob(), at) << area;
    }
}

// The reset fires only when the first token is exactly 1, the second lies strictly between 50 and
// 60, and the third is below 0.1; a NaN in any token blocks it.
TEST_F(Autobrake, AutomaticResetFiresOnEveryUpdateOnlyInsideItsStrictLimits) {
    const struct {
        const char* flag;
        const char* speed;
        const char* enable;
        bool fires;
    } cases[] = {
        {"1", "55", "0.05", true},      {"1", "50", "0.05", false},   {"1", "60", "0.05", false},
        {"1", "50.001", "0", true},     {"1", "59.999", "-3", true},  {"1", "55", "0.1", false},
        {"0.999", "55", "0.05", false}, {"2", "55", "0.05", false},   {"0", "55", "0.05", false},
        {"\"nan\"", "55", "0", false},  {"1", "\"nan\"", "0", false}, {"1", "55", "\"nan\"", false},
    };
    for (const auto& c : cases) {
        // Starting at MAX puts the knob at image 4, so a reset shows as a move to image 0.
        select(MAX_AREA);
        // The three tokens are spliced raw, so the "nan" cases reach the gauge as JSON strings.
        g.s.ok(std::string(R"({"cmd":"set","tokens":{"0x3c":)") + c.flag + R"(,"0x3d":)" + c.speed + R"(,"0x22e":)" +
               c.enable + "}}");
        g.update();
        const json sent = only(g.s.ops(), "trigger_key_event");
        EXPECT_EQ(sent, c.fires ? autobrake_sequence(TOWARD_RTO, 1) : json::array())
            << c.flag << " " << c.speed << " " << c.enable;
        EXPECT_EQ(knob(), c.fires ? 0.0 : 4.0) << c.flag << " " << c.speed << " " << c.enable;
    }
    // While the condition holds, every update sends the reset again, also at "0".
    g.s.ok(R"({"cmd":"set","tokens":{"0x3c":1,"0x3d":55,"0x22e":0.05}})");
    for (int i = 0; i < 3; ++i) {
        g.update();
        EXPECT_EQ(only(g.s.ops(), "trigger_key_event"), autobrake_sequence(TOWARD_RTO, 1)) << i;
        EXPECT_EQ(knob(), 0.0);
    }
}

TEST_F(Autobrake, EachAreaLiesOverItsLabelAroundTheKnob) {
    const json info = g.info();
    const json& e = info["elements"];
    EXPECT_EQ(kinds(info), json::parse(R"(["static","icon","icon","string","string","string","string","string",
                                           "string","string"])"));
    // Element 1 is the fixed scale bitmap; element 2 is the knob, with one image per position.
    EXPECT_EQ(e[1]["bitmap"], "0x1100");
    EXPECT_EQ(e[2]["bitmap"], "0x1200");
    EXPECT_EQ(e[2]["images"], 6);
    // RTO, 0, 1, 2, 3, MAX: each area over its label and over the knob's rim.
    const std::size_t labels[] = {8, 7, 6, 5, 4, 3};
    for (int area = 1; area <= 6; ++area) {
        // Labels run from element 8 for RTO down to element 3 for MAX, the reverse of the area
        // order.
        expect_label_in_area(info, labels[area - 1], area);
        EXPECT_EQ(info["areas"][area - 1]["cursor"], "hand") << area;
        EXPECT_EQ(info["areas"][area - 1]["flags"], "0x20000000") << area;
    }
    expect_areas_inside_and_apart(info);
    // The heading above every position label.
    for (const std::size_t l : labels) EXPECT_LT(text_box(e[9]).y, text_box(e[l]).y) << l;
    // Every box reaches x = 69.
    for (int i = 3; i <= 9; ++i) EXPECT_EQ(e[i]["pos"][0].get<int>() + e[i]["box"][0].get<int>(), 69) << i;
    // The autobrake labels also use a 200-wide field, including the heading at element 9.
    expect_labels(g, {{3, "MAX"}, {4, "3"}, {5, "2"}, {6, "1"}, {7, "0"}, {8, "RTO"}, {9, "AUTOBRAKES"}}, 200, "Arial");
    const json scale = g.elements()[1];
    EXPECT_TRUE(scale["bright"]);
    EXPECT_FALSE(scale["hidden"]);
    select(RTO_AREA);
    const json knob_e = g.elements()[2];
    EXPECT_EQ(knob_e["value"], 5.0);  // 0x1205, pointer lower left
    EXPECT_FALSE(knob_e["bright"]);
}

// ---- Flap lever ---------------------------------------------------------------------------

struct Flaps : ::testing::Test {
    Lever g{"flaps"};
    // Elements 8 to 14 are the handle images for detents 0 to 30, one per detent.
    const std::vector<int> handles{8, 9, 10, 11, 12, 13, 14};
};

TEST_F(Flaps, EachPositionShowsTheHandleOfItsBandAndTheGapsShowNone) {
    g.set("0x148", "16383");
    // Handle 8 shows because the gauge still holds 0, not the 16383 just set.
    EXPECT_EQ(g.shown(handles), std::vector<int>{8});  // not looked up yet: the module variable holds 0
    // Detents sit at 0, 2730, 5461, 8192, 10922, 13653 and 16383, each shown within its own band;
    // for example, 1814.9 shows handle 8, 1815 through 1816 show none, and 1816.1 shows handle 9.
    const std::vector<Lever::Position> cases = {
        {"0", {8}},      {"2730", {9}},   {"5461", {10}},  {"8192", {11}},  {"10922", {12}},   {"13653", {13}},
        {"16383", {14}}, {"1815", {}},    {"1815.5", {}},  {"1816", {}},    {"4095", {}},      {"4096", {}},
        {"6826", {}},    {"6827", {}},    {"9557", {}},    {"9558", {}},    {"12287", {}},     {"12288", {}},
        {"15018", {}},   {"15019", {}},   {"1814.9", {8}}, {"1816.1", {9}}, {"15019.5", {14}}, {"-500", {8}},
        {"20000", {14}}, {"\"nan\"", {}},
    };
    // Values below 0 or above 16383 fall into the end handles, while NaN shows no handle.
    g.expect_positions("0x148", handles, cases);
}

TEST_F(Flaps, EachDetentClickSendsOneCommandWithItsPosition) {
    const struct {
        int x, y, param;
    } cases[] = {{30, 58, 0},       {30, 90, 0xaaa},   {30, 120, 0x1555}, {30, 150, 0x2000},
                 {30, 185, 0x2aaa}, {30, 220, 0x3555}, {30, 255, 0x3fff}};
    // The lever is parked at 8192 and the update drained, so the click at y 150 repeats the
    // current detent.
    g.set("0x148", "8192");
    g.update();
    g.s.ops();
    for (const auto& c : cases) {
        for (int click = 0; click < 2; ++click) {  // the current detent or not, every click sends
            g.s.ok(R"({"cmd":"click","gauge":"flaps","x":)" + std::to_string(c.x) + R"(,"y":)" + std::to_string(c.y) +
                   R"(,"repeat":3})");
            // The parameters 0, 0xaaa, 0x1555, 0x2000, 0x2aaa, 0x3555 and 0x3fff equal the detent
            // values 0 to 16383 from the position test.
            EXPECT_EQ(g.s.ops(), json::array({event("flaps", "0x100a2", c.param)})) << c.y;
        }
    }
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{30, 70}, {30, 105}, {30, 169}, {30, 240}, {10, 150}, {30, 280}})
        EXPECT_EQ(g.click_at(x, y)["area"], nullptr) << y;
    g.s.ok(R"({"cmd":"frame","n":3})");
    EXPECT_EQ(g.s.ops(), lookups("flaps", {"0x148", "0x148", "0x148"}));  // nothing sent on its own
}

TEST_F(Flaps, DetentsTopToBottomEachAreaOverItsLabelAndHandle) {
    const json info = g.info();
    ASSERT_EQ(info["areas"].size(), 7U);
    const char* labels[] = {"0", "5", "10", "15", "20", "25", "30"};
    // The labels 0 to 30 from top to bottom, the handles likewise; each detent's
    // area lies over its label and over the handle drawn at that detent.
    expect_lines_top_to_bottom(info, {1, 2, 3, 4, 5, 6, 7});
    std::vector<std::pair<int, std::string>> label_texts;
    int above = -1000;
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(labels[d]);
        // The handle for detent d is element 8 + d.
        const std::size_t handle = 8 + static_cast<std::size_t>(d);
        const json& h = info["elements"][handle];
        EXPECT_EQ(h["kind"], "icon");
        // The bitmap is built from the detent index: d = 0 gives "0x1100" and d = 6 gives
        // "0x1700".
        EXPECT_EQ(h["bitmap"], "0x" + std::to_string(11 + d) + "00");
        // Each handle must sit strictly lower than the one before, starting from a floor of -1000.
        EXPECT_GT(h["pos"][1].get<int>(), above);
        above = h["pos"][1].get<int>();
        expect_label_in_area(info, 1 + static_cast<std::size_t>(d), d + 1);
        expect_image_under_area(g.s, "flaps", handle, d + 1);
        EXPECT_EQ(info["areas"][d]["cursor"], "hand");
        EXPECT_EQ(info["areas"][d]["flags"], "0x20000000");
        label_texts.emplace_back(1 + d, labels[d]);
    }
    expect_areas_inside_and_apart(info);
    // The flap labels use a narrower 100-wide field.
    expect_labels(g, label_texts, 100, "Arial");
}

// ---- Speed brake lever --------------------------------------------------------------------

constexpr int FORWARD = 2, BACK = 3, SECOND = 4, FOURTH = 5, UPRIGHT = 6;

struct Spoilers : ::testing::Test {
    Lever g{"spoilers"};
    const std::vector<int> handles{FORWARD, BACK, SECOND, FOURTH, UPRIGHT};
};

TEST_F(Spoilers, EachPositionShowsTheHandlesWhoseBandsHoldIt) {
    g.set("0x145", "16383");
    // FORWARD shows because the gauge still holds 0, not the 16383 just set.
    EXPECT_EQ(g.shown(handles), std::vector<int>{FORWARD});  // not looked up yet: the module variable holds 0
    // Neighbouring bands overlap on the half values, so 2047.5 shows FORWARD and SECOND together;
    // 14335 lies in a gap and shows none, and values outside 0 to 16383 go to the end handles.
    const std::vector<Lever::Position> cases = {
        {"0", {FORWARD}},
        {"4096", {SECOND}},
        {"8192", {UPRIGHT}},
        {"12288", {FOURTH}},
        {"16383", {BACK}},
        {"2047", {FORWARD}},
        {"2048", {SECOND}},
        {"2047.5", {FORWARD, SECOND}},
        {"6111", {SECOND}},
        {"6112", {UPRIGHT}},
        {"6111.5", {SECOND, UPRIGHT}},
        {"10207", {UPRIGHT}},
        {"10208", {FOURTH}},
        {"10207.5", {FOURTH, UPRIGHT}},
        {"14335", {}},
        {"14334.5", {FOURTH}},
        {"14335.5", {BACK}},
        {"-1", {FORWARD}},
        {"20000", {BACK}},
        {"\"nan\"", {}},
    };
    g.expect_positions("0x145", handles, cases);
}

TEST_F(Spoilers, ArmingLightShowsOnOnlyForAPositiveArmingValue) {
    g.set("0x144", "1");
    EXPECT_EQ(g.elements()[1]["value"], 0.0);  // not looked up yet
    const struct {
        const char* armed;
        double image;
    } cases[] = {{"0", 0}, {"0.5", 1}, {"1", 1}, {"2", 1}, {"-1", 0}, {"\"nan\"", 0}, {"1e-9", 1}};
    for (const auto& c : cases) {
        g.set("0x144", c.armed);
        g.update();
        const json light = g.elements()[1];
        EXPECT_EQ(light["value"], c.image) << c.armed;
        // The lamp keeps its declared flags whatever the value.
        EXPECT_EQ(light["flags"], "0x83") << c.armed;
    }
}

TEST_F(Spoilers, LeverAreasSendTheirPositionAndTheButtonTheArmingToggleWithItsCue) {
    g.set("0x145", "8192");
    g.update();
    g.s.ops();
    // The parameters 0, 4096, 8192, 12288 and 16383 are the exact handle positions used in the
    // position test.
    const struct { int area, param; } levers[] = {{1, 0x0}, {2, 0x1000}, {3, 0x2000}, {4, 0x3000}, {5, 0x3fff}};
    for (const auto& c : levers)
        for (int click = 0; click < 2; ++click) {  // the handle's own position too, every click sends
            // Clicking area 3 repeats the parked position, and it still sends.
            g.click_area(c.area, 3);
            EXPECT_EQ(g.s.ops(), json::array({event("spoilers", "0x100fa", c.param)})) << c.area;
        }
    // Area 6 is the arm button; unlike the lever areas, it sends its event followed by a cue.
    g.click_area(6, 3);
    EXPECT_EQ(g.s.ops(), json::array({event("spoilers", "0x1013d"), cue("spoilers", "sound\\CLICK.WAV")}));
    EXPECT_EQ(g.elements()[1]["value"], 0.0);  // the light waits for the simulator
    g.set("0x144", "1");
    g.update();
    // Once the token is set and an update looks it up, the lamp shows image 1.
    EXPECT_EQ(g.elements()[1]["value"], 1.0);
    g.s.ops();
    g.s.ok(R"({"cmd":"frame","n":3})");
    // Each frame looks up both tokens, 0x145 then 0x144, and sends nothing.
    EXPECT_EQ(g.s.ops(), lookups("spoilers", {"0x145", "0x144", "0x145", "0x144", "0x145", "0x144"}));  // nothing sent
}

TEST_F(Spoilers, HandlesTopToBottomUnderTheirAreasAndTheButtonBetweenItsLabels) {
    const json info = g.info();
    const json& e = info["elements"];
    ASSERT_EQ(info["areas"].size(), 6U);
    // From fully forward to fully back, each handle lower than the one before
    // and under the area that commands its position.
    const struct {
        int element;
        const char* bitmap;
    } positions[] = {
        {FORWARD, "0x1100"}, {SECOND, "0x1300"}, {UPRIGHT, "0x1500"}, {FOURTH, "0x1400"}, {BACK, "0x1200"}};
    int above = -1000;
    for (int area = 1; area <= 5; ++area) {
        const auto& p = positions[area - 1];
        EXPECT_EQ(e[p.element]["bitmap"], p.bitmap) << area;
        EXPECT_GT(e[p.element]["pos"][1].get<int>(), above) << area;
        above = e[p.element]["pos"][1].get<int>();
        expect_image_under_area(g.s, "spoilers", static_cast<std::size_t>(p.element), area);
    }
    // The arming light under its button, "SPOILER" above it and "ARM" below.
    EXPECT_EQ(e[1]["bitmap"], "0x1600");
    expect_image_under_area(g.s, "spoilers", 1, 6);
    const Box light = image_box(g.s, "spoilers", e[1]);
    // The bottom of "SPOILER" must lie above the lamp's vertical middle, and the top of "ARM"
    // below it.
    EXPECT_LT(text_box(e[7]).y + text_box(e[7]).h, light.y + light.h / 2);
    EXPECT_GT(text_box(e[8]).y, light.y + light.h / 2);
    // The lever areas along the right of the slot, the button on the left.
    for (int area = 1; area <= 5; ++area) EXPECT_GT(area_box(info, area).x, centre_x(area_box(info, 6))) << area;
    expect_areas_inside_and_apart(info);
    for (const json& a : info["areas"]) {
        EXPECT_EQ(a["cursor"], "hand");
        EXPECT_EQ(a["flags"], "0x20000000");
    }
    // These two labels use a 150-wide field in "Arial Narrow", unlike the other gauges.
    expect_labels(g, {{7, "SPOILER"}, {8, "ARM"}}, 150, "Arial Narrow");
}

}  // namespace
