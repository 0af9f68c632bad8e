// The passenger signs, anti-ice, landing lights and exterior lights panels of
// the overhead, driven through the host as the simulator drives them.
#include <string>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// One string element as its record declares it.
struct Text {
    std::size_t element;
    int x, y, w, h;
    const char* label;  // the visible text, before the number field
    int field;          // the number field's width
    const char* color2;
};

// Checks each string element's record and its text after an evaluation: the
// label, then spaces and the number right-aligned in its wide field.
void expect_texts(Scenario& s, const std::string& gauge, const char* font, const std::vector<Text>& texts,
                  const char* number = "0") {
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}")["elements"];
    const json eval = s.ok(R"({"cmd":"eval","gauge":")" + gauge + "\"}")["elements"];
    for (const Text& t : texts) {
        SCOPED_TRACE(gauge + " element " + std::to_string(t.element));
        const json& i = info[t.element];
        EXPECT_EQ(i["kind"], "string");
        EXPECT_EQ(i["pos"], json::array({t.x, t.y}));
        EXPECT_EQ(i["box"], json::array({t.w, t.h}));
        EXPECT_EQ(i["font"], font);
        EXPECT_EQ(i["weight"], 500);
        EXPECT_EQ(i["color"], "#ffffff");
        EXPECT_EQ(i["color2"], t.color2);
        EXPECT_EQ(i["tokens"], json::array({"0x0", "0x0", "0x0"}));
        EXPECT_EQ(i["flags"], "0x83");
        const std::string label = t.label;
        const std::string text = eval[t.element]["text"];
        const std::string tail =
            std::string(static_cast<std::size_t>(t.field) - std::string(number).size(), ' ') + number;
        EXPECT_EQ(text, label + tail);
        EXPECT_TRUE(eval[t.element]["bright"]);
        EXPECT_FALSE(eval[t.element]["hidden"]);
    }
}

void expect_areas(Scenario& s, const std::string& gauge, const std::vector<std::vector<int>>& boxes) {
    const json areas = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}")["areas"];
    ASSERT_EQ(areas.size(), boxes.size()) << gauge;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(areas[i]["box"], json(boxes[i])) << gauge << " area " << i + 1;
        EXPECT_EQ(areas[i]["cursor"], "hand") << gauge << " area " << i + 1;
        EXPECT_EQ(areas[i]["flags"], "0x20000000") << gauge << " area " << i + 1;
    }
}

// ---- Every gauge of this group --------------------------------------------------

const char* const GAUGES[] = {"pass_signs", "anti_ice", "landing_lights", "exterior_lights"};

TEST(OverheadPanels, ServicesWithoutAMeaningDoNothing) {
    for (const char* gauge : GAUGES) {
        SCOPED_TRACE(gauge);
        Scenario s;
        s.ok(load(gauge));
        s.ok(R"({"cmd":"frame"})");
        s.ops();
        const json vars = s.ok(R"({"cmd":"vars"})")["vars"];
        for (const int id : {0, 1, 3, 5, 7, 8, 9, 11, 13, 14, 100, -1, -12}) s.ok(service(gauge, id));
        EXPECT_EQ(s.ops(), json::array());
        EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], vars);
    }
}

// Each click of a push button or lever sends its one event with parameter 0 and
// then plays its cue; holding the button down does nothing more.
TEST(OverheadPanels, EachClickSendsItsEventThenItsCueAndHoldingAddsNothing) {
    const struct {
        const char* gauge;
        int area;
        const char* event;
        const json& cue;
    } cases[] = {
        {"anti_ice", 1, "0x103b4", CLICK_CUE},         {"anti_ice", 2, "0x103b5", CLICK_CUE},
        {"landing_lights", 1, "0x100d7", SWITCH_CUE},  {"landing_lights", 2, "0x100d7", SWITCH_CUE},
        {"landing_lights", 3, "0x100d6", SWITCH_CUE},  {"exterior_lights", 1, "0x102c0", SWITCH_CUE},
        {"exterior_lights", 2, "0x102bf", SWITCH_CUE}, {"exterior_lights", 3, "0x10018", SWITCH_CUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gauge) + " area " + std::to_string(c.area));
        Scenario s;
        s.ok(load(c.gauge));
        s.ok(R"({"cmd":"frame"})");
        s.ops();
        for (const int repeat : {0, 7}) {
            s.ok(click(c.gauge, c.area, repeat));
            EXPECT_EQ(anonymous(s.ops()), json::array({event(c.event), c.cue}));
        }
    }
}

