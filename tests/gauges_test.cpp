// The battery switch and the standby instruments, driven through the host as
// the simulator drives them.
#include "scenario_fixture.h"

using testing_support::json;
using testing_support::only;
using testing_support::Scenario;

namespace {

// Each test starts from a freshly loaded battery_switch; bar() evaluates element 1, the bar whose
// visibility follows token 0x16c.
struct BatterySwitch : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["battery_switch"]})");
        EXPECT_EQ(s.ops(), json::array());  // nothing published or bound
    }
    json bar() { return s.element("battery_switch", 1); }
};

// Visibility is an exact comparison with 1: "1.0" shows the bar just as "1" does, while 0.999, 2,
// 0 and -1 all hide it.
TEST_F(BatterySwitch, BarShowsOnlyWhileTheBatteryMasterIsExactlyOne) {
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
    EXPECT_TRUE(bar()["hidden"]);  // not looked up yet: the module variable still holds 0
    const struct {
        const char* value;
        bool hidden;
    } cases[] = {{"1", false}, {"0", true}, {"0.999", true}, {"2", true}, {"1.0", false}, {"-1", true}};
    for (const auto& c : cases) {
        s.ok(std::string(R"({"cmd":"set","tokens":{"0x16c":)") + c.value + "}}");
        // The update call (id 6) makes the gauge look token 0x16c up again, as the next test's op
        // log shows; before that call the bar still reflects the old value.
        s.ok(R"({"cmd":"service","gauge":"battery_switch","id":6})");
        const json b = bar();
        EXPECT_EQ(b["hidden"], c.hidden) << c.value;
        EXPECT_TRUE(b["bright"]);
        EXPECT_EQ(b["value"], 0.0);  // always the base image
    }
    EXPECT_EQ(s.element("battery_switch", 2)["text"].get<std::string>().substr(0, 4), "BAT ");
}

// The update call only looks the token up; the toggle event comes from the first draw, and three
// frames still give exactly one.
TEST_F(BatterySwitch, FirstDrawTogglesTheBatteryOnceAndUpdatesOnlyLookUp) {
    s.ok(R"({"cmd":"service","gauge":"battery_switch","id":6})");
    EXPECT_EQ(s.ops(), (json::array({{{"op", "lookup_var"}, {"gauge", "battery_switch"}, {"token", "0x16c"}}})));
    s.ok(R"({"cmd":"frame","n":3})");
    // only() keeps just the trigger_key_event ops, leaving out whatever else the three frames
    // logged.
    const json events = only(s.ops(), "trigger_key_event");
    EXPECT_EQ(events, (json::array({{{"op", "trigger_key_event"}, {"gauge", "battery_switch"}, {"event", "0x102c1"}, {"param", 0}}})));
}

TEST_F(BatterySwitch, EachClickSendsOneToggleAndOneCue) {
    // Held through five repeats, area 1 still logs exactly one toggle and one sound cue, in that
    // order.
    s.ok(R"({"cmd":"click","gauge":"battery_switch","x":11,"y":20,"repeat":5})");
    const json ops = s.ops();
    ASSERT_EQ(ops.size(), 2U);
    EXPECT_EQ(ops[0]["event"], "0x102c1");
    EXPECT_EQ(ops[1]["path"], "sound\\SWITCH.WAV");
    // Column x 10 from y 0 to 8 lies outside every area: each click reports a null area and logs
    // nothing, as the empty log below checks.
    for (int y = 0; y <= 8; ++y)
        EXPECT_EQ(s.ok(R"({"cmd":"click","gauge":"battery_switch","x":10,"y":)" + std::to_string(y) + "}")["area"],
                  nullptr);
    EXPECT_EQ(s.ops(), json::array());
}

// With the model on, the toggle events change the battery state, and the bar follows that state.
TEST_F(BatterySwitch, ModelActsOnTheToggleWhenTurnedOn) {
    s.ok(R"({"cmd":"model","on":true})");
    s.ok(R"({"cmd":"frame"})");  // the first draw's toggle switches the battery on
    // The bar is checked only after a second frame, one past the frame whose toggle turned the
    // battery on.
    s.ok(R"({"cmd":"frame"})");
    EXPECT_FALSE(bar()["hidden"]);
    // A click on area 1 sends another toggle that turns the battery off, and after the next frame
    // the bar is hidden.
    s.ok(R"({"cmd":"click","gauge":"battery_switch","area":1})");
    s.ok(R"({"cmd":"frame"})");
    EXPECT_TRUE(bar()["hidden"]);
}

