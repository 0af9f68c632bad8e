// The upper panel lights, the APU panel and the engine start panel, driven
// through the host: the bars and levers that follow the simulator, the APU
// selector's timed start and its "apu" variable, and the start buttons that
// need the APU at START.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// Each label of `gauge` shows its words (then 0 in the 200-wide field), lit,
// in `color`, and reads no simulator value.
void expect_labels(Scenario& s, const std::string& gauge,
                   const std::vector<std::pair<std::size_t, const char*>>& labels, const char* color = "#ffffff") {
    // The declared layout (info) and the evaluated state (eval) are fetched once each, then every
    // listed label is checked against both.
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}")["elements"];
    const json e = s.ok(R"({"cmd":"eval","gauge":")" + gauge + "\"}")["elements"];
    for (const auto& [i, words] : labels) {
        SCOPED_TRACE(gauge + " label " + words);
        EXPECT_EQ(info[i]["kind"], "string");
        EXPECT_EQ(info[i]["color"], color);
        // No simulator value: all three token slots are 0x0.
        EXPECT_EQ(info[i]["tokens"], json::array({"0x0", "0x0", "0x0"}));
        EXPECT_EQ(e[i]["text"], label_text(words));
        EXPECT_TRUE(e[i]["bright"]);
        EXPECT_EQ(e[i]["value"], 0.0);
    }
}

// Each of `xs` lies right of the one before it.
void expect_left_to_right(const std::vector<int>& xs) {
    // Strictly increasing; a list of zero or one entries passes.
    for (std::size_t k = 1; k < xs.size(); ++k) EXPECT_LT(xs[k - 1], xs[k]) << "position " << k;
}

// Values an "on" flag may hold, and whether each counts as on.
const struct {
    // Only exactly 1.0 counts as on; values a millionth either side, 2 and -1 are all off.
    double value;
    bool on;
} FLAG_VALUES[] = {{1.0, true}, {0.0, false}, {0.999999, false}, {1.000001, false}, {2.0, false}, {-1.0, false}};

// ---- Upper panel lights --------------------------------------------------------

constexpr char LIGHTS[] = "upper_panel_lights";

struct UpperPanelLights : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["upper_panel_lights"]})");
        EXPECT_EQ(s.ops(), json::array());  // nothing published or bound
    }
};

TEST_F(UpperPanelLights, EverySwitchLiesUnderItsAreaAndTheLabelsReadInsideThePanel) {
    const json info = s.ok(R"({"cmd":"info","gauge":"upper_panel_lights"})");
    EXPECT_EQ(info["size"], json::array({191, 82}));
    EXPECT_EQ(kinds(info),
              json::array({"static", "string", "string", "icon", "icon", "icon", "icon", "icon", "icon", "icon", "icon",
                           "icon", "icon", "icon", "string", "string", "string", "string", "string"}));
    // The upper row of switches, left to right, then the lower row.
    const std::size_t switch_under_area[] = {3, 10, 11, 12, 13, 4, 5, 6, 7, 8, 9};
    // Area n lies over element switch_under_area[n - 1]: areas 1 to 5 over the bars 3 and 10 to
    // 13, areas 6 to 11 over the levers 4 to 9.
    ASSERT_EQ(info["areas"].size(), std::size(switch_under_area));
    for (std::size_t n = 1; n <= std::size(switch_under_area); ++n) {
        expect_image_under_area(s, LIGHTS, switch_under_area[n - 1], static_cast<int>(n));
        EXPECT_EQ(info["areas"][n - 1]["flags"], "0x20000000");
    }
    // The labels, each starting inside the panel, in one white.
    const json e = s.ok(R"({"cmd":"eval","gauge":"upper_panel_lights"})")["elements"];
    const struct {
        std::size_t i;
        const char* words;
    } labels[] = {{1, "TAXI  BCN    STB"},
                  {2, "LANDING               PNL"},
                  {14, "REC"},
                  {15, "WING"},
                  {16, "LOGO"},
                  {17, "NAV"},
                  {18, "PITOT"}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.words);
        const Box b = text_box(info["elements"][l.i]);
        // Each label's text box starts inside the 191 by 82 panel and ends above its bottom edge.
        EXPECT_TRUE(b.x >= 0 && b.x < 191 && b.y >= 0 && b.y + b.h <= 82);
        EXPECT_EQ(info["elements"][l.i]["color"], "#ffffff");
        EXPECT_EQ(e[l.i]["text"], label_text(l.words));
        EXPECT_TRUE(e[l.i]["bright"]);
    }
}