// ---- Passenger signs ------------------------------------------------------------

constexpr std::size_t NO_SMOKING_KNOB = 1, FASTEN_BELTS_KNOB = 2;
constexpr int NO_SMOKING_AREA = 1, FASTEN_BELTS_AREA = 2;

struct PassSigns : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(load("pass_signs"));
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json vars() { return s.ok(R"({"cmd":"vars"})")["vars"]; }
    json knobs() {
        const json e = s.ok(R"({"cmd":"eval","gauge":"pass_signs"})")["elements"];
        return json::array({e[NO_SMOKING_KNOB]["value"], e[FASTEN_BELTS_KNOB]["value"]});
    }
};

TEST_F(PassSigns, AfterTheFirstDrawBothKnobsShowOffAndBothSignsAreOff) {
    EXPECT_EQ(vars(), (json{{"fastenbelts", 0}, {"nosmoking", 0}}));
    EXPECT_EQ(knobs(), json::array({0, 0}));
    const json e = s.ok(R"({"cmd":"eval","gauge":"pass_signs"})")["elements"];
    for (const std::size_t knob : {NO_SMOKING_KNOB, FASTEN_BELTS_KNOB}) {
        EXPECT_FALSE(e[knob]["bright"]) << knob;  // the knobs leave their flags alone
        EXPECT_FALSE(e[knob]["hidden"]) << knob;
    }
}

// Each click turns one knob to its other position, changes the published value
// with it, leaves the other knob alone and plays one signs cue; no event.
TEST_F(PassSigns, ClicksFlipOneKnobAndItsPublishedValue) {
    const struct {
        int area;
        int no_smoking, fasten_belts;  // after the click
    } steps[] = {
        {NO_SMOKING_AREA, 1, 0},   {NO_SMOKING_AREA, 0, 0},   {FASTEN_BELTS_AREA, 0, 1}, {NO_SMOKING_AREA, 1, 1},
        {FASTEN_BELTS_AREA, 1, 0}, {FASTEN_BELTS_AREA, 1, 1}, {NO_SMOKING_AREA, 0, 1},   {FASTEN_BELTS_AREA, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.area) + " to " + std::to_string(step.no_smoking) + "," +
                     std::to_string(step.fasten_belts));
        s.ok(click("pass_signs", step.area));
        EXPECT_EQ(anonymous(s.ops()), json::array({SIGNS_CUE}));
        EXPECT_EQ(vars(), (json{{"fastenbelts", step.fasten_belts}, {"nosmoking", step.no_smoking}}));
        EXPECT_EQ(knobs(), json::array({step.no_smoking, step.fasten_belts}));
    }
}

TEST(PassSignsLifecycle, PublishesBothNamesResetsThemAtTheFirstDrawAndWithdrawsThem) {
    Scenario s;
    s.ok(load("pass_signs"));
    EXPECT_EQ(anonymous(s.ops()),
              (json::array({{{"op", "register_var_by_name"}, {"name", "nosmoking"}, {"type", "0x13"}},
                            {{"op", "register_var_by_name"}, {"name", "fastenbelts"}, {"type", "0x13"}}})));
    s.ok(click("pass_signs", NO_SMOKING_AREA));  // before the first draw
    s.ok(click("pass_signs", FASTEN_BELTS_AREA));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"fastenbelts", 1}, {"nosmoking", 1}}));
    s.ok(R"({"cmd":"frame"})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"fastenbelts", 0}, {"nosmoking", 0}}));
    s.ok(click("pass_signs", FASTEN_BELTS_AREA));
    s.ok(R"({"cmd":"frame","n":2})");  // later draws leave the knobs alone
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"fastenbelts", 1}, {"nosmoking", 0}}));
    // The three clicks' cues and nothing else: updates and draws look up and send nothing.
    EXPECT_EQ(anonymous(s.ops()), json::array({SIGNS_CUE, SIGNS_CUE, SIGNS_CUE}));
    s.ok(service("pass_signs", 12));
    EXPECT_EQ(anonymous(s.ops()), (json::array({{{"op", "unregister_var_by_name"}, {"name", "nosmoking"}},
                                                {{"op", "unregister_var_by_name"}, {"name", "fastenbelts"}}})));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
    s.ok(service("pass_signs", 10));  // the latch stays set: nothing is reset
    EXPECT_EQ(s.element("pass_signs", FASTEN_BELTS_KNOB)["value"], 1);
    EXPECT_EQ(s.ops(), json::array());
}

