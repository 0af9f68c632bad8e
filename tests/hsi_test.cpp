// The map mode selector, the display control panel and the HSI, driven through
// the host: the two switches that the HSI follows through the named variables
// "rose" and "adfvor", and what the HSI draws from them and the simulator.
#include <string>
#include <vector>

#include "gauge_fixture.h"
#include "gauges/hsi/hsi.h"

using namespace testing_support;

namespace {

// ---- Map mode selector ---------------------------------------------------------

constexpr int GPS_AREA = 1, ARC_AREA = 2, ROSE_AREA = 3;

// Each test starts after one frame, so the selector's first draw has already put the knob back to
// arc, and with the log drained.
struct MapModeSelector : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    // Reads the published "rose", the knob position from 0 to 2.
    int mode() { return s.ok(R"({"cmd":"vars"})")["vars"]["rose"].get<int>(); }
    // Brings the knob to `position` (0 arc, 1 rose, 2 GPS) and forgets the log.
    void set_mode(int position) {
        // Indexed by position: arc is area 2, rose area 3, GPS area 1.
        const int area[] = {ARC_AREA, ROSE_AREA, GPS_AREA};
        s.ok(click("map_mode_selector", area[position]));
        s.ops();
        // Asserted so that no case runs from the wrong position.
        ASSERT_EQ(mode(), position);
    }
};

// Every click sets the knob to its area's position; the toggle event goes out only when exactly
// one of the old and new positions is GPS, so GPS to GPS sends none, and the switch cue follows in
// every case.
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
        // anonymous() drops the gauge field, as the expected ops carry none.
        EXPECT_EQ(anonymous(s.ops()), expected);
        EXPECT_EQ(s.element("map_mode_selector", 1)["value"], c.to);  // knob image 0x1100 + mode
    }
}

// Arc to GPS, GPS to rose, rose to GPS and GPS to arc each cross GPS, so there are four toggles,
// ending back on arc.
TEST_F(MapModeSelector, ArcGpsRoseGpsArcSendsFourToggles) {
    for (const int area : {GPS_AREA, ROSE_AREA, GPS_AREA, ARC_AREA}) s.ok(click("map_mode_selector", area));
    EXPECT_EQ(only(s.ops(), "trigger_key_event").size(), 4U);
    EXPECT_EQ(mode(), 0);
}

