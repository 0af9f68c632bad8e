// The map mode selector, the display control panel and the HSI, driven through
// the host: the two switches that the HSI follows through the named variables
// "rose" and "adfvor", and what the HSI draws from them and the simulator.
#include <string>

#include "scenario_fixture.h"

using testing_support::json;
using testing_support::only;
using testing_support::Scenario;

namespace {

const json SWITCH_CUE = {{"op", "play_sound"}, {"path", "sound\\SWITCH.WAV"}, {"flags", "0x20001"}};
const json CLICK_CUE = {{"op", "play_sound"}, {"path", "sound\\CLICK.WAV"}, {"flags", "0x20001"}};

json event(const char* id) { return {{"op", "trigger_key_event"}, {"event", id}, {"param", 0}}; }

// The operations without the name of the gauge that asked for them.
json anonymous(json ops) {
    for (auto& op : ops) op.erase("gauge");
    return ops;
}

std::string click(const std::string& gauge, int area) {
    return R"({"cmd":"click","gauge":")" + gauge + R"(","area":)" + std::to_string(area) + "}";
}

// ---- Map mode selector ---------------------------------------------------------

constexpr int GPS_AREA = 1, ARC_AREA = 2, ROSE_AREA = 3;

struct MapModeSelector : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    int mode() { return s.ok(R"({"cmd":"vars"})")["vars"]["rose"].get<int>(); }
    // Brings the knob to `position` (0 arc, 1 rose, 2 GPS) and forgets the log.
    void set_mode(int position) {
        const int area[] = {ARC_AREA, ROSE_AREA, GPS_AREA};
        s.ok(click("map_mode_selector", area[position]));
        s.ops();
        ASSERT_EQ(mode(), position);
    }
};

TEST_F(MapModeSelector, EveryClickMovesTheKnobAndOnlyMovesAcrossGpsSendTheToggle) {
    const struct {
        int from, area, to;
        bool toggle;
    } cases[] = {
        {0, GPS_AREA, 2, true},  {0, ARC_AREA, 0, false}, {0, ROSE_AREA, 1, false},
        {1, GPS_AREA, 2, true},  {1, ARC_AREA, 0, false}, {1, ROSE_AREA, 1, false},
        {2, GPS_AREA, 2, false}, {2, ARC_AREA, 0, true},  {2, ROSE_AREA, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " area " + std::to_string(c.area));
        set_mode(c.from);
        s.ok(click("map_mode_selector", c.area));
        EXPECT_EQ(mode(), c.to);
        json expected = json::array();
        if (c.toggle) expected.push_back(event("0x10173"));
        expected.push_back(SWITCH_CUE);  // the last call, also when nothing moved
        EXPECT_EQ(anonymous(s.ops()), expected);
        EXPECT_EQ(s.element("map_mode_selector", 1)["value"], c.to);  // knob image 0x1100 + mode
    }
}

TEST_F(MapModeSelector, ArcGpsRoseGpsArcSendsFourToggles) {
    for (const int area : {GPS_AREA, ROSE_AREA, GPS_AREA, ARC_AREA}) s.ok(click("map_mode_selector", area));
    EXPECT_EQ(only(s.ops(), "trigger_key_event").size(), 4U);
    EXPECT_EQ(mode(), 0);
}

TEST(MapModeSelectorLifecycle, PublishesRoseResetsItAtTheFirstDrawAndWithdrawsIt) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "register_var_by_name"}, {"name", "rose"}, {"type", "0x13"}}}));
    s.ok(click("map_mode_selector", ROSE_AREA));  // before the first draw
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 1}}));
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 0}}));
    s.ops();
    s.ok(click("map_mode_selector", GPS_AREA));
    s.ok(R"({"cmd":"frame"})");  // a later draw leaves the knob alone
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 2}}));
    EXPECT_EQ(only(s.ops(), "lookup_var"), json::array());  // no module variables
    s.ok(R"({"cmd":"service","gauge":"map_mode_selector","id":12})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "unregister_var_by_name"}, {"name", "rose"}}}));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

TEST(MapModeSelectorLayout, KnobLabelsAndAreas) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"map_mode_selector"})");
    EXPECT_EQ(info["header"]["name"], "vortane");
    EXPECT_EQ(info["size"], json::array({60, 56}));
    EXPECT_EQ(info["elements"][1]["images"], 3);
    const json boxes = json::array({json::array({0, 13, 18, 25}), json::array({17, 0, 24, 14}), json::array({40, 16, 15, 23})});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(info["areas"][i]["box"], boxes[i]);
        EXPECT_EQ(info["areas"][i]["cursor"], "hand");
        EXPECT_EQ(info["areas"][i]["flags"], "0x20000000");
    }
    const json e = s.ok(R"({"cmd":"eval","gauge":"map_mode_selector"})")["elements"];
    EXPECT_FALSE(e[1]["bright"]);  // the knob icon leaves its flags alone
    const char* labels[] = {"GPS", "ROSE", "ARCH"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string text = e[i + 2]["text"];
        EXPECT_EQ(text.substr(0, text.find(' ')), labels[i]);
        EXPECT_EQ(text.size(), std::string(labels[i]).size() + 200);
        EXPECT_TRUE(e[i + 2]["bright"]);
    }
}

// ---- Display control panel -------------------------------------------------------