TEST(PassSignsLayout, KnobsLabelsAndAreas) {
    Scenario s;
    s.ok(load("pass_signs"));
    const json info = s.ok(R"({"cmd":"info","gauge":"pass_signs"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(info["size"], json::array({118, 46}));
    EXPECT_EQ(info["elements"].size(), 10U);
    const struct {
        std::size_t element;
        int x, y;
    } knobs[] = {{NO_SMOKING_KNOB, 19, 16}, {FASTEN_BELTS_KNOB, 78, 16}};
    for (const auto& k : knobs) {
        const json& e = info["elements"][k.element];
        EXPECT_EQ(e["kind"], "icon");
        EXPECT_EQ(e["bitmap"], "0x1100");
        EXPECT_EQ(e["pos"], json::array({k.x, k.y}));
        EXPECT_EQ(e["token"], "0x0");
        EXPECT_EQ(e["images"], 2);
    }
    expect_texts(s, "pass_signs", "Arial Narrow",
                 {{3, 40, 0, 80, 12, "PASS SIGNS", 200, "#ffff80"},
                  {4, 80, 9, 40, 12, "F. BELTS", 200, "#ffff80"},
                  {5, 19, 9, 101, 12, "N. SMOKE", 200, "#ffff80"},
                  {6, 108, 21, 12, 10, "ON", 200, "#ffff80"},
                  {7, 67, 21, 53, 10, "OFF", 200, "#ffff80"},
                  {8, 50, 21, 70, 10, "ON", 200, "#ffff80"},
                  {9, 6, 21, 114, 10, "OFF", 200, "#ffff80"}});
    expect_areas(s, "pass_signs", {{18, 15, 29, 30}, {77, 14, 31, 29}});
    // Clicks beside the knobs do nothing.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{17, 20}, {60, 30}, {110, 30}, {30, 2}})
        EXPECT_EQ(s.ok(R"({"cmd":"click","gauge":"pass_signs","x":)" + std::to_string(x) + R"(,"y":)" +
                       std::to_string(y) + "}")["area"],
                  nullptr);
}

// ---- Anti-ice ------------------------------------------------------------------------

constexpr std::size_t LEFT_BAR = 1, RIGHT_BAR = 2;

struct AntiIce : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(load("anti_ice"));
        EXPECT_EQ(s.ops(), json::array());  // nothing published or bound
    }
    void update() { s.ok(service("anti_ice", 6)); }
};

