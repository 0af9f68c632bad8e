// The transponder and the radio tuning panel, driven through the host: the
// digit texts built from BCD tokens (digits above 9 included), what the panels'
// own switches show and hide, the selected radio, and the events, cues and
// cursors of every area.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// Compared with each area's "flags" string from the info reply, and at the transfer test it
// decides how many event and cue pairs a held press should yield.
constexpr const char* REPEAT = "0x20200000";  // left single, repeating while held
// Flags string of the areas that act once per press, such as the transponder switch, the select
// buttons and the transfer key.
constexpr const char* SINGLE = "0x20000000";

// Element texts are a label followed by more characters (the tests expect the label's length plus
// 200), so cutting at the first space leaves the label; a text with no space comes back whole,
// since find then returns npos.
std::string label_of(const json& e) {
    const std::string text = e["text"];
    return text.substr(0, text.find(' '));
}

// ---- Transponder -------------------------------------------------------------------

constexpr std::size_t CODE = 1, TRANSP = 2, SWITCH = 3;
// Areas are numbered from 1: click takes this number, while the info reply's "areas" array is
// indexed by it minus one.
constexpr int SWITCH_AREA = 5;

// Each test gets a fresh Scenario; SetUp loads the gauge, runs one frame so it has drawn once,
// then drains the queued operations so each test sees only what it causes itself.
struct Transponder : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["transponder"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    // Returns only the "elements" array, indexed by CODE, TRANSP and SWITCH; element 0 is the
    // static one listed first by the layout test.
    json eval() { return s.ok(R"({"cmd":"eval","gauge":"transponder"})")["elements"]; }
    // Splices the BCD string into the set command as the value of token 0x26, so it must not hold
    // characters that break the JSON.
    void code(const std::string& bcd) { s.ok(R"({"cmd":"set","tokens":{"0x26":")" + bcd + R"("}})"); }
};

// The code is set before the first eval, yet the window stays hidden because the switch starts
// off, while the label above it shows regardless.
TEST_F(Transponder, StartsSwitchedOffWithTheWindowEmptyAndTheLabelShown) {
    code("0x1200");
    const json e = eval();
    EXPECT_TRUE(e[CODE]["hidden"]);
    EXPECT_TRUE(e[CODE]["bright"]);
    EXPECT_EQ(e[SWITCH]["value"], 0);  // 0x1100, upright
    EXPECT_EQ(e[SWITCH]["flags"], "0x83");
    EXPECT_FALSE(e[TRANSP]["hidden"]);
    EXPECT_EQ(label_of(e[TRANSP]), "TRANSP");
    // "TRANSP" is 6 characters and the text carries 200 more after it.
    EXPECT_EQ(e[TRANSP]["text"].get<std::string>().size(), 6U + 200U);
    EXPECT_EQ(anonymous(s.ops()), json::array());  // no module variables, nothing sent
}

// The switch goes on, off, on: each click queues one switch cue and no event, and the code text
// stays "7700" even while the window is hidden.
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

// Each of the low four hex digits prints as its decimal value, and leading zeros go: "0xf0f0"
// gives 15, 0, 15, 0, that is "150150", and "0x0700" gives "700".
TEST_F(Transponder, CodeIsBuiltFromItsDigitsAndPassesThroughANumber) {
    s.ok(click("transponder", SWITCH_AREA));
    const struct {
        const char* bcd;
        const char* text;
    } cases[] = {
        {"0x1200", "1200"},         {"0x0700", "700"}, {"0x0", "0"},
        {"0x7777", "7777"},         {"0x0007", "7"},   {"0x1a00", "11000"},  // "11000": digit 10 prints two characters
        {"0xffff", "15151515"},                                              // every digit 15: eight characters
        {"0xabcdffff", "15151515"},                                          // only digits 3 to 0 count
        {"0xf0f0", "150150"},
    };
    for (const auto& c : cases) {
        code(c.bcd);
        const json e = eval();
        EXPECT_EQ(e[CODE]["text"], c.text) << c.bcd;
        // The element value stays 13 for every code, whatever the digits.
        EXPECT_EQ(e[CODE]["value"], 13) << c.bcd;
        EXPECT_FALSE(e[CODE]["hidden"]) << c.bcd;
    }
}

