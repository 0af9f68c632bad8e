// The passenger signs, anti-ice, landing lights and exterior lights panels of
// the overhead, driven through the host as the simulator drives them.
#include <string>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// One label: the element, its visible text before the number field, and its
// second colour.
struct Text {
    std::size_t element;
    const char* label;
    const char* color2;
};

// Each label shows its words, then `number` right-aligned in a 200-wide field,
// lit and white in `font`, and reads no simulator value.
void expect_texts(Scenario& s, const std::string& gauge, const char* font, const std::vector<Text>& texts,
                  const char* number = "0") {
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}")["elements"];
    const json eval = s.ok(R"({"cmd":"eval","gauge":")" + gauge + "\"}")["elements"];
    for (const Text& t : texts) {
        SCOPED_TRACE(gauge + " element " + std::to_string(t.element));
        const json& i = info[t.element];
        EXPECT_EQ(i["kind"], "string");
        EXPECT_EQ(i["font"], font);
        EXPECT_EQ(i["weight"], 500);
        EXPECT_EQ(i["color"], "#ffffff");
        EXPECT_EQ(i["color2"], t.color2);
        EXPECT_EQ(i["tokens"], json::array({"0x0", "0x0", "0x0"}));
        EXPECT_EQ(eval[t.element]["text"], label_text(t.label, 200, number));
        EXPECT_TRUE(eval[t.element]["bright"]);
        EXPECT_FALSE(eval[t.element]["hidden"]);
    }
}

// Each switch image `images[k]` lies under area k + 1; the areas are plain
// hand-cursor single clicks, inside the gauge and apart.
void expect_switches_under_areas(Scenario& s, const std::string& gauge, const std::vector<std::size_t>& images) {
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}");
    ASSERT_EQ(info["areas"].size(), images.size()) << gauge;
    for (std::size_t k = 0; k < images.size(); ++k) {
        expect_image_under_area(s, gauge, images[k], static_cast<int>(k + 1));
        EXPECT_EQ(info["areas"][k]["cursor"], "hand") << gauge << " area " << k + 1;
        EXPECT_EQ(info["areas"][k]["flags"], "0x20000000") << gauge << " area " << k + 1;
    }
    expect_areas_inside_and_apart(info);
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