TEST_F(UpperPanelLights, UpdateLooksUpTheFiveFlagsInOrderAndTheFirstDrawDoesNothing) {
    // Two frames with nothing set: the only operations are ten lookups, the same five tokens in
    // the same order per frame.
    s.ok(R"({"cmd":"frame","n":2})");
    json expected = json::array();
    for (int frame = 0; frame < 2; ++frame)
        for (const char* token : {"0xd", "0x26b", "0x26c", "0x26d", "0x26e"})
            expected.push_back({{"op", "lookup_var"}, {"token", token}});
    EXPECT_EQ(anonymous(s.ops()), expected);
}

TEST_F(UpperPanelLights, EachBarShowsOnlyWhileItsFlagIsExactlyOne) {
    const struct {
        const char* token;
        std::size_t element;
    } bars[] = {{"0xd", 3}, {"0x26b", 10}, {"0x26c", 11}, {"0x26d", 12}, {"0x26e", 13}};
    for (const auto& bar : bars) {
        for (const auto& v : FLAG_VALUES) {
            SCOPED_TRACE(std::string(bar.token) + " = " + std::to_string(v.value));
            s.ok(set_token(bar.token, v.value));
            s.ok(R"({"cmd":"frame"})");
            const json e = s.ok(R"({"cmd":"eval","gauge":"upper_panel_lights"})")["elements"];
            // Only exactly 1 shows the bar; it keeps image 0 and stays lit.
            EXPECT_EQ(e[bar.element]["hidden"], !v.on);
            EXPECT_TRUE(e[bar.element]["bright"]);
            EXPECT_EQ(e[bar.element]["value"], 0.0);  // always the one bar image
            // The other bars stay hidden because their tokens are still 0.
            for (const auto& other : bars)            // the other bars do not follow this flag
                if (other.element != bar.element) {
                    EXPECT_TRUE(e[other.element]["hidden"]) << other.token;
                }
        }
        // Puts the token back to 0 so the next bar's check that the others are hidden holds.
        s.ok(set_token(bar.token, 0));
    }
}

TEST_F(UpperPanelLights, LeversShowTheirTokensUnlitAndBothLandingLeversShowOne) {
    const struct {
        const char* token;
        std::vector<std::size_t> elements;
    } levers[] = {{"0x171", {4}}, {"0x170", {5}}, {"0xb", {6}}, {"0xe", {7, 8}}, {"0xa", {9}}};
    for (const auto& lever : levers) {
        for (const double value : {1.0, 0.0}) {
            // No frame runs; eval alone shows the new token value.
            s.ok(set_token(lever.token, value));
            const json e = s.ok(R"({"cmd":"eval","gauge":"upper_panel_lights"})")["elements"];
            for (const std::size_t i : lever.elements) {
                EXPECT_EQ(e[i]["value"], value) << lever.token;  // image 0 up (off), 1 down (on)
                EXPECT_FALSE(e[i]["bright"]) << lever.token;
                EXPECT_FALSE(e[i]["hidden"]) << lever.token;
            }
            // Each lever's loop ends at 0.0, so every other lever still reads 0 when the next one
            // is checked.
            for (std::size_t i = 4; i <= 9; ++i)
                if (std::find(lever.elements.begin(), lever.elements.end(), i) == lever.elements.end()) {
                    EXPECT_EQ(e[i]["value"], 0.0) << lever.token << " moved element " << i;
                }
        }
    }
}

TEST_F(UpperPanelLights, EachClickSendsOneToggleThenOneCue) {
    const struct {
        int area;
        const char* event;
        bool button;
    } cases[] = {{1, "0x10142", true},  {2, "0x1034b", true},   {3, "0x10348", true},  {4, "0x1034a", true},
                 {5, "0x10349", true},  {6, "0x102c0", false},  {7, "0x102bf", false}, {8, "0x10018", false},
                 {9, "0x100d7", false}, {10, "0x100d7", false}, {11, "0x100d6", false}};
    for (const auto& c : cases) {
        s.ok(click(LIGHTS, c.area, 3));  // no repeat: held down, it still acts once
        // Areas 1 to 5 are buttons with the click cue, 6 to 11 levers with the switch cue; areas 9
        // and 10, the two landing levers, send the same 0x100d7.
        EXPECT_EQ(anonymous(s.ops()), json::array({event(c.event), c.button ? CLICK_CUE : SWITCH_CUE}))
            << "area " << c.area;
    }
}