// The up keys (areas 1 to 4) and down keys (6 to 9) send the same events with the switch off or
// on, and never move the switch.
TEST_F(Transponder, KnobHalvesRepeatTheirEventsWhetherOnOrOff) {
    const struct {
        int area;
        const char* cursor;
        const char* event;
    } cases[] = {
        {1, "up", "0x10073"},   {2, "up", "0x10074"}, {3, "up", "0x10075"}, {4, "up", "0x10076"},
        {6, "down", "0x10397"}, {7, "up", "0x10398"}, {8, "up", "0x10399"}, {9, "up", "0x1039a"},
    };
    // Nine areas: four up keys, the switch at area 5, then four down keys.
    const json areas = s.ok(R"({"cmd":"info","gauge":"transponder"})")["areas"];
    ASSERT_EQ(areas.size(), 9U);
    for (const bool on : {false, true}) {
        // The switch is clicked once, before the second pass only; it stays on for every case of
        // that pass.
        if (on) s.ok(click("transponder", SWITCH_AREA));
        // Drains the switch cue so it is not counted against the first key.
        s.ops();
        for (const auto& c : cases) {
            SCOPED_TRACE("area " + std::to_string(c.area));
            const json& a = areas[static_cast<std::size_t>(c.area - 1)];
            EXPECT_EQ(a["cursor"], c.cursor);
            EXPECT_EQ(a["flags"], REPEAT);
            s.ok(click("transponder", c.area, 2));  // held through two repeats
            json expected = json::array();
            // Three pairs: the first press plus the two repeats.
            for (int i = 0; i < 3; ++i) {
                expected.push_back(event(c.event));
                expected.push_back(CLICK_CUE);
            }
            EXPECT_EQ(anonymous(s.ops()), expected);
            EXPECT_EQ(eval()[SWITCH]["value"], on ? 1 : 0);
        }
    }
}

// Clicking a digit key while off does not reveal the window; switching on then shows the code that
// was set while off.
TEST_F(Transponder, CodeSetWhileOffShowsOnceSwitchedOn) {
    s.ok(click("transponder", 1));
    code("0x2000");
    EXPECT_TRUE(eval()[CODE]["hidden"]);
    s.ok(click("transponder", SWITCH_AREA));
    const json e = eval();
    EXPECT_FALSE(e[CODE]["hidden"]);
    EXPECT_EQ(e[CODE]["text"], "2000");
}

// No frame is run here: the info reply is complete right after load.
TEST(TransponderLayout, SwitchUnderItsAreaDigitKeysInColumnsUnderTheCode) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["transponder"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"transponder"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(info["header"]["default_width"], 100);
    // The element order matches the constants: 0 static, CODE and TRANSP strings, SWITCH the icon.
    EXPECT_EQ(kinds(info), json::array({"static", "string", "string", "icon"}));
    const json& e = info["elements"];
    EXPECT_EQ(e[CODE]["font"], "Quartz");
    EXPECT_EQ(e[CODE]["weight"], 200);
    EXPECT_EQ(e[CODE]["tokens"], json::array({"0x26", "0x0", "0x0"}));
    EXPECT_EQ(e[TRANSP]["font"], "Arial");
    EXPECT_EQ(e[SWITCH]["bitmap"], "0x1100");
    EXPECT_EQ(e[SWITCH]["images"], 2);
    for (const auto& el : e) EXPECT_EQ(el["flags"], "0x83");
    // The switch under its area, left of the code; "TRANSP" above the code.
    expect_image_under_area(s, "transponder", SWITCH, SWITCH_AREA);
    EXPECT_EQ(info["areas"][SWITCH_AREA - 1]["cursor"], "hand");
    EXPECT_EQ(info["areas"][SWITCH_AREA - 1]["flags"], SINGLE);
    const Box code = text_box(e[CODE]);
    EXPECT_LT(centre_x(area_box(info, SWITCH_AREA)), code.x);
    EXPECT_LT(text_box(e[TRANSP]).y, code.y);
    // Under the code, one column per digit from left to right: its up key,
    // then its down key below it.
    ASSERT_EQ(info["areas"].size(), 9U);
    // Area 5, between the two rows, is the switch, so the up keys are 1 to 4 and the down keys 6
    // to 9.
    const int up[] = {1, 2, 3, 4}, down[] = {6, 7, 8, 9};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("digit " + std::to_string(k));
        const Box u = area_box(info, up[k]), d = area_box(info, down[k]);
        // Each up key starts at least halfway down the code, and its down key at least halfway
        // down the up key.
        EXPECT_GE(u.y, code.y + code.h / 2);
        EXPECT_GE(d.y, u.y + u.h / 2);
        // Two spans overlap exactly when each starts before the other ends, which puts both keys
        // in one column.
        EXPECT_TRUE(u.x < d.x + d.w && d.x < u.x + u.w) << "not one column";
        if (k > 0) {
            // Columns run left to right in digit order.
            EXPECT_GT(u.x, area_box(info, up[k - 1]).x);
        }
    }
    expect_areas_inside_and_apart(info);
}