TEST(PassSignsLayout, EachKnobUnderItsAreaItsNameAboveOffLeftOnRight) {
    Scenario s;
    s.ok(load("pass_signs"));
    const json info = s.ok(R"({"cmd":"info","gauge":"pass_signs"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(kinds(info), json::parse(R"(["static","icon","icon","string","string","string","string","string",
                                           "string","string"])"));
    const json& e = info["elements"];
    expect_switches_under_areas(s, "pass_signs", {NO_SMOKING_KNOB, FASTEN_BELTS_KNOB});
    const struct {
        std::size_t knob, name, off, on;
        int area;
    } knobs[] = {{NO_SMOKING_KNOB, 5, 9, 8, NO_SMOKING_AREA}, {FASTEN_BELTS_KNOB, 4, 7, 6, FASTEN_BELTS_AREA}};
    for (const auto& k : knobs) {
        SCOPED_TRACE("knob " + std::to_string(k.knob));
        EXPECT_EQ(e[k.knob]["bitmap"], "0x1100");
        EXPECT_EQ(e[k.knob]["images"], 2);
        const Box knob = image_box(s, "pass_signs", e[k.knob]), area = area_box(info, k.area);
        // Its name above it, starting over its area; the title above the names.
        EXPECT_TRUE(holds({area.x, 0, area.w, area.y}, text_box(e[k.name]).x, text_box(e[k.name]).y));
        EXPECT_LT(text_box(e[3]).y, text_box(e[k.name]).y);
        // "OFF" to its left, "ON" to its right.
        EXPECT_LT(text_box(e[k.off]).x, knob.x);
        EXPECT_GE(text_box(e[k.on]).x, knob.x + knob.w);
    }
    expect_texts(s, "pass_signs", "Arial Narrow",
                 {{3, "PASS SIGNS", "#ffff80"},
                  {4, "F. BELTS", "#ffff80"},
                  {5, "N. SMOKE", "#ffff80"},
                  {6, "ON", "#ffff80"},
                  {7, "OFF", "#ffff80"},
                  {8, "ON", "#ffff80"},
                  {9, "OFF", "#ffff80"}});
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

TEST_F(AntiIce, EachBarUnderItsButtonTheLettersBetweenThemAndTheTitle) {
    const json info = s.ok(R"({"cmd":"info","gauge":"anti_ice"})");
    EXPECT_EQ(kinds(info), json::array({"static", "icon", "icon", "string", "string"}));
    const json& e = info["elements"];
    for (const std::size_t bar : {LEFT_BAR, RIGHT_BAR}) EXPECT_EQ(e[bar]["bitmap"], "0x1100") << bar;
    expect_switches_under_areas(s, "anti_ice", {LEFT_BAR, RIGHT_BAR});
    EXPECT_LT(e[LEFT_BAR]["pos"][0].get<int>(), e[RIGHT_BAR]["pos"][0].get<int>());
    // The title, then the "L ... R" line starting over the left button, then the bars.
    EXPECT_LT(text_box(e[3]).y, text_box(e[4]).y);
    EXPECT_LE(text_box(e[4]).y + text_box(e[4]).h, e[LEFT_BAR]["pos"][1].get<int>());
    const Box left = area_box(info, 1);
    EXPECT_TRUE(text_box(e[4]).x >= left.x && text_box(e[4]).x < left.x + left.w);
    expect_texts(s, "anti_ice", "Arial Narrow", {{3, "ANTI-ICE", "#ffff80"}});
    // Both letters in one label, its number with two decimals.
    expect_texts(s, "anti_ice", "Arial Narrow", {{4, "L                  R", "#ffff00"}}, "0.00");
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

TEST_F(LandingLights, LeversUnderTheirAreasLeftRightThenPanelEachUnderItsLabel) {
    const json info = s.ok(R"({"cmd":"info","gauge":"landing_lights"})");
    EXPECT_EQ(kinds(info), json::array({"static", "string", "string", "icon", "icon", "icon"}));
    const json& e = info["elements"];
    const struct {
        std::size_t element;
        const char* bitmap;
        const char* token;
    } levers[] = {{LEFT_LANDING, "0x1200", "0xe"}, {RIGHT_LANDING, "0x1200", "0xe"}, {PANEL_LEVER, "0x1100", "0xa"}};
    for (const auto& l : levers) {
        EXPECT_EQ(e[l.element]["bitmap"], l.bitmap) << l.element;
        EXPECT_EQ(e[l.element]["token"], l.token) << l.element;
        EXPECT_EQ(e[l.element]["images"], 2) << l.element;
    }
    expect_switches_under_areas(s, "landing_lights", {LEFT_LANDING, RIGHT_LANDING, PANEL_LEVER});
    for (int area = 2; area <= 3; ++area)
        EXPECT_LT(centre_x(area_box(info, area - 1)), centre_x(area_box(info, area))) << area;
    // "LANDING" between the two landing levers, "PNL" over the panel lever.
    EXPECT_GT(text_box(e[1]).x, centre_x(area_box(info, 1)));
    EXPECT_LT(text_box(e[1]).x, centre_x(area_box(info, 2)));
    const Box panel = image_box(s, "landing_lights", e[PANEL_LEVER]);
    EXPECT_LE(text_box(e[2]).x, panel.x);
    EXPECT_LT(text_box(e[2]).y, panel.y);
    expect_texts(s, "landing_lights", "Arial", {{1, "LANDING", "#ffff80"}, {2, "PNL", "#ffff80"}});
}

// ---- Exterior lights ---------------------------------------------------------------

struct ExteriorLever {
    std::size_t element;
    int area;
    const char* token;
    const char* event;
};
const ExteriorLever EXTERIOR_LEVERS[] = {
    {2, 1, "0x171", "0x102c0"},  // taxi light
    {3, 2, "0x170", "0x102bf"},  // beacon
    {4, 3, "0xb", "0x10018"},    // strobe lights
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

TEST_F(ExteriorLights, TaxiBeaconStrobeLeftToRightEachUnderItsAreaBelowTheLabels) {
    const json info = s.ok(R"({"cmd":"info","gauge":"exterior_lights"})");
    EXPECT_EQ(kinds(info), json::array({"static", "string", "icon", "icon", "icon"}));
    const json& e = info["elements"];
    std::vector<std::size_t> images;
    int left = -1000;
    for (const auto& l : EXTERIOR_LEVERS) {
        EXPECT_EQ(e[l.element]["bitmap"], "0x1100") << l.token;
        EXPECT_EQ(e[l.element]["token"], l.token);
        EXPECT_EQ(e[l.element]["images"], 2) << l.token;
        EXPECT_GT(e[l.element]["pos"][0].get<int>(), left) << l.token;
        left = e[l.element]["pos"][0].get<int>();
        EXPECT_GT(e[l.element]["pos"][1].get<int>(), text_box(e[1]).y) << l.token;  // under the label line
        images.push_back(l.element);
    }
    expect_switches_under_areas(s, "exterior_lights", images);
    expect_texts(s, "exterior_lights", "Arial", {{1, "TAXI    BCN   STB", "#ffff80"}});
}

}  // namespace