TEST_F(UpperPanelLights, AClickChangesNothingUntilTheSimulatorsValueChanges) {
    s.ok(R"({"cmd":"frame"})");
    s.ok(click(LIGHTS, 1));  // PITOT
    s.ok(click(LIGHTS, 9));  // left landing lever
    s.ok(R"({"cmd":"frame"})");
    json e = s.ok(R"({"cmd":"eval","gauge":"upper_panel_lights"})")["elements"];
    EXPECT_TRUE(e[3]["hidden"]);
    EXPECT_EQ(e[7]["value"], 0.0);
    // Only once 0xd and 0xe read 1 does bar 3 show and do both landing levers 7 and 8 move.
    s.ok(R"({"cmd":"set","tokens":{"0xd":1,"0xe":1}})");
    s.ok(R"({"cmd":"frame"})");
    e = s.ok(R"({"cmd":"eval","gauge":"upper_panel_lights"})")["elements"];
    EXPECT_FALSE(e[3]["hidden"]);
    EXPECT_EQ(e[7]["value"], 1.0);
    EXPECT_EQ(e[8]["value"], 1.0);
}

TEST_F(UpperPanelLights, LeftThenRightLandingLeverSendsTheToggleTwice) {
    s.ok(click(LIGHTS, 9));
    s.ok(click(LIGHTS, 10));
    // Two different areas map to the same toggle, so clicking both sends it twice.
    EXPECT_EQ(anonymous(only(s.ops(), "trigger_key_event")), json::array({event("0x100d7"), event("0x100d7")}));
}

// ---- APU panel --------------------------------------------------------------------

constexpr char APU[] = "apu_panel";
// Selector areas in the order OFF, ON, START; the selector value runs 0, 1, 2 in the same order.
constexpr int APU_OFF = 1, APU_ON = 2, APU_START = 3;
// The two amber words, then the three-image selector icon.
constexpr std::size_t AMBER_ON = 1, AMBER_RUN = 2, APU_KNOB = 7;

struct ApuPanel : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["apu_panel"]})");
        // The counter is set before the first frame, which is the first draw that resets "apu" to
        // 0, so each test starts at OFF past it.
        s.ok(set_token("0x1", 500));
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    json vars() { return s.ok(R"({"cmd":"vars"})")["vars"]; }
    int apu() { return vars()["apu"].get<int>(); }
    json elements() { return s.ok(R"({"cmd":"eval","gauge":"apu_panel"})")["elements"]; }
    // One frame with the tick counter at `tick`; the cues it played.
    json frame_at(double tick) {
        // Drains first so only this frame's play_sound operations come back, one APU cue per frame
        // while a start runs.
        s.ops();
        s.ok(set_token("0x1", tick));
        s.ok(R"({"cmd":"frame"})");
        return anonymous(only(s.ops(), "play_sound"));
    }
    bool on_shown() { return !elements()[AMBER_ON]["hidden"].get<bool>(); }
    bool run_shown() { return !elements()[AMBER_RUN]["hidden"].get<bool>(); }
};