// ---- Radio tuning panel ------------------------------------------------------------

constexpr int TRANSFER_AREA = 6, VOR1_AREA = 15, ADF_KEY_AREA = 16, POWER_AREA = 17;
// ADF's active window, as listed in RADIOS.
constexpr std::size_t ADF_FREQUENCY = 14;

// The radios in group order: select area, indicator bar, active and standby
// elements (0: none) with their tokens.
struct Radio {
    const char* name;
    int area;
    // bar equals the select area for each radio; standby is 0 for ADF, which has no standby
    // window.
    std::size_t bar, active, standby;
    const char* active_token;
    // nullptr for ADF; every use checks standby first, so it is never read.
    const char* standby_token;
};
// Order matches select areas 1 to 5; with it, RADIOS[i] is the radio selected by area i + 1.
constexpr Radio RADIOS[] = {
    {"NAV 1", 1, 1, 6, 7, "0x18", "0x368"},   {"NAV 2", 2, 2, 8, 9, "0x1b", "0x369"},
    {"COM 1", 3, 3, 10, 11, "0x17", "0x269"}, {"COM 2", 4, 4, 12, 13, "0x366", "0x367"},
    {"ADF", 5, 5, 14, 0, "0x10", nullptr},
};

// Same setup as Transponder: after SetUp's frame, NAV 1 is selected and the panel is off.
struct RadioPanel : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["radio_panel"]})");
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json eval() { return s.ok(R"({"cmd":"eval","gauge":"radio_panel"})")["elements"]; }
    // Takes the raw JSON object of tokens, so callers build its text themselves.
    void set(const std::string& tokens) { s.ok(R"({"cmd":"set","tokens":)" + tokens + "}"); }
    // repeat counts the repeats while held, so 0 is a single press and n acts n + 1 times on a
    // repeating area.
    void press(int area, int repeat = 0) { s.ok(click("radio_panel", area, repeat)); }
    // The elements among bars and frequencies (1 to 14) that show.
    std::vector<std::size_t> shown() {
        const json e = eval();
        std::vector<std::size_t> out;
        for (std::size_t i = 1; i <= 14; ++i)
            if (!e[i]["hidden"].get<bool>()) out.push_back(i);
        return out;
    }
};

