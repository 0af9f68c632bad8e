// The transponder and the radio tuning panel, driven through the host: the
// digit texts built from BCD tokens (digits above 9 included), what the panels'
// own switches show and hide, and the events, cues and cursors of every area.
#include <string>

#include "scenario_fixture.h"

using testing_support::json;
using testing_support::only;
using testing_support::Scenario;

namespace {

const json SWITCH_CUE = {{"op", "play_sound"}, {"path", "sound\\SWITCH.WAV"}, {"flags", "0x20001"}};
const json CLICK_CUE = {{"op", "play_sound"}, {"path", "sound\\CLICK.WAV"}, {"flags", "0x20001"}};
constexpr const char* REPEAT = "0x20200000";  // left single, repeating while held
constexpr const char* SINGLE = "0x20000000";

json event(const std::string& id) { return {{"op", "trigger_key_event"}, {"event", id}, {"param", 0}}; }

json anonymous(json ops) {
    for (auto& op : ops) op.erase("gauge");
    return ops;
}

std::string click(const std::string& gauge, int area, int repeat = 0) {
    return R"({"cmd":"click","gauge":")" + gauge + R"(","area":)" + std::to_string(area) + R"(,"repeat":)" +
           std::to_string(repeat) + "}";
}

std::string label_of(const json& e) {
    const std::string text = e["text"];
    return text.substr(0, text.find(' '));
}

// ---- Transponder -------------------------------------------------------------------

constexpr std::size_t CODE = 1, TRANSP = 2, SWITCH = 3;
constexpr int SWITCH_AREA = 5;

struct Transponder : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["transponder"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json eval() { return s.ok(R"({"cmd":"eval","gauge":"transponder"})")["elements"]; }
    void code(const std::string& bcd) { s.ok(R"({"cmd":"set","tokens":{"0x26":")" + bcd + R"("}})"); }
};

TEST_F(Transponder, StartsSwitchedOffWithTheWindowEmptyAndTheLabelShown) {
    code("0x1200");
    const json e = eval();
    EXPECT_TRUE(e[CODE]["hidden"]);
    EXPECT_TRUE(e[CODE]["bright"]);
    EXPECT_EQ(e[SWITCH]["value"], 0);  // 0x1100, upright
    EXPECT_EQ(e[SWITCH]["flags"], "0x83");
    EXPECT_FALSE(e[TRANSP]["hidden"]);
    EXPECT_EQ(label_of(e[TRANSP]), "TRANSP");
    EXPECT_EQ(e[TRANSP]["text"].get<std::string>().size(), 6U + 200U);
    EXPECT_EQ(anonymous(s.ops()), json::array());  // no module variables, nothing sent
}

TEST_F(Transponder, SwitchTogglesTheWindowWithItsCueAndNoEvent) {
    code("0x7700");
    for (const int on : {1, 0, 1}) {
        s.ok(click("transponder", SWITCH_AREA));
        EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE}));
        const json e = eval();
        EXPECT_EQ(e[SWITCH]["value"], on);
        EXPECT_EQ(e[CODE]["hidden"], on == 0);
        EXPECT_EQ(e[CODE]["text"], "7700");
    }
    s.ok(R"({"cmd":"frame","n":2})");  // later draws leave the switch alone
    EXPECT_EQ(eval()[SWITCH]["value"], 1);
}

TEST_F(Transponder, CodeIsBuiltFromItsDigitsAndPassesThroughANumber) {
    s.ok(click("transponder", SWITCH_AREA));
    const struct {
        const char* bcd;
        const char* text;
    } cases[] = {
        {"0x1200", "1200"},     {"0x0700", "700"},           {"0x0", "0"},
        {"0x7777", "7777"},     {"0x0007", "7"},
        {"0x1a00", "11000"},    // "11000": digit 10 prints two characters
        {"0xffff", "15151515"}, // every digit 15: eight characters
        {"0xabcdffff", "15151515"},  // only digits 3 to 0 count
        {"0xf0f0", "150150"},
    };
    for (const auto& c : cases) {
        code(c.bcd);
        const json e = eval();
        EXPECT_EQ(e[CODE]["text"], c.text) << c.bcd;
        EXPECT_EQ(e[CODE]["value"], 13) << c.bcd;
        EXPECT_FALSE(e[CODE]["hidden"]) << c.bcd;
    }
}