TEST_F(ApuPanel, SelectorPositionsOffOnStartAroundTheKnobTheAmberWordsBelowTheTitle) {
    const json info = s.ok(R"({"cmd":"info","gauge":"apu_panel"})");
    EXPECT_EQ(kinds(info), json::array({"static", "string", "string", "string", "string", "string", "string", "icon"}));
    const json& el = info["elements"];
    EXPECT_EQ(el[APU_KNOB]["bitmap"], "0x1300");
    EXPECT_EQ(el[APU_KNOB]["images"], 3);
    // OFF to the left, ON up, START to the right: the areas and their labels
    // in that order, the knob between OFF and START, ON above both.
    const Box off = area_box(info, APU_OFF), on = area_box(info, APU_ON), start = area_box(info, APU_START);
    const Box knob = image_box(s, APU, el[APU_KNOB]);
    expect_left_to_right({centre_x(off), centre_x(knob), centre_x(start)});
    expect_left_to_right({centre_x(off), centre_x(on), centre_x(start)});
    expect_left_to_right({text_box(el[5]).x, text_box(el[4]).x, text_box(el[3]).x});
    EXPECT_LT(centre_y(on), centre_y(off));
    EXPECT_LT(centre_y(on), centre_y(start));
    EXPECT_LT(text_box(el[4]).y, text_box(el[5]).y);
    EXPECT_LT(text_box(el[4]).y, text_box(el[3]).y);
    expect_image_under_area(s, APU, APU_KNOB, APU_OFF);
    expect_image_under_area(s, APU, APU_KNOB, APU_ON);
    expect_areas_inside_and_apart(info);
    for (const json& a : info["areas"]) EXPECT_EQ(a["flags"], "0x20000000");
    // The amber words on one spot below the title, left of the knob.
    for (const std::size_t i : {AMBER_ON, AMBER_RUN}) {
        EXPECT_GT(text_box(el[i]).y, text_box(el[6]).y) << i;
        EXPECT_LT(text_box(el[i]).x, knob.x) << i;
        EXPECT_LE(std::abs(text_box(el[i]).x - text_box(el[AMBER_ON]).x), 1) << i;
        EXPECT_LE(std::abs(text_box(el[i]).y - text_box(el[AMBER_ON]).y), 1) << i;
    }
    expect_labels(s, APU, {{3, "START"}, {4, "ON"}, {5, "OFF"}, {6, "APU"}});
    for (const std::size_t i : {AMBER_ON, AMBER_RUN}) EXPECT_EQ(el[i]["color"], "#fd9336") << i;
    const json e = elements();
    EXPECT_EQ(e[AMBER_ON]["text"], label_text("ON"));
    EXPECT_EQ(e[AMBER_RUN]["text"], label_text("RUN"));
    for (const std::size_t i : {AMBER_ON, AMBER_RUN}) {
        EXPECT_TRUE(e[i]["bright"]);
        EXPECT_TRUE(e[i]["hidden"]);
        EXPECT_EQ(e[i]["value"], 0.0);
    }
    EXPECT_FALSE(e[APU_KNOB]["bright"]);  // the knob leaves its flags alone
}

TEST(ApuPanelLifecycle, PublishesApuResetsItAtTheFirstDrawAndWithdrawsIt) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["apu_panel"]})");
    // Loading alone publishes the variable "apu" by name with type 0x13.
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "register_var_by_name"}, {"name", "apu"}, {"type", "0x13"}}}));
    s.ok(click(APU, APU_START));  // before the first draw
    // A click before the first draw already moves the selector to START.
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"apu", 2}}));
    s.ok(set_token("0x1", 500));
    // Two frames: the first draw resets the selector to 0 and the knob follows.
    s.ok(R"({"cmd":"frame","n":2})");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"apu", 0}}));
    EXPECT_EQ(s.element(APU, APU_KNOB)["value"], 0.0);
    s.ops();
    s.ok(R"({"cmd":"service","gauge":"apu_panel","id":4})");  // initialize: nothing
    EXPECT_EQ(s.ops(), json::array());
    // Service 12 withdraws "apu", after which no variables remain.
    s.ok(R"({"cmd":"service","gauge":"apu_panel","id":12})");
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "unregister_var_by_name"}, {"name", "apu"}}}));
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

TEST_F(ApuPanel, EveryClickPlaysTheSwitchCueAndMovesTheKnobAsAllowed) {
    const struct {
        int from, area, to;
    } cases[] = {
        {0, APU_OFF, 0},   {0, APU_ON, 1},  {0, APU_START, 2}, {1, APU_OFF, 0},   {1, APU_ON, 1},
        {1, APU_START, 2}, {2, APU_OFF, 0}, {2, APU_ON, 2},    {2, APU_START, 2},  // START leaves only through OFF
    };
    // Maps a selector value to the area that reaches it; each case first clicks OFF, which every
    // position allows, then walks to `from`.
    const int to_area[] = {APU_OFF, APU_ON, APU_START};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " area " + std::to_string(c.area));
        s.ok(click(APU, APU_OFF));
        if (c.from != 0) s.ok(click(APU, to_area[c.from]));
        s.ops();
        s.ok(click(APU, c.area));
        EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE}));  // no events, ever
        EXPECT_EQ(apu(), c.to);
        EXPECT_EQ(s.element(APU, APU_KNOB)["value"], c.to);  // image 0x1300 + selector
    }
}