// Sorted because shown() lists indices in ascending order; ADF yields {5, 14}.
std::vector<std::size_t> elements_of(const Radio& r) {
    std::vector<std::size_t> out{r.bar, r.active};
    if (r.standby != 0) out.push_back(r.standby);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(RadioPanel, StartsOffWithNav1SelectedAndTurningItOnShowsNav1) {
    EXPECT_EQ(shown(), std::vector<std::size_t>{});
    const json e = eval();
    // The labels do not follow the radio order: COM 2 comes before COM 1, and ADF sits between
    // NAV2 and COM2.
    const std::pair<std::size_t, const char*> labels[] = {{15, "NAV1"}, {16, "NAV2"},   {17, "ADF"},
                                                          {18, "COM2"}, {19, "COM1"},   {20, "VOR1"},
                                                          {21, "ADF"},  {22, "ACTIVE"}, {23, "STANDBY"}};
    for (const auto& [i, label] : labels) {
        EXPECT_FALSE(e[i]["hidden"]) << i;
        EXPECT_EQ(label_of(e[i]), label) << i;
        EXPECT_EQ(e[i]["text"].get<std::string>().size(), std::string(label).size() + 200) << i;
    }
    // Every bar and window is bright even while hidden.
    for (std::size_t i = 1; i <= 14; ++i) EXPECT_TRUE(e[i]["bright"]) << i;
    press(POWER_AREA);
    EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE}));
    // On with NAV 1 selected: its bar 1 and its windows 6 and 7.
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 6, 7}));
    s.ok(R"({"cmd":"frame","n":2})");  // later draws keep the selection and the switch
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 6, 7}));
    press(POWER_AREA);
    EXPECT_EQ(shown(), std::vector<std::size_t>{});
}

TEST_F(RadioPanel, PowerKnobTogglesOnEveryRepeatWithItsCue) {
    press(POWER_AREA, 2);  // pressed and held through two repeats: on, off, on
    EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE, SWITCH_CUE, SWITCH_CUE}));
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 6, 7}));
    // One repeat toggles twice, on to off to on, so the same elements show.
    press(POWER_AREA, 1);
    EXPECT_EQ(shown(), (std::vector<std::size_t>{1, 6, 7}));  // off, on
    press(POWER_AREA);
    EXPECT_EQ(shown(), std::vector<std::size_t>{});
}

// Selecting a radio only ever sends a click cue; pressing its button again keeps it selected.
TEST_F(RadioPanel, SelectButtonsFormARadioGroupOnOrOff) {
    for (const bool on : {false, true}) {
        if (on) press(POWER_AREA);
        s.ops();
        for (const int again : {0, 1}) {  // the second press finds its radio selected already
            for (const auto& r : RADIOS) {
                SCOPED_TRACE(std::string(r.name) + (on ? " on" : " off") + (again ? " again" : ""));
                press(r.area);
                if (again) press(r.area);
                EXPECT_EQ(anonymous(s.ops()), again ? json::array({CLICK_CUE, CLICK_CUE}) : json::array({CLICK_CUE}));
                // Off, nothing shows, yet the selection still moves, as the end of this test
                // shows.
                EXPECT_EQ(shown(), on ? elements_of(r) : std::vector<std::size_t>{});
            }
        }
    }
    // The last radio selected in the loop was ADF; power goes off here.
    press(POWER_AREA);  // off: ADF selected, nothing shows
    press(1);
    EXPECT_EQ(shown(), std::vector<std::size_t>{});
    press(POWER_AREA);  // the selection made while off shows once on
    EXPECT_EQ(shown(), elements_of(RADIOS[0]));
}

// A "1" is prefixed, zeros are kept ("0x0" gives "100.00"), and two characters follow the point:
// "0x1a0b" gives 1, 10, point, 0, 11, that is "1110.011", cut to "1110.01".
TEST_F(RadioPanel, NavAndComFrequenciesAreBuiltFromTheirDigitsEvenAboveNine) {
    press(POWER_AREA);
    const struct {
        const char* bcd;
        const char* text;
    } cases[] = {
        {"0x1805", "118.05"},     {"0x1234", "112.34"},   {"0x0", "100.00"},
        {"0x0810", "108.10"},     {"0xffff", "11515.15"},  // "11515.1515": every digit 15, ten characters
        {"0x1a0b", "1110.01"},                             // "1110.011": digits 10 and 11 print two characters each
        {"0xabcd1200", "112.00"},                          // only digits 3 to 0 count
    };
    for (const auto& r : RADIOS) {
        // ADF has no standby token and is tested apart.
        if (r.standby == 0) continue;
        press(r.area);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(r.name) + " " + c.bcd);
            set(std::string(R"({")") + r.active_token + R"(":")" + c.bcd + R"(",")" + r.standby_token +
                R"(":"0x3650"})");
            const json e = eval();
            EXPECT_EQ(e[r.active]["text"], c.text);
            EXPECT_EQ(e[r.standby]["text"], "136.50");
            EXPECT_EQ(e[r.active]["value"], 13);
            EXPECT_EQ(e[r.standby]["value"], 13);
        }
    }
}