// A click before the first draw does set the variable, the first draw then puts it back to 0, and
// later draws leave it alone.
TEST(MapModeSelectorLifecycle, PublishesRoseResetsItAtTheFirstDrawAndWithdrawsIt) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "register_var_by_name"}, {"name", "rose"}, {"type", "0x13"}}}));
    s.ok(click("map_mode_selector", ROSE_AREA));  // before the first draw
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 1}}));
    // Of these two frames, the first draw resets the knob to arc.
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 0}}));
    s.ops();
    s.ok(click("map_mode_selector", GPS_AREA));
    s.ok(R"({"cmd":"frame"})");  // a later draw leaves the knob alone
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"rose", 2}}));
    EXPECT_EQ(only(s.ops(), "lookup_var"), json::array());  // no module variables
    // The kill call (id 12) withdraws "rose", and the registry is empty after it.
    s.ok(R"({"cmd":"service","gauge":"map_mode_selector","id":12})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "unregister_var_by_name"}, {"name", "rose"}}}));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

TEST(MapModeSelectorLayout, EachAreaLiesOverItsLabelGpsLeftArcAboveRoseRight) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["map_mode_selector"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"map_mode_selector"})");
    EXPECT_EQ(info["header"]["name"], "vortane");
    // One static element, the knob icon and three label strings.
    EXPECT_EQ(kinds(info), json::array({"static", "icon", "string", "string", "string"}));
    EXPECT_EQ(info["elements"][1]["bitmap"], "0x1100");
    // The icon's 3 images, one for each knob position, match the knob value 0 to 2.
    EXPECT_EQ(info["elements"][1]["images"], 3);
    // Each position's area over its label and over the knob's edge: GPS to
    // the left of the knob, arc above it, rose to the right.
    const struct {
        int area;
        std::size_t label;
    } positions[] = {{GPS_AREA, 2}, {ARC_AREA, 4}, {ROSE_AREA, 3}};
    for (const auto& p : positions) {
        expect_label_in_area(info, p.label, p.area);
        expect_image_under_area(s, "map_mode_selector", 1, p.area);
        EXPECT_EQ(info["areas"][p.area - 1]["cursor"], "hand") << p.area;
        EXPECT_EQ(info["areas"][p.area - 1]["flags"], "0x20000000") << p.area;
    }
    // image_box gives where the knob icon is drawn, the reference for the three centre comparisons
    // below.
    const Box knob = image_box(s, "map_mode_selector", info["elements"][1]);
    EXPECT_LT(centre_x(area_box(info, GPS_AREA)), centre_x(knob));
    EXPECT_LT(centre_y(area_box(info, ARC_AREA)), centre_y(knob));
    EXPECT_GT(centre_x(area_box(info, ROSE_AREA)), centre_x(knob));
    // GPS and arc touch at one corner pixel; the first listed takes it.
    expect_areas_inside_and_apart(info, {{GPS_AREA, ARC_AREA}});
    const json e = s.ok(R"({"cmd":"eval","gauge":"map_mode_selector"})")["elements"];
    EXPECT_FALSE(e[1]["bright"]);  // the knob icon leaves its flags alone
    // Labels in element order 2, 3, 4; the arc label reads "ARCH".
    const char* labels[] = {"GPS", "ROSE", "ARCH"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string text = e[i + 2]["text"];
        EXPECT_EQ(text.substr(0, text.find(' ')), labels[i]);
        // Each text is its label followed by 200 more characters, and the substr check above
        // passes only if a space comes right after the label.
        EXPECT_EQ(text.size(), std::string(labels[i]).size() + 200);
        EXPECT_TRUE(e[i + 2]["bright"]);
    }
}

// ---- Display control panel -------------------------------------------------------

struct EfisControl : ::testing::Test {
    // The same start as the selector: one frame, so the first draw has reset "adfvor" to VOR, then
    // the log is drained.
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["efis_control"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    int vor_adf() { return s.ok(R"({"cmd":"vars"})")["vars"]["adfvor"].get<int>(); }
};

// Areas flagged 0x20200000 act again at every repeat, while those flagged 0x20000000 act once; the
// VOR/ADF lever (area 3) sends no event and only flips "adfvor".
TEST_F(EfisControl, KnobArrowsRepeatTheirEventAndClickLeversActOncePerPress) {
    const struct {
        int area;
        const char* cursor;
        const char* flags;
        const char* event;  // null: none
        json cue;
        int adfvor;  // after one press
    } cases[] = {
        {1, "down", "0x20200000", "0x1015c", CLICK_CUE, 0}, {2, "up", "0x20200000", "0x1015b", CLICK_CUE, 0},
        {3, "hand", "0x20000000", nullptr, SWITCH_CUE, 1},  {4, "down", "0x20200000", "0x1007e", CLICK_CUE, 0},
        {5, "up", "0x20200000", "0x1007f", CLICK_CUE, 0},   {6, "hand", "0x20000000", "0x10347", SWITCH_CUE, 0},
    };
    const json areas = s.ok(R"({"cmd":"info","gauge":"efis_control"})")["areas"];
    // The expected box of each area in the form info reports it, indexed like the cases.
    const json boxes =
        json::parse("[[1,9,18,33],[29,16,14,26],[16,51,14,24],[117,16,13,25],[133,16,16,27],[135,49,13,23]]");
    // Asserted so that the indexing by area below stays inside the array.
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
        // The count depends on the flags alone: 0x20200000 gives 3 calls, any other flags give 1.
        for (int i = 0; i < (std::string(c.flags) == "0x20200000" ? 3 : 1); ++i)
            for (const auto& op : press) expected.push_back(op);
        EXPECT_EQ(anonymous(s.ops()), expected);
        EXPECT_EQ(vor_adf(), c.adfvor);
        if (c.adfvor != 0) s.ok(click("efis_control", 3));  // back to VOR for the next case
        // Drains the log, including the press that put the lever back, before the next case.
        s.ops();
    }
}

