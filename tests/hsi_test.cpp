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

}  // namespace