// From the first two cases, the extension's top digit goes before the ADF digits and its last
// digit after the point, and a zero extension adds only ".0".
TEST_F(RadioPanel, AdfFrequencyTakesTheExtensionDigitsAndLeavesTheRightWindowEmpty) {
    press(POWER_AREA);
    press(5);
    const struct {
        const char* adf;
        const char* extension;
        const char* text;
    } cases[] = {
        {"0x234", "0x105", "1234.5"},
        {"0x350", "0x0", "350.0"},
        {"0xfff", "0xf0f", "15151515.0"},  // "15151515.15": eleven characters
        {"0xa09", "0xb0c", "111009.1"},    // "111009.12"
        {"0xffffffff", "0xffffffff", "15151515.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adf);
        set(std::string(R"({"0x10":")") + c.adf + R"(","0x12":")" + c.extension + R"("})");
        s.ok(R"({"cmd":"frame"})");  // the extension is a module variable, read at the update
        const json e = eval();
        EXPECT_EQ(e[ADF_FREQUENCY]["text"], c.text);
        EXPECT_EQ(e[ADF_FREQUENCY]["value"], 13);
    }
    // ADF selected: its bar 5 and its one window 14.
    EXPECT_EQ(shown(), (std::vector<std::size_t>{5, 14}));
}

TEST_F(RadioPanel, TransferAndTuningActOnTheSelectedRadioOnOrOff) {
    // Events by area (6 to 14) and radio (NAV 1, NAV 2, COM 1, COM 2, ADF); "" sends nothing.
    const struct {
        int area;
        const char* cursor;
        const char* flags;
        const char* events[5];
    } cases[] = {
        {6, "hand", SINGLE, {"0x10390", "0x10394", "0x10344", "0x1038c", ""}},
        {7, "up", REPEAT, {"0x10069", "0x1006d", "0x10065", "0x10385", "0x10071"}},
        {8, "down", REPEAT, {"0x10068", "0x1006c", "0x10064", "0x10384", "0x10083"}},
        {9, "up", REPEAT, {"0x1006b", "0x1006f", "0x10067", "0x10388", "0x10072"}},
        {10, "down", REPEAT, {"0x1006a", "0x1006e", "0x10066", "0x10386", "0x10084"}},
        {11, "up", REPEAT, {"", "", "", "", "0x10070"}},
        {12, "down", REPEAT, {"", "", "", "", "0x10082"}},
        {13, "up", REPEAT, {"", "", "", "", "0x1039e"}},
        {14, "up", REPEAT, {"", "", "", "", "0x1039d"}},
    };
    // Expected boxes of areas 6 to 14, indexed by area minus TRANSFER_AREA.
    const json boxes = json::parse(
        "[[56,11,17,12],[105,37,10,16],[105,54,8,14],[114,37,10,13],[115,53,9,15],"
        "[94,37,10,15],[94,53,10,15],[124,37,11,14],[125,53,10,15]]");
    const json areas = s.ok(R"({"cmd":"info","gauge":"radio_panel"})")["areas"];
    for (const bool on : {false, true}) {
        if (on) press(POWER_AREA);
        // The events follow the selected radio, not the power state, so every radio is tried both
        // off and on.
        for (std::size_t radio = 0; radio < 5; ++radio) {
            press(RADIOS[radio].area);
            s.ops();
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(RADIOS[radio].name) + " area " + std::to_string(c.area) +
                             (on ? " on" : " off"));
                const json& a = areas[static_cast<std::size_t>(c.area - 1)];
                EXPECT_EQ(a["cursor"], c.cursor);
                EXPECT_EQ(a["flags"], c.flags);
                EXPECT_EQ(a["box"], boxes[static_cast<std::size_t>(c.area - TRANSFER_AREA)]);
                press(c.area, 1);  // held through one repeat: a repeating area acts twice
                json expected = json::array();
                // A repeating area held through one repeat acts twice, a single area once; an
                // empty event string means only the cue.
                for (int i = 0; i < (std::string(c.flags) == REPEAT ? 2 : 1); ++i) {
                    if (*c.events[radio] != '\0') expected.push_back(event(c.events[radio]));
                    expected.push_back(CLICK_CUE);
                }
                EXPECT_EQ(anonymous(s.ops()), expected);
            }
        }
    }
}