// Element 5 shows the lever at the current "adfvor"; flipping it three times gives 1, 0, 1 and no
// key event, since the lever only changes the shared variable.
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

// Elements 1, 6 and 10 take tokens 0x4c, 0x356 and 0x350 as they are, even values such as -3,
// 725.5 or 0.5, and each stays flagged 0x83.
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
    // The label strings sit at elements 2, 3, 4, 7, 8 and 9; each begins with its label and ends
    // in '0'.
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

// The same lifecycle as the selector's: publish at load, a click before the first draw that the
// draw undoes, and a kill that withdraws the name.
TEST(EfisControlLifecycle, PublishesAdfvorResetsItAtTheFirstDrawAndWithdrawsIt) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["efis_control"]})");
    EXPECT_EQ(anonymous(s.ops()),
              json::array({{{"op", "register_var_by_name"}, {"name", "adfvor"}, {"type", "0x13"}}}));
    s.ok(click("efis_control", 3));  // before the first draw
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 1}}));
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 0}}));
    s.ok(R"({"cmd":"service","gauge":"efis_control","id":12})");
    // only() keeps the gauge field, so the withdrawing gauge is checked too.
    EXPECT_EQ(only(s.ops(), "unregister_var_by_name"),
              json::array({{{"op", "unregister_var_by_name"}, {"gauge", "efis_control"}, {"name", "adfvor"}}}));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

// ---- HSI -----------------------------------------------------------------------------

// Element numbers of the HSI's chain.
using namespace hsi::element;

// The elements that a map mode shows; every other element of `group` is hidden.
const std::vector<std::size_t> MODE_GROUP = {
    ARC_CARD,    ARC_HEADING,    ARC_COURSE,        ARC_DEVIATION, ARC_HEADING_LINE, ROSE_CARD,
    ROSE_COURSE, ROSE_DEVIATION, ROSE_HEADING_MARK, ROSE_BEARING,  ROSE_HEADING,     ARROW,
    ARC_HDG,     ARC_MAG,        ROSE_HDG,          ROSE_MAG,      ARC_BEARING};

// Lists, in the group's order, the group's indices whose elements are not hidden, so a comparison
// checks both which elements are shown and their order.
std::vector<std::size_t> shown_of(const json& elements, const std::vector<std::size_t>& group) {
    std::vector<std::size_t> shown;
    for (const std::size_t i : group)
        if (!elements[i]["hidden"].get<bool>()) shown.push_back(i);
    return shown;
}

// Loads the two publishers and the HSI, sets token 0x16c to 1 so the battery mask stays hidden (it
// covers the display only at exactly 0), runs one frame for every first draw, and drains the log.
struct Hsi : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["map_mode_selector","efis_control","hsi"]})");
        s.ok(R"({"cmd":"set","tokens":{"0x16c":1}})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json hsi() { return s.ok(R"({"cmd":"eval","gauge":"hsi"})")["elements"]; }
    // Sets the tokens, then runs the HSI's update call (id 6) so the values it reads through
    // module variables are looked up again.
    void set(const std::string& tokens) {
        s.ok(R"({"cmd":"set","tokens":)" + tokens + "}");
        s.ok(R"({"cmd":"service","gauge":"hsi","id":6})");  // the HSI looks its module variables up
    }
};