TEST_F(AntiIce, EachBarShowsOnlyWhileItsSideReadsExactlyOne) {
    s.ok(R"({"cmd":"set","tokens":{"0x373":1,"0x374":1}})");
    const json before = s.ok(R"({"cmd":"eval","gauge":"anti_ice"})")["elements"];
    EXPECT_TRUE(before[LEFT_BAR]["hidden"]);  // not looked up yet: both module variables hold 0
    EXPECT_TRUE(before[RIGHT_BAR]["hidden"]);
    const struct {
        double left, right;
        bool left_hidden, right_hidden;
    } cases[] = {{1, 1, false, false},        {1, 0, false, true},  {0, 1, true, false}, {0.999, 2, true, true},
                 {1.0000001, -1, true, true}, {-1, 1, true, false}, {0, 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(json({c.left, c.right}).dump());
        s.ok(R"({"cmd":"set","tokens":{"0x373":)" + json(c.left).dump() + R"(,"0x374":)" + json(c.right).dump() + "}}");
        update();
        const json e = s.ok(R"({"cmd":"eval","gauge":"anti_ice"})")["elements"];
        EXPECT_EQ(e[LEFT_BAR]["hidden"], c.left_hidden);
        EXPECT_EQ(e[RIGHT_BAR]["hidden"], c.right_hidden);
        for (const std::size_t bar : {LEFT_BAR, RIGHT_BAR}) {
            EXPECT_TRUE(e[bar]["bright"]);
            EXPECT_EQ(e[bar]["value"], 0.0);  // always the base image
        }
    }
}

TEST_F(AntiIce, UpdatesLookUpLeftThenRightAndDrawsSendNothing) {
    update();
    EXPECT_EQ(anonymous(s.ops()),
              (json::array({{{"op", "lookup_var"}, {"token", "0x373"}}, {{"op", "lookup_var"}, {"token", "0x374"}}})));
    for (int i = 0; i < 3; ++i) s.ok(service("anti_ice", 10));
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(AntiIce, AClickChangesNothingUntilTheSimulatorDoes) {
    update();
    s.ok(click("anti_ice", 1));
    update();
    EXPECT_TRUE(s.element("anti_ice", LEFT_BAR)["hidden"]);
    s.ok(set_token("0x373", 1));  // the simulator acts on the toggle
    update();
    EXPECT_FALSE(s.element("anti_ice", LEFT_BAR)["hidden"]);
    EXPECT_TRUE(s.element("anti_ice", RIGHT_BAR)["hidden"]);
}

TEST_F(AntiIce, Layout) {
    const json info = s.ok(R"({"cmd":"info","gauge":"anti_ice"})");
    EXPECT_EQ(info["size"], json::array({58, 48}));
    EXPECT_EQ(info["elements"].size(), 5U);
    const struct {
        std::size_t element;
        int x, y;
    } bars[] = {{LEFT_BAR, 6, 24}, {RIGHT_BAR, 32, 24}};
    for (const auto& b : bars) {
        const json& e = info["elements"][b.element];
        EXPECT_EQ(e["bitmap"], "0x1100");
        EXPECT_EQ(e["pos"], json::array({b.x, b.y}));
        EXPECT_EQ(e["token"], "0x0");
        EXPECT_EQ(e["images"], 2);
    }
    expect_texts(s, "anti_ice", "Arial Narrow", {{3, 12, 0, 48, 12, "ANTI-ICE", 200, "#ffff80"}});
    // Both letters in one label, its number with two decimals.
    expect_texts(s, "anti_ice", "Arial Narrow", {{4, 10, 8, 50, 12, "L                  R", 200, "#ffff00"}}, "0.00");
    expect_areas(s, "anti_ice", {{5, 21, 21, 21}, {31, 20, 21, 22}});
}

// ---- Landing lights ----------------------------------------------------------------

constexpr std::size_t PANEL_LEVER = 3, LEFT_LANDING = 4, RIGHT_LANDING = 5;

struct LandingLights : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(load("landing_lights"));
        s.ok(R"({"cmd":"frame"})");
        EXPECT_EQ(s.ops(), json::array());  // nothing published, bound, looked up or sent
    }
    json levers() {
        const json e = s.ok(R"({"cmd":"eval","gauge":"landing_lights"})")["elements"];
        for (const std::size_t lever : {PANEL_LEVER, LEFT_LANDING, RIGHT_LANDING}) {
            EXPECT_FALSE(e[lever]["bright"]) << lever;  // the levers leave their flags alone
            EXPECT_FALSE(e[lever]["hidden"]) << lever;
        }
        return json::array({e[PANEL_LEVER]["value"], e[LEFT_LANDING]["value"], e[RIGHT_LANDING]["value"]});
    }
};

TEST_F(LandingLights, BothLandingLeversStandAsTheLandingLightsAndThePanelLeverAsThePanelLights) {
    const struct { double landing, panel; } cases[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        s.ok(R"({"cmd":"set","tokens":{"0xe":)" + json(c.landing).dump() + R"(,"0xa":)" + json(c.panel).dump() + "}}");
        EXPECT_EQ(levers(), json::array({c.panel, c.landing, c.landing})) << c.landing << " " << c.panel;
    }
}

// The simulator flips the landing lights at each toggle: clicking the left and
// then the right lever sends the toggle twice and brings both back to where
// they stood.
TEST_F(LandingLights, LeftThenRightReturnsBothLandingLeversToTheirFirstPosition) {
    for (const double first : {0.0, 1.0}) {
        SCOPED_TRACE(first);
        s.ok(set_token("0xe", first));
        double landing = first;
        for (const int area : {1, 2}) {
            s.ok(click("landing_lights", area));
            EXPECT_EQ(anonymous(only(s.ops(), "trigger_key_event")), json::array({event("0x100d7")}));
            EXPECT_EQ(levers()[1], landing);  // nothing moves until the simulator acts
            landing = landing == 1.0 ? 0.0 : 1.0;
            s.ok(set_token("0xe", landing));
            EXPECT_EQ(levers(), json::array({0, landing, landing}));
        }
        EXPECT_EQ(landing, first);
    }
}