TEST_F(ApuPanel, TimedStartEndsAtTheUpdateThatReadsTheStartCompleteTickExactly) {
    // The start-complete tick is the counter plus 198, truncated toward zero;
    // a sum beyond the 32-bit range is held at the range's end.
    const struct {
        // End = trunc(tick) + 198: 1000.7 and 1000.2 give 1198, -300.5 gives -300 + 198 = -102;
        // 2147483500 + 198 passes 2147483647 and is held there, and -2147483900 + 198 is held at
        // -2147483648.
        double tick, end;
    } cases[] = {{1000, 1198},   {1000.7, 1198},           {1000.2, 1198},
                 {-300.5, -102}, {2147483500, 2147483647}, {-2147483900, -2147483648.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        // Each case clicks OFF and runs a frame at `tick` first, so the ON click schedules from
        // that tick.
        s.ok(click(APU, APU_OFF));
        frame_at(c.tick);
        s.ok(click(APU, APU_ON));
        // While the start runs each frame plays the APU cue and ON stays hidden.
        EXPECT_EQ(frame_at(c.tick), json::array({APU_CUE}));
        EXPECT_FALSE(on_shown());
        // end - 1 and end + 1 both miss the exact tick, so the start is still running.
        EXPECT_EQ(frame_at(c.end - 1), json::array({APU_CUE}));
        EXPECT_EQ(frame_at(c.end + 1), json::array({APU_CUE}));  // one past: the start goes on
        EXPECT_FALSE(on_shown());
        EXPECT_EQ(frame_at(c.end), json::array({APU_CUE}));  // this update's cue comes before the test
        EXPECT_TRUE(on_shown());
        EXPECT_FALSE(run_shown());
        EXPECT_EQ(frame_at(c.end + 50), json::array());  // running: the cue is no longer restarted
        EXPECT_TRUE(on_shown());
        // The selector stays at ON throughout.
        EXPECT_EQ(apu(), 1);
    }
}

TEST_F(ApuPanel, ACounterThatPassesTheStartCompleteTickLeavesTheStartRunningUntilOff) {
    frame_at(1000);
    s.ok(click(APU, APU_ON));
    // 1197.5 and 1198.5 straddle 1198 without equalling it, so the start never completes and the
    // cue plays at every frame.
    for (const double tick : {1100.0, 1197.5, 1198.5, 1300.0, 5000.0}) {
        EXPECT_EQ(frame_at(tick), json::array({APU_CUE})) << tick;
        EXPECT_FALSE(on_shown()) << tick;
    }
    // OFF ends the start: no cue, neither amber word.
    s.ok(click(APU, APU_OFF));
    EXPECT_EQ(frame_at(5001), json::array());
    EXPECT_FALSE(on_shown());
    EXPECT_FALSE(run_shown());
}

TEST_F(ApuPanel, StartShowsRunAtOnceAndTheAmberWordsNeverShowTogether) {
    frame_at(1000);
    const struct {
        int area;
        int apu;
        bool on, run;  // right after the click, before any update
        double tick;
        bool cue;
        bool on_then, run_then;  // after the next frame
    } steps[] = {
        {APU_ON, 1, false, false, 1000, true, false, false},    // starting
        {APU_ON, 1, false, false, 1198, true, true, false},     // the start ends: ON
        {APU_START, 2, false, true, 1199, false, false, true},  // RUN at once, ON gone
        {APU_ON, 2, false, true, 1200, false, false, true},     // stays at START
        {APU_OFF, 0, false, false, 1201, false, false, false},  // both hidden
        {APU_START, 2, false, true, 1202, false, false, true},  // from OFF to START: no timed start
    };
    // Each step clicks, checks the words before any frame, then runs one frame at its tick; the
    // first ON click schedules 1198 from the counter at 1000.
    for (const auto& step : steps) {
        SCOPED_TRACE("area " + std::to_string(step.area) + " then tick " + std::to_string(step.tick));
        s.ok(click(APU, step.area));
        EXPECT_EQ(apu(), step.apu);
        EXPECT_EQ(on_shown(), step.on);
        EXPECT_EQ(run_shown(), step.run);
        EXPECT_EQ(frame_at(step.tick), step.cue ? json::array({APU_CUE}) : json::array());
        EXPECT_EQ(on_shown(), step.on_then);
        EXPECT_EQ(run_shown(), step.run_then);
    }
}

TEST_F(ApuPanel, RunningFlagSetAtStartShowsNothingAndTheNextOnClickDoesNothing) {
    frame_at(1000);
    s.ok(click(APU, APU_ON));
    s.ok(click(APU, APU_START));  // the start-complete tick 1198 is kept
    frame_at(1198);               // the running flag becomes 1 out of sight
    EXPECT_FALSE(on_shown());
    EXPECT_TRUE(run_shown());
    s.ok(click(APU, APU_ON));
    // At START an ON click leaves the selector at 2 and changes no word.
    EXPECT_EQ(apu(), 2);
    EXPECT_FALSE(on_shown());
    EXPECT_TRUE(run_shown());
}

TEST_F(ApuPanel, AReadersFirstDrawTurnsTheSelectorOffButLeavesTheRunningFlag) {
    frame_at(1000);
    s.ok(click(APU, APU_ON));
    frame_at(1198);
    ASSERT_TRUE(on_shown());
    s.ok(R"({"cmd":"load","gauges":["engine_start"]})");
    frame_at(1300);  // engine_start's first draw writes 0 into "apu"
    EXPECT_EQ(apu(), 0);
    EXPECT_FALSE(on_shown());
    s.ok(click(APU, APU_ON));  // a new start-complete tick, 1498, but the running flag is still 1
    EXPECT_EQ(apu(), 1);
    EXPECT_TRUE(on_shown());
    // The running flag is still 1, so ON shows at once and no timed start or cue follows.
    EXPECT_EQ(frame_at(1301), json::array());  // no APU cue
    EXPECT_TRUE(on_shown());
}

// ---- Engine start panel -------------------------------------------------------------

constexpr char ENG[] = "engine_start";
// Area ids: the two start buttons, then the selector's 1, centre and 2 positions.
constexpr int LEFT_START = 1, RIGHT_START = 2, SELECT_1 = 3, SELECT_CENTRE = 4, SELECT_2 = 5;
// The three-image selector knob, then the amber starter bars under the left and right buttons.
constexpr std::size_t ENG_KNOB = 1, LEFT_BAR = 2, RIGHT_BAR = 3;

struct EngineStart : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["apu_panel","engine_start"]})");
        s.ok(set_token("0x1", 500));
        s.ok(R"({"cmd":"frame"})");
        s.ops();
    }
    // Brings the APU selector to `position` (0 OFF, 1 ON after its timed start, 2 START).
    void set_apu(int position) {
        s.ok(click(APU, APU_OFF));
        if (position == 1) {
            // ON needs its timed start to finish: the ON click at counter 1000 completes at the
            // frame reading 1198.
            s.ok(set_token("0x1", 1000));
            s.ok(R"({"cmd":"frame"})");
            s.ok(click(APU, APU_ON));
            s.ok(set_token("0x1", 1198));
            s.ok(R"({"cmd":"frame"})");
            ASSERT_FALSE(s.element(APU, AMBER_ON)["hidden"]);  // the timed start has ended
        }
        if (position == 2) s.ok(click(APU, APU_START));
        // After the walk the published "apu" must equal `position`.
        ASSERT_EQ(s.ok(R"({"cmd":"vars"})")["vars"]["apu"], position);
        s.ops();
    }
    void set_selector(int position) {
        // Position 0 is the centre area, 1 and 2 their own areas; the knob value equals the
        // position.
        const int area[] = {SELECT_CENTRE, SELECT_1, SELECT_2};
        s.ok(click(ENG, area[position]));
        ASSERT_EQ(s.element(ENG, ENG_KNOB)["value"], position);
        s.ops();
    }
};