// Clicks on either publisher change what the HSI shows at the very next evaluation, with no frame
// or update in between, because the HSI reads both switches through pointers bound to the
// publishers' variables.
TEST_F(Hsi, ClicksOnTheTwoSwitchesShowAtTheNextEvaluationWithoutAnyLookup) {
    const std::vector<std::size_t> arc = {ARC_CARD, ARC_HEADING, ARC_COURSE, ARC_DEVIATION, ARC_HEADING_LINE,
                                          ARROW,    ARC_HDG,     ARC_MAG,    ARC_BEARING};
    const std::vector<std::size_t> rose = {ROSE_CARD,    ROSE_COURSE, ROSE_DEVIATION, ROSE_HEADING_MARK, ROSE_BEARING,
                                           ROSE_HEADING, ARROW,       ROSE_HDG,       ROSE_MAG};
    const std::vector<std::size_t> gps = {ARC_CARD, ARC_HEADING, ARC_COURSE, ARC_DEVIATION, ARC_HEADING_LINE, ARROW};
    const std::vector<std::size_t> vor_block = {NAV1_FREQUENCY, ILS, VOR2, NAV2_FREQUENCY};
    const std::vector<std::size_t> adf_block = {NAV1_FREQUENCY, ILS, ADF, ADF_FREQUENCY};
    const std::vector<std::size_t> bottom = {NAV1_FREQUENCY, ILS, CRS, VOR2, NAV2_FREQUENCY, ADF, ADF_FREQUENCY};
    set(R"({"0x18":"0x0810","0x3b":60,"0x27":300})");
    s.ops();
    const struct {
        const char* gauge;
        int area;
        std::vector<std::size_t> mode_shown, bottom_shown;
        double bearing;  // of the arc and rose bearing pointers
    } cases[] = {
        {"map_mode_selector", ROSE_AREA, rose, vor_block, 60},
        {"efis_control", 3, rose, adf_block, 300},
        {"map_mode_selector", GPS_AREA, gps, {}, 300},
        {"map_mode_selector", ARC_AREA, arc, {}, 300},
        {"efis_control", 3, arc, {}, 60},
        {"map_mode_selector", ROSE_AREA, rose, vor_block, 60},
    };
    // The cases run in order, each from the state the previous click left; GPS mode shows only
    // part of the arc group, and the bottom block shows only in rose mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gauge) + " area " + std::to_string(c.area));
        s.ok(click(c.gauge, c.area));
        const json e = hsi();
        EXPECT_EQ(shown_of(e, MODE_GROUP), c.mode_shown);
        EXPECT_EQ(shown_of(e, bottom), c.bottom_shown);
        // Both bearing pointers turn the same, whichever mode is shown.
        EXPECT_EQ(e[ARC_BEARING]["rot"], c.bearing);
        EXPECT_EQ(e[ROSE_BEARING]["rot"], c.bearing);
    }
    const json ops = s.ops();
    EXPECT_EQ(only(ops, "lookup_var"), json::array());  // read through the bound pointers alone
    // Nor does the HSI bind again: its bindings from the load serve every case.
    EXPECT_EQ(only(ops, "initialize_var_by_name"), json::array());
}