TEST_F(LandingLights, Layout) {
    const json info = s.ok(R"({"cmd":"info","gauge":"landing_lights"})");
    EXPECT_EQ(info["size"], json::array({130, 44}));
    EXPECT_EQ(info["elements"].size(), 6U);
    const struct {
        std::size_t element;
        const char* bitmap;
        int x, y;
        const char* token;
    } levers[] = {{PANEL_LEVER, "0x1100", 111, 13, "0xa"},
                  {LEFT_LANDING, "0x1200", -3, -2, "0xe"},
                  {RIGHT_LANDING, "0x1200", 55, -2, "0xe"}};
    for (const auto& l : levers) {
        const json& e = info["elements"][l.element];
        EXPECT_EQ(e["kind"], "icon");
        EXPECT_EQ(e["bitmap"], l.bitmap);
        EXPECT_EQ(e["pos"], json::array({l.x, l.y}));
        EXPECT_EQ(e["token"], l.token);
        EXPECT_EQ(e["images"], 2);
    }
    expect_texts(s, "landing_lights", "Arial",
                 {{1, 23, 9, 109, 12, "LANDING", 200, "#ffff80"}, {2, 107, 9, 25, 12, "PNL", 200, "#ffff80"}});
    expect_areas(s, "landing_lights", {{1, 8, 24, 34}, {56, 7, 28, 36}, {107, 11, 16, 30}});
}

// ---- Exterior lights ---------------------------------------------------------------

struct ExteriorLever {
    std::size_t element;
    int area;
    const char* token;
    const char* event;
    int x;
};
const ExteriorLever EXTERIOR_LEVERS[] = {
    {2, 1, "0x171", "0x102c0", 3},   // taxi light
    {3, 2, "0x170", "0x102bf", 28},  // beacon
    {4, 3, "0xb", "0x10018", 56},    // strobe lights
};

struct ExteriorLights : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(load("exterior_lights"));
        s.ok(R"({"cmd":"frame"})");
        EXPECT_EQ(s.ops(), json::array());  // nothing published, bound, looked up or sent
    }
    json levers() {
        const json e = s.ok(R"({"cmd":"eval","gauge":"exterior_lights"})")["elements"];
        json out = json::array();
        for (const auto& l : EXTERIOR_LEVERS) {
            EXPECT_FALSE(e[l.element]["bright"]) << l.token;
            EXPECT_FALSE(e[l.element]["hidden"]) << l.token;
            out.push_back(e[l.element]["value"]);
        }
        return out;
    }
};

// A lever moves only when its own token changes, whoever changed it; a click
// on it moves nothing by itself.
TEST_F(ExteriorLights, ALeverMovesOnlyWhenItsTokenChanges) {
    for (std::size_t i = 0; i < std::size(EXTERIOR_LEVERS); ++i) {
        const ExteriorLever& l = EXTERIOR_LEVERS[i];
        SCOPED_TRACE(l.token);
        json expected = json::array({0, 0, 0});
        EXPECT_EQ(levers(), expected);
        s.ok(click("exterior_lights", l.area));
        EXPECT_EQ(anonymous(only(s.ops(), "trigger_key_event")), json::array({event(l.event)}));
        EXPECT_EQ(levers(), expected);
        s.ok(set_token(l.token, 1));  // the simulator, or another panel, switches it on
        expected[i] = 1;
        EXPECT_EQ(levers(), expected);
        s.ok(set_token(l.token, 0));
    }
}

TEST_F(ExteriorLights, Layout) {
    const json info = s.ok(R"({"cmd":"info","gauge":"exterior_lights"})");
    EXPECT_EQ(info["size"], json::array({77, 40}));
    EXPECT_EQ(info["elements"].size(), 5U);
    for (const auto& l : EXTERIOR_LEVERS) {
        const json& e = info["elements"][l.element];
        EXPECT_EQ(e["kind"], "icon");
        EXPECT_EQ(e["bitmap"], "0x1100");
        EXPECT_EQ(e["pos"], json::array({l.x, 6}));
        EXPECT_EQ(e["token"], l.token);
        EXPECT_EQ(e["images"], 2);
    }
    expect_texts(s, "exterior_lights", "Arial", {{1, 2, 0, 77, 12, "TAXI    BCN   STB", 200, "#ffff80"}});
    expect_areas(s, "exterior_lights", {{0, 1, 20, 36}, {25, 2, 23, 38}, {57, 1, 19, 38}});
}

}  // namespace