// With no frame run, no radio is selected yet, so areas 6 to 14 give only the click cue.
TEST(RadioPanelBeforeFirstDraw, NoRadioIsSelectedSoTransferAndTuningSendNothing) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["radio_panel"]})");
    s.ops();
    for (int area = TRANSFER_AREA; area <= 14; ++area) {
        s.ok(click("radio_panel", area));
        EXPECT_EQ(anonymous(s.ops()), json::array({CLICK_CUE})) << area;
    }
}

TEST_F(RadioPanel, SideKeysSendOnlyWhileThePanelIsOn) {
    const struct {
        int area;
        const char* event;
    } keys[] = {{VOR1_AREA, "0x10132"}, {ADF_KEY_AREA, "0x10136"}};
    // Off, on, then off again, to show the keys stop sending once power goes back off.
    for (const bool on : {false, true, false}) {
        // After the fixture's frame NAV 1 is selected, so something shows exactly when the panel
        // is on; power is pressed only when that differs from the wanted state.
        if (on != !shown().empty()) press(POWER_AREA);
        s.ops();
        for (const auto& k : keys) {
            press(k.area);
            EXPECT_EQ(anonymous(s.ops()), on ? json::array({event(k.event), CLICK_CUE}) : json::array({CLICK_CUE}))
                << k.area << (on ? " on" : " off");
        }
    }
}