// The HSI binds both names after they are published; its first draw (id 10) writes 0 into both
// publishers' variables, and the two later frames leave the clicked values alone.
TEST(HsiBinding, TheFirstDrawOfTheHsiPutsBothSwitchesBackAndLaterDrawsDoNot) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["map_mode_selector","efis_control","hsi"]})");
    EXPECT_EQ(anonymous(s.ops()), json::parse(R"([
        {"op":"register_var_by_name","name":"rose","type":"0x13"},
        {"op":"register_var_by_name","name":"adfvor","type":"0x13"},
        {"op":"initialize_var_by_name","name":"rose"},
        {"op":"initialize_var_by_name","name":"adfvor"}])"));
    // The publishers draw first, so their own resets are done before the clicks.
    s.ok(R"({"cmd":"service","gauge":"map_mode_selector","id":10})");  // the publishers' own first draws
    s.ok(R"({"cmd":"service","gauge":"efis_control","id":10})");
    s.ok(click("map_mode_selector", GPS_AREA));
    s.ok(click("efis_control", 3));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 1}, {"rose", 2}}));
    // Putting rose back from GPS to arc here sends no toggle: the HSI writes the variable
    // directly, as the event list at the end confirms.
    s.ok(R"({"cmd":"service","gauge":"hsi","id":10})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 0}, {"rose", 0}}));
    s.ok(click("map_mode_selector", ROSE_AREA));
    s.ok(click("efis_control", 3));
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"adfvor", 1}, {"rose", 1}}));
    EXPECT_EQ(only(s.ops(), "trigger_key_event"),
              json::array(
                  {{{"op", "trigger_key_event"}, {"gauge", "map_mode_selector"}, {"event", "0x10173"}, {"param", 0}}}))
        << "only the selector's own move into GPS sends an event";
}

// Without publishers the HSI's bindings read 0, so it shows arc mode with the 0x3b bearing;
// loading the publishers later moves those bindings onto them, with no frame in between.
TEST(HsiBinding, LoadedWithoutItsPublishersTheHsiReadsZeroAndFollowsThemWhenTheyCome) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["hsi"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x16c":1,"0x3b":60,"0x27":300}})");
    s.ok(R"({"cmd":"frame","n":2})");
    json e = s.ok(R"({"cmd":"eval","gauge":"hsi"})")["elements"];
    EXPECT_EQ(shown_of(e, MODE_GROUP),
              (std::vector<std::size_t>{ARC_CARD, ARC_HEADING, ARC_COURSE, ARC_DEVIATION, ARC_HEADING_LINE, ARROW,
                                        ARC_HDG, ARC_MAG, ARC_BEARING}));
    EXPECT_EQ(e[ARC_BEARING]["rot"], 60);
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());  // its writes published nothing

    s.ok(R"({"cmd":"load","gauges":["map_mode_selector","efis_control"]})");  // published after the HSI bound
    s.ok(click("map_mode_selector", ROSE_AREA));
    s.ok(click("efis_control", 3));
    e = s.ok(R"({"cmd":"eval","gauge":"hsi"})")["elements"];
    EXPECT_FALSE(e[ROSE_CARD]["hidden"]);
    EXPECT_EQ(e[ROSE_BEARING]["rot"], 300);
}