TEST_F(EngineStart, BarsUnderTheirButtonsTheSelectorBetweenWithItsLabels) {
    const json info = s.ok(R"({"cmd":"info","gauge":"engine_start"})");
    EXPECT_EQ(kinds(info),
              json::array({"static", "icon", "icon", "icon", "string", "string", "string", "string", "string"}));
    const json& el = info["elements"];
    EXPECT_EQ(el[ENG_KNOB]["bitmap"], "0x1100");
    EXPECT_EQ(el[ENG_KNOB]["images"], 3);
    for (const std::size_t bar : {LEFT_BAR, RIGHT_BAR}) EXPECT_EQ(el[bar]["bitmap"], "0x1200") << bar;
    // Each amber bar under its start button, "L" and "R" above them.
    expect_image_under_area(s, ENG, LEFT_BAR, LEFT_START);
    expect_image_under_area(s, ENG, RIGHT_BAR, RIGHT_START);
    const Box left = area_box(info, LEFT_START), right = area_box(info, RIGHT_START);
    // Each letter's text starts in the band above its button, from the panel top to the area's top
    // edge.
    EXPECT_TRUE(holds({left.x, 0, left.w, left.y}, text_box(el[5]).x, text_box(el[5]).y)) << "L";
    EXPECT_TRUE(holds({right.x, 0, right.w, right.y}, text_box(el[6]).x, text_box(el[6]).y)) << "R";
    // Between the buttons the selector: "1", centre, "2" from left to right,
    // the centre above, the labels "1" and "2" on their areas.
    const Box one = area_box(info, SELECT_1), centre = area_box(info, SELECT_CENTRE), two = area_box(info, SELECT_2);
    // From the left: the left button's right edge, selector 1, the centre, selector 2's right
    // edge, then the right button.
    expect_left_to_right({left.x + left.w, one.x, centre_x(centre), two.x + two.w, right.x});
    EXPECT_LT(centre_y(centre), centre_y(one));
    EXPECT_LT(centre_y(centre), centre_y(two));
    const Box knob = image_box(s, ENG, el[ENG_KNOB]);
    expect_left_to_right({centre_x(one), centre_x(knob), centre_x(two)});
    expect_label_in_area(info, 7, SELECT_1);
    expect_label_in_area(info, 8, SELECT_2);
    // The title above everything else.
    for (std::size_t i = 5; i <= 8; ++i) EXPECT_LT(text_box(el[4]).y, text_box(el[i]).y) << i;
    expect_areas_inside_and_apart(info);
    for (const json& a : info["areas"]) EXPECT_EQ(a["flags"], "0x20200000");  // held buttons repeat
    expect_labels(s, ENG, {{4, "ENG START"}, {5, "L"}, {6, "R"}, {7, "1"}, {8, "2"}});
    EXPECT_FALSE(s.element(ENG, ENG_KNOB)["bright"]);
}