TEST_F(Transponder, KnobHalvesRepeatTheirEventsWhetherOnOrOff) {
    const struct {
        int area;
        const char* cursor;
        const char* event;
    } cases[] = {
        {1, "up", "0x10073"},   {2, "up", "0x10074"}, {3, "up", "0x10075"}, {4, "up", "0x10076"},
        {6, "down", "0x10397"}, {7, "up", "0x10398"}, {8, "up", "0x10399"}, {9, "up", "0x1039a"},
    };
    const json areas = s.ok(R"({"cmd":"info","gauge":"transponder"})")["areas"];
    ASSERT_EQ(areas.size(), 9U);
    for (const bool on : {false, true}) {
        if (on) s.ok(click("transponder", SWITCH_AREA));
        s.ops();
        for (const auto& c : cases) {
            SCOPED_TRACE("area " + std::to_string(c.area));
            const json& a = areas[static_cast<std::size_t>(c.area - 1)];
            EXPECT_EQ(a["cursor"], c.cursor);
            EXPECT_EQ(a["flags"], REPEAT);
            s.ok(click("transponder", c.area, 2));  // held through two repeats
            json expected = json::array();
            for (int i = 0; i < 3; ++i) {
                expected.push_back(event(c.event));
                expected.push_back(CLICK_CUE);
            }
            EXPECT_EQ(anonymous(s.ops()), expected);
            EXPECT_EQ(eval()[SWITCH]["value"], on ? 1 : 0);
        }
    }
}

TEST_F(Transponder, CodeSetWhileOffShowsOnceSwitchedOn) {
    s.ok(click("transponder", 1));
    code("0x2000");
    EXPECT_TRUE(eval()[CODE]["hidden"]);
    s.ok(click("transponder", SWITCH_AREA));
    const json e = eval();
    EXPECT_FALSE(e[CODE]["hidden"]);
    EXPECT_EQ(e[CODE]["text"], "2000");
}

TEST(TransponderLayout, ElementsAndAreas) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["transponder"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"transponder"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(info["header"]["default_width"], 100);
    EXPECT_EQ(info["size"], json::array({104, 65}));
    const json& e = info["elements"];
    ASSERT_EQ(e.size(), 4U);
    EXPECT_EQ(e[0]["bitmap"], "0x100");
    EXPECT_EQ(e[CODE]["pos"], json::array({35, 12}));
    EXPECT_EQ(e[CODE]["box"], json::array({71, 18}));
    EXPECT_EQ(e[CODE]["font"], "Quartz");
    EXPECT_EQ(e[CODE]["weight"], 200);
    EXPECT_EQ(e[CODE]["color"], "#ffffff");
    EXPECT_EQ(e[CODE]["color2"], "#ffff80");
    EXPECT_EQ(e[CODE]["tokens"], json::array({"0x26", "0x0", "0x0"}));
    EXPECT_EQ(e[TRANSP]["pos"], json::array({34, -2}));
    EXPECT_EQ(e[TRANSP]["box"], json::array({72, 12}));
    EXPECT_EQ(e[TRANSP]["font"], "Arial");
    EXPECT_EQ(e[TRANSP]["weight"], 500);
    EXPECT_EQ(e[SWITCH]["bitmap"], "0x1100");
    EXPECT_EQ(e[SWITCH]["pos"], json::array({15, 1}));
    EXPECT_EQ(e[SWITCH]["images"], 2);
    EXPECT_EQ(e[SWITCH]["token"], "0x0");
    for (const auto& el : e) EXPECT_EQ(el["flags"], "0x83");
    const json boxes = json::parse(
        "[[5,31,17,16],[24,32,16,17],[62,31,21,16],[85,31,16,18],[14,1,13,14],"
        "[5,48,16,15],[24,50,17,14],[62,49,21,15],[85,50,18,15]]");
    ASSERT_EQ(info["areas"].size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(info["areas"][i]["box"], boxes[i]) << i;
    EXPECT_EQ(info["areas"][4]["cursor"], "hand");
    EXPECT_EQ(info["areas"][4]["flags"], SINGLE);
}

}  // namespace