// Killing the selector sends the HSI back to arc mode while "adfvor" still counts; after the
// display panel's kill as well, the bearing falls back to 0x3b.
TEST_F(Hsi, APublisherKilledWhileTheHsiRunsLeavesItReadingZero) {
    set(R"({"0x3b":60,"0x27":300})");
    s.ok(click("map_mode_selector", ROSE_AREA));
    s.ok(click("efis_control", 3));
    EXPECT_EQ(hsi()[ROSE_BEARING]["rot"], 300);
    s.ok(R"({"cmd":"service","gauge":"map_mode_selector","id":12})");
    json e = hsi();
    EXPECT_TRUE(e[ROSE_CARD]["hidden"]);
    EXPECT_FALSE(e[ARC_CARD]["hidden"]);
    EXPECT_EQ(e[ARC_BEARING]["rot"], 300);  // the switch of the display control panel still counts
    s.ok(R"({"cmd":"service","gauge":"efis_control","id":12})");
    s.ok(R"({"cmd":"frame","n":2})");
    e = hsi();
    EXPECT_EQ(e[ARC_BEARING]["rot"], 60);
    s.ok(click("map_mode_selector", ROSE_AREA));  // the withdrawn knob no longer reaches the HSI
    EXPECT_TRUE(hsi()[ROSE_CARD]["hidden"]);
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

// A pointer turns by target minus heading, with 360 added to a result such as -340 or -1 but not
// to -0.5: 350 to 10 gives 20, 10 to 9 gives 359, 10 to 9.5 gives -0.5; the cards turn by the
// heading itself.
TEST_F(Hsi, PointersTurnByTheirAngleRelativeToTheHeadingSubtractingAtMostOnce) {
    const struct {
        double heading, target, relative;
    } cases[] = {{350, 10, 20}, {10, 10, 0}, {10, 9, 359}, {10, 9.5, -0.5}, {0, 359.5, 359.5}, {90, 0, 270}};
    for (const auto& c : cases) {
        const std::string h = json(c.heading).dump(), t = json(c.target).dump();
        set(R"({"0x51":)" + h + R"(,"0x356":)" + t + R"(,"0x6b":)" + t + R"(,"0x158":)" + t + "}");
        // Arc mode then rose mode, so each mode's pointers are checked against the same values.
        s.ok(click("map_mode_selector", ARC_AREA));
        json e = hsi();
        for (const std::size_t i : {ARC_COURSE, ARC_DEVIATION, ARC_HEADING_LINE, ARROW})
            EXPECT_EQ(e[i]["rot"], c.relative) << c.heading << " " << c.target << " element " << i;
        EXPECT_EQ(e[ARC_CARD]["rot"], c.heading);
        s.ok(click("map_mode_selector", ROSE_AREA));
        e = hsi();
        for (const std::size_t i : {ROSE_COURSE, ROSE_DEVIATION, ROSE_HEADING_MARK})
            EXPECT_EQ(e[i]["rot"], c.relative) << c.heading << " " << c.target << " element " << i;
        EXPECT_EQ(e[ROSE_CARD]["rot"], c.heading);
    }
    set(R"({"0x28":-127})");
    const json e = hsi();
    EXPECT_EQ(e[ARC_DEVIATION]["x"], -127);
    EXPECT_EQ(e[ROSE_DEVIATION]["x"], -127);
    for (const std::size_t i : {ARC_CARD, ROSE_CARD, ARROW, ARC_BEARING}) {
        EXPECT_EQ(e[i]["x"], 0);
        EXPECT_EQ(e[i]["y"], 0);
        EXPECT_TRUE(e[i]["bright"]);
    }
}

// A NAV frequency is "1" followed by BCD digits 3 and 2, a point, then digits 1 and 0, each digit
// written in decimal even above nine: 0x1a0b gives 1, 1, 10, '.', 0, 11, that is 1110.011, shown
// with two decimals as 1110.01.
TEST_F(Hsi, NavFrequenciesAreBuiltFromTheirDigitsEvenAboveNine) {
    s.ok(click("map_mode_selector", ROSE_AREA));
    const struct {
        const char* bcd;
        const char* text;
        bool ils;  // else "CRS"
    } cases[] = {
        {"0x1195", "111.95", true},  // single precision keeps 111.95 below 111.95
        {"0x1200", "112.00", false},    {"0x0800", "108.00", true},
        {"0xffff", "11515.15", false},   // "11515.1515": every digit 15
        {"0x1a0b", "1110.01", false},    // "1110.011"
        {"0x12341130", "111.30", true},  // only digits 3 to 0 count
    };
    for (const auto& c : cases) {
        set(std::string(R"({"0x18":")") + c.bcd + R"(","0x1b":")" + c.bcd + R"("})");
        const json e = hsi();
        EXPECT_EQ(e[NAV1_FREQUENCY]["text"], c.text) << c.bcd;
        EXPECT_EQ(e[NAV2_FREQUENCY]["text"], c.text) << c.bcd;
        EXPECT_EQ(e[ILS]["hidden"], !c.ils) << c.bcd;
        EXPECT_EQ(e[CRS]["hidden"], c.ils) << c.bcd;
        // The value is 13 on all four of these, whatever the frequency.
        for (const std::size_t i : {NAV1_FREQUENCY, ILS, CRS, NAV2_FREQUENCY}) EXPECT_EQ(e[i]["value"], 13) << c.bcd;
        EXPECT_EQ(e[ILS]["text"].get<std::string>().substr(0, 3), "ILS");
        EXPECT_EQ(e[CRS]["text"].get<std::string>().substr(0, 3), "CRS");
    }
}

// The ADF frequency puts the extension token's digit 2 in front of the ADF token's digits and its
// digit 0 after the point: 0x234 with 0x105 gives 1, 234, '.', 5, that is 1234.5; all zeros give
// 0.0, so the result is a number rather than text joined together.
TEST_F(Hsi, AdfFrequencyTakesTheExtensionDigitsAndDigitsAboveNine) {
    s.ok(click("map_mode_selector", ROSE_AREA));
    s.ok(click("efis_control", 3));
    const struct {
        const char* adf;
        const char* extension;
        const char* text;
    } cases[] = {
        {"0x234", "0x105", "1234.5"},
        {"0xfff", "0xf0f", "15151515.0"},  // "15151515.15": eleven characters
        {"0xa09", "0xb0c", "111009.1"},    // "111009.12"
        {"0xffffffff", "0xffffffff", "15151515.0"},
        {"0x0", "0x0", "0.0"},
    };
    for (const auto& c : cases) {
        set(std::string(R"({"0x10":")") + c.adf + R"(","0x12":")" + c.extension + R"("})");
        const json e = hsi();
        EXPECT_EQ(e[ADF_FREQUENCY]["text"], c.text) << c.adf;
        EXPECT_EQ(e[ADF_FREQUENCY]["value"], 13) << c.adf;
        EXPECT_FALSE(e[ADF_FREQUENCY]["hidden"]) << c.adf;
    }
}

// Each readout formats its token narrowed to single precision: 359.6 rounds to "360", -12.6 to
// "-13" and 0.05 to "0.1"; the element value is the narrowed number, hence the F suffixes.
TEST_F(Hsi, ReadoutsFormatTheirSingleNarrowedValues) {
    const struct {
        const char* tokens;
        std::size_t element;
        const char* text;
        double value;
    } cases[] = {
        {R"({"0x51":5.4})", ARC_HEADING, "005", 5.4F},
        {R"({"0x51":359.6})", ARC_HEADING, "360", 359.6F},
        {R"({"0x157":7})", FIRST_FIGURE, "007 /", 7},
        {R"({"0x158":123.4})", DIRECTION_FIGURE, "123", 123.4F},
        {R"({"0x356":9})", COURSE, "CRS  009", 9},
        {R"({"0x155":-12.6})", OAT, "OAT -13 C", -12.6F},
        {R"({"0x1f":12.34})", NAV1_DISTANCE, "12.3 Nm", 12.34F},
        {R"({"0x23":0.05})", NAV2_DISTANCE, "0.1 Nm", 0.05F},
    };
    for (const auto& c : cases) {
        set(c.tokens);
        const json e = hsi()[c.element];
        EXPECT_EQ(e["text"], c.text) << c.tokens;
        EXPECT_EQ(e["value"], c.value) << c.tokens;
        EXPECT_TRUE(e["bright"]) << c.tokens;
    }
}

// A radio's distance shows only when its token, 0x31 or 0x3a, is above 256, so 256 hides it and
// 256.5 shows it; the NAV label needs 0x350 to be exactly 0 and GPS exactly 1, so 0.5 shows
// neither.
TEST_F(Hsi, DistancesNeedReceptionAboveTwoHundredFiftySixAndTheSourceLabelAnExactFlag) {
    s.ok(click("map_mode_selector", ROSE_AREA));
    const struct {
        const char* tokens;
        bool nav1, nav2, nav, gps;
    } cases[] = {
        {R"({"0x31":256,"0x3a":256,"0x350":0})", false, false, true, false},
        {R"({"0x31":256.5,"0x3a":300,"0x350":1})", true, true, false, true},
        {R"({"0x31":0,"0x3a":257,"0x350":0.5})", false, true, false, false},
    };
    for (const auto& c : cases) {
        set(c.tokens);
        const json e = hsi();
        EXPECT_EQ(!e[NAV1_DISTANCE]["hidden"].get<bool>(), c.nav1) << c.tokens;
        EXPECT_EQ(!e[NAV2_DISTANCE]["hidden"].get<bool>(), c.nav2) << c.tokens;
        EXPECT_EQ(!e[NAV]["hidden"].get<bool>(), c.nav) << c.tokens;
        EXPECT_EQ(!e[GPS]["hidden"].get<bool>(), c.gps) << c.tokens;
    }
    s.ok(click("efis_control", 3));  // ADF: the radio 2 distance goes with its block
    EXPECT_TRUE(hsi()[NAV2_DISTANCE]["hidden"]);
    // In arc mode the whole bottom block and both distances are hidden.
    s.ok(click("map_mode_selector", ARC_AREA));
    const json e = hsi();
    for (const std::size_t i :
         {NAV1_DISTANCE, NAV1_FREQUENCY, ILS, CRS, VOR2, NAV2_FREQUENCY, NAV2_DISTANCE, ADF, ADF_FREQUENCY})
        EXPECT_TRUE(e[i]["hidden"]) << i;
}

// Only an exact 0 shows the mask, "0.0" included; 1, -1 and 0.5 hide it.
TEST_F(Hsi, BatteryMaskCoversTheDisplayOnlyWhileTheMasterIsExactlyZero) {
    const struct {
        const char* value;
        bool shown;
    } cases[] = {{"0", true}, {"1", false}, {"-1", false}, {"0.5", false}, {"0.0", true}};
    for (const auto& c : cases) {
        set(std::string(R"({"0x16c":)") + c.value + "}");
        const json mask = hsi()[BATTERY_MASK];
        EXPECT_EQ(mask["hidden"], !c.shown) << c.value;
        EXPECT_FALSE(mask["bright"]);
        EXPECT_EQ(mask["value"], 0);
    }
}

// The update call looks up eleven tokens in a fixed order; the HSI has no mouse areas, so a click
// near its middle hits nothing.
TEST_F(Hsi, UpdateLooksUpItsModuleVariablesInOrderAndNothingIsClickable) {
    s.ok(R"({"cmd":"service","gauge":"hsi","id":6})");
    json tokens = json::array();
    for (const auto& op : s.ops()) tokens.push_back(op["token"]);
    EXPECT_EQ(tokens,
              json::parse(R"(["0x6b","0x51","0x356","0x158","0x31","0x3a","0x3b","0x27","0x12","0x350","0x16c"])"));
    const json info = s.ok(R"({"cmd":"info","gauge":"hsi"})");
    EXPECT_EQ(info["areas"], json::array());
    EXPECT_EQ(info["size"], json::array({210, 230}));
    // 34 elements, the chain that the hsi::element numbers index.
    EXPECT_EQ(info["elements"].size(), 34U);
    EXPECT_EQ(info["elements"][ARC_DEVIATION]["x_scale"], -0.31496062992126);
    EXPECT_EQ(info["elements"][ROSE_DEVIATION]["x_scale"], -0.236220472440945);
    EXPECT_EQ(info["elements"][ARC_DEVIATION]["ref"], json::array({105, 189}));
    EXPECT_EQ(info["elements"][ROSE_CARD]["ref"], json::array({104, 125}));
    EXPECT_EQ(info["elements"][ROSE_BEARING]["ref"], json::array({105, 127}));
    EXPECT_EQ(info["elements"][ARROW]["ref"], json::array({23, 33}));
    EXPECT_EQ(s.ok(R"({"cmd":"click","gauge":"hsi","x":105,"y":120})")["area"], nullptr);
}

}  // namespace