struct EfisControl : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["efis_control"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    int vor_adf() { return s.ok(R"({"cmd":"vars"})")["vars"]["adfvor"].get<int>(); }
};

TEST_F(EfisControl, KnobArrowsRepeatTheirEventAndClickLeversActOncePerPress) {
    const struct {
        int area;
        const char* cursor;
        const char* flags;
        const char* event;  // null: none
        json cue;
        int adfvor;  // after one press
    } cases[] = {
        {1, "down", "0x20200000", "0x1015c", CLICK_CUE, 0},  {2, "up", "0x20200000", "0x1015b", CLICK_CUE, 0},
        {3, "hand", "0x20000000", nullptr, SWITCH_CUE, 1},   {4, "down", "0x20200000", "0x1007e", CLICK_CUE, 0},
        {5, "up", "0x20200000", "0x1007f", CLICK_CUE, 0},    {6, "hand", "0x20000000", "0x10347", SWITCH_CUE, 0},
    };
    const json areas = s.ok(R"({"cmd":"info","gauge":"efis_control"})")["areas"];
    const json boxes = json::parse("[[1,9,18,33],[29,16,14,26],[16,51,14,24],[117,16,13,25],[133,16,16,27],[135,49,13,23]]");
    ASSERT_EQ(areas.size(), 6U);
    for (const auto& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area));
        const json& a = areas[static_cast<std::size_t>(c.area - 1)];
        EXPECT_EQ(a["cursor"], c.cursor);
        EXPECT_EQ(a["flags"], c.flags);
        EXPECT_EQ(a["box"], boxes[static_cast<std::size_t>(c.area - 1)]);
        // Held through two repeats: a repeating area acts three times, a single one once.
        s.ok(R"({"cmd":"click","gauge":"efis_control","area":)" + std::to_string(c.area) + R"(,"repeat":2})");
        json press = json::array();
        if (c.event != nullptr) press.push_back(event(c.event));
        press.push_back(c.cue);
        json expected = json::array();
        for (int i = 0; i < (std::string(c.flags) == "0x20200000" ? 3 : 1); ++i)
            for (const auto& op : press) expected.push_back(op);
        EXPECT_EQ(anonymous(s.ops()), expected);
        EXPECT_EQ(vor_adf(), c.adfvor);
        if (c.adfvor != 0) s.ok(click("efis_control", 3));  // back to VOR for the next case
        s.ops();
    }
}

TEST_F(EfisControl, VorAdfLeverTogglesTheSharedSwitchAndShowsIt) {
    EXPECT_EQ(s.element("efis_control", 5)["value"], 0);  // lever up, VOR
    for (const int expected : {1, 0, 1}) {
        s.ok(click("efis_control", 3));
        EXPECT_EQ(vor_adf(), expected);
        const json lever = s.element("efis_control", 5);
        EXPECT_EQ(lever["value"], expected);
        EXPECT_FALSE(lever["bright"]);
        EXPECT_FALSE(lever["hidden"]);
    }
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
}

TEST_F(EfisControl, KnobsAndNavGpsLeverFollowTheSimulatorUnchanged) {
    const struct {
        double baro, course, source;
    } cases[] = {{29.92, 360, 1}, {18.5, 10, 0}, {0, 0, 0.5}, {-3, 725.5, 2}};
    for (const auto& c : cases) {
        s.ok(R"({"cmd":"set","tokens":{"0x4c":)" + json(c.baro).dump() + R"(,"0x356":)" + json(c.course).dump() +
             R"(,"0x350":)" + json(c.source).dump() + "}}");
        const json e = s.ok(R"({"cmd":"eval","gauge":"efis_control"})")["elements"];
        EXPECT_EQ(e[1]["value"], c.baro);  // beyond the calibration points as well
        EXPECT_EQ(e[6]["value"], c.course);
        EXPECT_EQ(e[10]["value"], c.source);
        for (const std::size_t i : {1, 6, 10}) EXPECT_EQ(e[i]["flags"], "0x83");
    }
    const json e = s.ok(R"({"cmd":"eval","gauge":"efis_control"})")["elements"];
    const std::pair<std::size_t, const char*> labels[] = {{2, "BARO"}, {3, "VOR"}, {4, "ADF"},
                                                          {7, "CRS"},  {8, "NAV"}, {9, "GPS"}};
    for (const auto& [i, label] : labels) {
        const std::string text = e[i]["text"];
        EXPECT_EQ(text.substr(0, text.find(' ')), label);
        EXPECT_EQ(text.back(), '0');
        EXPECT_TRUE(e[i]["bright"]);
    }
    EXPECT_EQ(s.ops(), json::array());  // no module variables to look up
}

TEST(EfisControlLifecycle, PublishesAdfvorResetsItAtTheFirstDrawAndWithdrawsIt) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["efis_control"]})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "register_var_by_name"}, {"name", "adfvor"}, {"type", "0x13"}}}));
    s.ok(click("efis_control", 3));  // before the first draw
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 1}}));
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 0}}));
    s.ok(R"({"cmd":"service","gauge":"efis_control","id":12})");
    EXPECT_EQ(only(s.ops(), "unregister_var_by_name"),
              json::array({{{"op", "unregister_var_by_name"}, {"gauge", "efis_control"}, {"name", "adfvor"}}}));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

}  // namespace