// Both tokens are checked for exactly 1.0: 0.999 and 2.0 send nothing.
TEST_F(RadioPanel, WhileOffEveryUpdateSwitchesOffTheFlagsThatReadExactlyOne) {
    const struct {
        double first, second;  // tokens 0x1a and 0x15
        std::vector<const char*> events;
    } cases[] = {
        {1.0, 1.0, {"0x10128", "0x1012c"}},
        {1.0, 0.0, {"0x10128"}},
        {0.0, 1.0, {"0x1012c"}},
        {0.999, 2.0, {}},
        {0.0, 0.0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        // json(...).dump() writes the doubles as JSON numbers.
        s.ok(R"({"cmd":"set","tokens":{"0x1a":)" + json(c.first).dump() + R"(,"0x15":)" + json(c.second).dump() + "}}");
        s.ops();
        s.ok(R"({"cmd":"frame","n":3})");  // on every update, for as long as the flags read 1.0
        json expected = json::array();
        // Three frames, each sending every event of the case once, in the listed order.
        for (int i = 0; i < 3; ++i)
            for (const char* id : c.events) expected.push_back(event(id));
        // Only key events are compared, leaving out any other operation of the update.
        EXPECT_EQ(anonymous(only(s.ops(), "trigger_key_event")), expected);
    }
    // Both flags read 1 again; with power on the following frames send none of their events.
    s.ok(R"({"cmd":"set","tokens":{"0x1a":1,"0x15":1}})");
    s.ok(click("radio_panel", POWER_AREA));
    s.ops();
    s.ok(R"({"cmd":"frame","n":2})");  // on: the flags are left alone
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
}

TEST(RadioPanelLayout, WindowsUnderTheirHeadingsEachBarAboveItsLabelAndButton) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["radio_panel"]})");
    const json info = s.ok(R"({"cmd":"info","gauge":"radio_panel"})");
    EXPECT_EQ(info["header"]["name"], "VORTANE");
    EXPECT_EQ(info["header"]["default_width"], 100);
    const json& e = info["elements"];
    // 24 elements: 0, then bars 1 to 5, windows 6 to 14, and labels 15 to 23.
    ASSERT_EQ(e.size(), 24U);
    for (const auto& el : e) EXPECT_EQ(el["flags"], "0x83");
    // Element 22 is "ACTIVE" and 23 "STANDBY".
    const Box active_heading = text_box(e[22]), standby_heading = text_box(e[23]);
    // Each radio: its bar above its label above its select button; its active
    // window under "ACTIVE", its standby window under "STANDBY" to the right.
    const std::size_t labels[] = {15, 16, 19, 18, 17};  // NAV1, NAV2, COM1, COM2, ADF
    for (std::size_t k = 0; k < std::size(RADIOS); ++k) {
        const Radio& r = RADIOS[k];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e[r.bar]["bitmap"], "0x1100");
        EXPECT_EQ(e[r.bar]["images"], 2);
        const Box bar = image_box(s, "radio_panel", e[r.bar]), button = area_box(info, r.area);
        const Box label = text_box(e[labels[k]]);
        // Spans overlap when each starts before the other ends.
        EXPECT_TRUE(bar.x < button.x + button.w && button.x < bar.x + bar.w) << "bar not over its button";
        EXPECT_LE(bar.y + bar.h, label.y);
        EXPECT_LT(label.y, button.y);
        EXPECT_EQ(info["areas"][r.area - 1]["flags"], SINGLE);
        const Box active = text_box(e[r.active]);
        EXPECT_EQ(e[r.active]["tokens"][0], r.active_token);
        // Each active window starts within one unit of the "ACTIVE" heading.
        EXPECT_LE(std::abs(active.x - active_heading.x), 1);
        EXPECT_LT(active_heading.y, active.y);
        if (r.standby != 0) {
            const Box standby = text_box(e[r.standby]);
            EXPECT_EQ(e[r.standby]["tokens"][0], r.standby_token);
            EXPECT_EQ(active.y, standby.y);
            EXPECT_GE(standby.x, standby_heading.x);
            EXPECT_GT(standby.x, active.x);
            EXPECT_LT(standby_heading.y, standby.y);
        }
        // ADF's standby 0 is skipped.
        for (const std::size_t w : {r.active, r.standby}) {
            if (w == 0) continue;
            EXPECT_EQ(e[w]["font"], "Quartz") << w;
            EXPECT_EQ(e[w]["color"], "#fbfdb5") << w;
        }
    }
    // The transfer key between the active and the standby windows; "VOR1" and
    // "ADF" each on its key.
    const int transfer = centre_x(area_box(info, TRANSFER_AREA));
    EXPECT_GT(transfer, active_heading.x);
    EXPECT_LT(transfer, text_box(e[7]).x);
    expect_label_in_area(info, 20, VOR1_AREA);
    expect_label_in_area(info, 21, ADF_KEY_AREA);
    ASSERT_EQ(info["areas"].size(), 17U);
    for (const int a : {TRANSFER_AREA, VOR1_AREA, ADF_KEY_AREA, POWER_AREA})
        EXPECT_EQ(info["areas"][a - 1]["cursor"], "hand") << a;
    EXPECT_EQ(info["areas"][POWER_AREA - 1]["flags"], REPEAT);  // the knob turns while held
    // The outer and inner tuning arrows up share one column of pixels; the
    // first listed takes it.
    expect_areas_inside_and_apart(info, {{7, 9}});
    // The labels depend on no token: the first token of each is "0x0".
    for (std::size_t l = 15; l <= 23; ++l) EXPECT_EQ(e[l]["tokens"][0], "0x0") << l;
}

}  // namespace