TEST(EngineStartLifecycle, BindsApuAtInitializeAndLooksUpBothStartersAtUpdate) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["engine_start"]})");
    // Load binds the existing "apu" by name instead of publishing it.
    EXPECT_EQ(anonymous(s.ops()), json::array({{{"op", "initialize_var_by_name"}, {"name", "apu"}}}));
    s.ok(R"({"cmd":"frame"})");
    // Each frame looks up the two starter tokens, 0x233 then 0x23d.
    EXPECT_EQ(anonymous(s.ops()),
              json::array({{{"op", "lookup_var"}, {"token", "0x233"}}, {{"op", "lookup_var"}, {"token", "0x23d"}}}));
    s.ok(R"({"cmd":"service","gauge":"engine_start","id":12})");  // kill: nothing
    s.ok(R"({"cmd":"service","gauge":"engine_start","id":2})");   // install: nothing
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(EngineStart, AStartButtonSendsOnlyWithTheApuAtStartAndTheSelectorOnItsSide) {
    for (int apu = 0; apu <= 2; ++apu) {
        set_apu(apu);
        for (int selector = 0; selector <= 2; ++selector) {
            SCOPED_TRACE("apu " + std::to_string(apu) + " selector " + std::to_string(selector));
            set_selector(selector);
            s.ok(click(ENG, LEFT_START));
            // Only the APU at START with the selector at 1 lets the left button send 0x102fc, or
            // at 2 the right button send 0x102fd; otherwise a press sends nothing, not even a cue.
            EXPECT_EQ(anonymous(s.ops()), apu == 2 && selector == 1 ? json::array({event("0x102fc")}) : json::array());
            s.ok(click(ENG, RIGHT_START));
            EXPECT_EQ(anonymous(s.ops()), apu == 2 && selector == 2 ? json::array({event("0x102fd")}) : json::array());
        }
    }
}