// The needle (element 2) takes the value of token 0x3d held between 0 and 400: 450 gives 400 and
// -5 gives 0, while 250.5 passes unchanged.
TEST(StandbyAirspeed, NeedleIsKeptOnTheScaleAndNothingIsLookedUp) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["standby_airspeed"]})");
    const struct {
        double knots, needle;
    } cases[] = {{450, 400}, {400, 400}, {-5, 0}, {30, 30}, {0, 0}, {250.5, 250.5}};
    for (const auto& c : cases) {
        s.ok(R"({"cmd":"set","tokens":{"0x3d":)" + json(c.knots).dump() + "}}");
        s.ok(R"({"cmd":"frame"})");
        const json e = s.ok(R"({"cmd":"eval","gauge":"standby_airspeed"})")["elements"];
        EXPECT_EQ(e[2]["value"], c.needle) << c.knots;
        EXPECT_TRUE(e[1]["bright"]);
        EXPECT_FALSE(e[1]["hidden"]);
        EXPECT_TRUE(e[2]["bright"]);
    }
    // The gauge reads its token without any lookup, so no op is logged, and it has no mouse areas.
    EXPECT_EQ(s.ops(), json::array());
    EXPECT_EQ(s.ok(R"({"cmd":"info","gauge":"standby_airspeed"})")["areas"], json::array());
}

// The window text is the altitude rounded to a whole number and zero-padded to five characters, a
// minus sign taking one of them (-250 gives "-0250") and longer numbers widening it; the needle is
// the remainder below a thousand with its sign kept, so 12345 gives 345 and 1000 gives 0.
TEST(StandbyAltimeter, WindowShowsTheWholeAltitudeAndTheNeedleTheThousand) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["standby_altimeter"]})");
    const struct {
        double feet;
        const char* text;
        double needle;
    } cases[] = {{12345, "12345", 345}, {850, "00850", 850},   {999.6, "01000", 999.6}, {123456, "123456", 456},
                 {-250, "-0250", -250}, {1000, "01000", 0},    {0, "00000", 0}};
    for (const auto& c : cases) {
        s.ok(R"({"cmd":"set","tokens":{"0x4a":)" + json(c.feet).dump() + "}}");
        const json e = s.ok(R"({"cmd":"eval","gauge":"standby_altimeter"})")["elements"];
        EXPECT_EQ(e[2]["text"], c.text) << c.feet;
        // The element's value is the feet narrowed to single precision, so the expected value is
        // narrowed the same way.
        EXPECT_EQ(e[2]["value"], static_cast<double>(static_cast<float>(c.feet))) << c.feet;
        // 999.6 shows "01000" in the window yet leaves the needle at 999.6: only the text is
        // rounded.
        EXPECT_DOUBLE_EQ(e[3]["value"].get<double>(), c.needle) << c.feet;
    }
    // The window narrows to single precision: 16777217 feet prints as 16777216.
    s.ok(R"({"cmd":"set","tokens":{"0x4a":16777217}})");
    EXPECT_EQ(s.element("standby_altimeter", 2)["text"], "16777216");
}

}  // namespace

namespace {

// Every bitmap a gauge's records name exists with the module: each element's
// bitmap, the base image of each icon, and the mask (id + 1) of each moving
// image and sprite.
TEST(Artwork, EveryBitmapTheRecordsNameIsDrawn) {
    // One host loads every gauge the module directory offers, one after another, and checks each
    // gauge's records against the bitmaps its module holds.
    host::Host panel(VORTANE_MODULE_DIR);
    for (const std::string& name : panel.available()) {
        panel.load({name});
        const host::Gauge& g = *panel.find(name);
        // A width above zero is taken as proof that the background bitmap was found.
        EXPECT_GT(g.width, 0) << name << ": no background bitmap";
        for (std::size_t i = 0; i < g.elements.size(); ++i) {
            const ELEMENT_HEADER& e = *g.elements[i];
            if (e.kind == ELEMENT_TYPE_STRING) continue;
            EXPECT_TRUE(g.module->bitmap_size(e.bitmap)) << name << " element " << i << " bitmap " << std::hex << e.bitmap;
            if (e.kind == ELEMENT_TYPE_MOVING_IMAGE || e.kind == ELEMENT_TYPE_SPRITE) {
                EXPECT_TRUE(g.module->bitmap_size(e.bitmap + 1)) << name << " element " << i << " mask";
            }
        }
    }
}

}  // namespace