TEST_F(EngineStart, HeldButtonsActAgainAtEveryRepeat) {
    set_apu(2);
    set_selector(1);
    // Three repeats after the press make four calls, each sending the event again.
    s.ok(click(ENG, LEFT_START, 3));
    EXPECT_EQ(anonymous(s.ops()),
              json::array({event("0x102fc"), event("0x102fc"), event("0x102fc"), event("0x102fc")}));
    s.ok(click(ENG, RIGHT_START, 3));
    // The selector is at 1, so the right button sends nothing on any repeat.
    EXPECT_EQ(s.ops(), json::array());
    s.ok(click(ENG, SELECT_2, 2));
    // A held selector click plays the switch cue at the press and at each of its two repeats.
    EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE, SWITCH_CUE, SWITCH_CUE}));
    EXPECT_EQ(s.element(ENG, ENG_KNOB)["value"], 2);
}

TEST_F(EngineStart, EverySelectorClickMovesTheKnobThereAndPlaysTheCue) {
    const struct {
        int area, to;
    } cases[] = {{SELECT_1, 1}, {SELECT_1, 1}, {SELECT_2, 2}, {SELECT_CENTRE, 0}, {SELECT_CENTRE, 0}, {SELECT_2, 2}};
    for (const auto& c : cases) {
        s.ok(click(ENG, c.area));
        EXPECT_EQ(anonymous(s.ops()), json::array({SWITCH_CUE})) << "area " << c.area;
        EXPECT_EQ(s.element(ENG, ENG_KNOB)["value"], c.to) << "area " << c.area;
    }
}

TEST_F(EngineStart, EachStarterBarShowsOnlyWhileItsStarterIsExactlyOne) {
    const struct {
        const char* token;
        std::size_t bar, other;
    } bars[] = {{"0x233", LEFT_BAR, RIGHT_BAR}, {"0x23d", RIGHT_BAR, LEFT_BAR}};
    for (const auto& bar : bars) {
        for (const auto& v : FLAG_VALUES) {
            SCOPED_TRACE(std::string(bar.token) + " = " + std::to_string(v.value));
            s.ok(set_token(bar.token, v.value));
            s.ok(R"({"cmd":"frame"})");
            const json e = s.ok(R"({"cmd":"eval","gauge":"engine_start"})")["elements"];
            EXPECT_EQ(e[bar.bar]["hidden"], !v.on);
            EXPECT_TRUE(e[bar.bar]["bright"]);
            EXPECT_EQ(e[bar.bar]["value"], 0.0);
            // The other bar stays hidden because its token is still 0.
            EXPECT_TRUE(e[bar.other]["hidden"]);
        }
        // Puts the token back to 0 so the next starter's check that the other bar is hidden holds.
        s.ok(set_token(bar.token, 0));
    }
}

TEST(EngineStartFirstDraw, TurnsTheApuSelectorOffAndCentresItsOwnSelector) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["apu_panel"]})");
    s.ok(set_token("0x1", 500));
    s.ok(R"({"cmd":"frame"})");
    s.ok(click(APU, APU_START));
    s.ok(R"({"cmd":"load","gauges":["engine_start"]})");
    s.ok(click(ENG, SELECT_2));  // before its first draw
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"]["apu"], 2);
    s.ok(R"({"cmd":"frame"})");
    // This frame is engine_start's first draw: it writes 0 into "apu", turning the APU selector
    // off and hiding RUN, and returns its own knob to centre despite the earlier click.
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"]["apu"], 0);
    EXPECT_EQ(s.element(ENG, ENG_KNOB)["value"], 0);
    EXPECT_TRUE(s.element(APU, AMBER_RUN)["hidden"]);
    s.ok(click(APU, APU_START));
    s.ok(R"({"cmd":"frame"})");  // later draws leave "apu" alone
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"]["apu"], 2);
}

TEST(EngineStartAlone, WithoutTheApuPanelNoStartIsPossible) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["engine_start"]})");
    s.ok(R"({"cmd":"frame"})");
    s.ops();
    // With no APU panel "apu" is never published, so neither selector side lets a start button
    // send anything.
    for (const int selector_area : {SELECT_1, SELECT_2}) {
        s.ok(click(ENG, selector_area));
        s.ok(click(ENG, LEFT_START, 2));
        s.ok(click(ENG, RIGHT_START, 2));
    }
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

}  // namespace
