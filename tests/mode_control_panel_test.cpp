// The mode control panel, driven through the host as the simulator drives it:
// switches and mode buttons with their amber bars, the target windows, the
// knobs, the thumbwheel and the speed reference selector.
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"
#include "gauges/mode_control_panel/mode_control_panel.h"

using testing_support::json;
using testing_support::only;
using testing_support::Scenario;
using testing_support::text_box;

namespace {

// The gauge name that each helper below passes to the shared testing_support functions. The
// fixture's load, info and eval commands spell it out literally instead, so renaming the gauge
// means changing both places.
const std::string GAUGE = "mode_control_panel";

// The shared helpers, bound to this gauge.
json event(const std::string& id) { return testing_support::event(GAUGE, id); }
// event and cue build single expected ops. Tests compare arrays of these against s.ops(), in
// order, so an event placed before its cue is part of what is checked.
json cue(const std::string& path) { return testing_support::cue(GAUGE, path); }
const std::string CLICK = testing_support::CLICK_WAV;
const std::string SWITCH = testing_support::SWITCH_WAV;
// The extra text is spliced into the shared click command, so it must begin with a comma. repeat 0
// is a single press; a higher count holds the button for that many repeats.
std::string click_at(int x, int y, int repeat = 0) {
    return testing_support::click_at(GAUGE, x, y, R"(,"repeat":)" + std::to_string(repeat));
}
// n is the 1-based area number in the order MouseAreasInListOrder checks. For example, 5 is SEL at
// 74,48; 6 and 7 turn the speed knob down and up.
std::string click_area(int n, int repeat = 0) { return testing_support::click(GAUGE, n, repeat); }
// The values may be numbers or strings such as "inf", "-inf" and "nan", which the thumbwheel test
// sends to token 0x78.
std::string set_tokens(const json& tokens) { return json{{"cmd", "set"}, {"tokens", tokens}}.dump(); }
// Calls the gauge's service routine with one id, apart from any frame. This lets tests order
// pre-draw calls and other ids themselves.
std::string service(int id) { return testing_support::service(GAUGE, id); }

// The pre-draw service id. The tests show that the first such call applies the initial state
// (airspeed window shown) and that later calls leave the selector alone.
constexpr int PANEL_SERVICE_PRE_DRAW = 10;
using namespace mode_control_panel::element;

// Every test gets a fresh Scenario with only this gauge loaded. Tokens, the selector choice and
// pending ops never carry from one test to the next.
struct ModeControlPanel : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["mode_control_panel"]})");
        // Loading must queue no ops. Because each s.ops() call hands back what has built up since
        // the last call, later checks then see only what the test itself caused.
        EXPECT_EQ(s.ops(), json::array());
    }
    // info returns the fixed records: the panel size, element records and mouse areas. eval
    // returns the live element values after whatever has run so far.
    json info() { return s.ok(R"({"cmd":"info","gauge":"mode_control_panel"})"); }
    json elements() { return s.ok(R"({"cmd":"eval","gauge":"mode_control_panel"})")["elements"]; }
    // One frame (update, then draw), then the element values it left.
    json after_frame() {
        // A frame runs update and then draw. Its ops are read and dropped on the next line, so a
        // test's following s.ops() check starts from empty.
        s.ok(R"({"cmd":"frame"})");
        s.ops();
        return elements();
    }
};

// ---- Records -----------------------------------------------------------------------

TEST_F(ModeControlPanel, ImagesInDrawOrder) {
    // Elements are addressed by index, and the named constants come from the gauge's element
    // namespace. Index 0 is the static background; the icons, needle knobs, thumbwheel and speed
    // sprite follow at their fixed slots.
    const json i = info();
    EXPECT_EQ(i["size"], json::array({536, 108}));
    const json& e = i["elements"];
    ASSERT_EQ(e.size(), 48U);
    EXPECT_EQ(e[0]["kind"], "static");
    EXPECT_EQ(e[0]["bitmap"], "0x100");
    const struct {
        std::size_t i;
        const char* bitmap;
        int x, y;
        const char* token;
    } icons[] = {{1, "0x1100", 15, 30, "0x318"},  {2, "0x1300", 46, 58, "0x68"},   {3, "0x1300", 46, 90, "0x73"},
                 {4, "0x1300", 138, 28, "0x72"},  {5, "0x1300", 138, 90, "0x75"},  {6, "0x1300", 186, 90, "0x6a"},
                 {7, "0x1300", 359, 90, "0x6c"},  {8, "0x1300", 417, 58, "0x71"},  {9, "0x1300", 416, 86, "0x70"},
                 {10, "0x1300", 448, 26, "0x67"}, {16, "0x1300", 416, 26, "0x69"}, {45, "0x1200", 49, 6, "0x7b"},
                 {47, "0x1300", 137, 56, "0x7c"}};
    // Every icon here has two images, so its token chooses between them. The same tokens drive the
    // mode bars checked in BarsShowTheSimulatorsModesWhateverSetThem.
    for (const auto& c : icons) {
        EXPECT_EQ(e[c.i]["kind"], "icon") << c.i;
        EXPECT_EQ(e[c.i]["bitmap"], c.bitmap) << c.i;
        EXPECT_EQ(e[c.i]["pos"], json::array({c.x, c.y})) << c.i;
        EXPECT_EQ(e[c.i]["token"], c.token) << c.i;
        EXPECT_EQ(e[c.i]["images"], 2) << c.i;
        EXPECT_EQ(e[c.i]["flags"], "0x83") << c.i;
    }
    // The thumbwheel moves only along y, on token 0x78, within -4000..4000. 0x78 is also the
    // vertical speed window's token, and the thumbwheel test shows the image stopping at these
    // bounds.
    EXPECT_EQ(e[WHEEL]["kind"], "moving");
    EXPECT_EQ(e[WHEEL]["bitmap"], "0x2000");
    EXPECT_EQ(e[WHEEL]["pos"], json::array({267, 50}));
    EXPECT_EQ(e[WHEEL]["x_token"], "0x0");
    EXPECT_EQ(e[WHEEL]["x_bounds"], json::array({0, 0}));
    EXPECT_EQ(e[WHEEL]["y_token"], "0x78");
    EXPECT_EQ(e[WHEEL]["y_bounds"], json::array({-4000, 4000}));
    const struct {
        std::size_t i;
        const char* bitmap;
        int x, y;
        const char* token;
        json calibration;
    } knobs[] = {{ALTITUDE_KNOB, "0x1800", 369, 53, "0x6d", json::array({{369, 40, 0}, {382, 52, 500}})},
                 {HEADING_KNOB, "0x1900", 194, 54, "0x6b", json::array({{196, 45, 0}, {206, 55, 20}})}};
    // Both knobs are needles turning about ref 12,12. Each has two calibration points; the heading
    // knob's token 0x6b and the altitude knob's 0x6d are shared with their windows.
    for (const auto& k : knobs) {
        EXPECT_EQ(e[k.i]["kind"], "needle");
        EXPECT_EQ(e[k.i]["bitmap"], k.bitmap);
        EXPECT_EQ(e[k.i]["pos"], json::array({k.x, k.y}));
        EXPECT_EQ(e[k.i]["ref"], json::array({12, 12}));
        EXPECT_EQ(e[k.i]["token"], k.token);
        EXPECT_EQ(e[k.i]["calibration"], k.calibration);
    }
    // The speed knob is a sprite at 0,0 with no axis tokens. Its rot value is set by the gauge
    // from whichever speed target is selected, as SelectorChoosesWindowKnobImageAndKnobEvents
    // checks.
    EXPECT_EQ(e[SPEED_KNOB]["kind"], "sprite");
    EXPECT_EQ(e[SPEED_KNOB]["bitmap"], "0x1400");
    EXPECT_EQ(e[SPEED_KNOB]["pos"], json::array({0, 0}));
    EXPECT_EQ(e[SPEED_KNOB]["ref"], json::array({100, 80}));
    for (const char* axis : {"x_token", "y_token", "rot_token"}) EXPECT_EQ(e[SPEED_KNOB][axis], "0x0") << axis;
    EXPECT_EQ(e[SPEED_KNOB]["x_scale"], 0);
    EXPECT_EQ(e[SPEED_KNOB]["y_scale"], 0);
    EXPECT_EQ(e[SPEED_KNOB]["rot_scale"], -1);
    for (std::size_t k : {WHEEL, ALTITUDE_KNOB, HEADING_KNOB, SPEED_KNOB}) EXPECT_EQ(e[k]["flags"], "0x83") << k;
}

TEST_F(ModeControlPanel, TargetWindowsStandLeftToRightEachAboveAndBeforeItsKnob) {
    const json e = info()["elements"];
    const struct {
        std::size_t i;
        const char* token;
        const char* color2;
    } windows[] = {{AIRSPEED, "0x74", "#ffff00"},
                   {MACH, "0x76", "#ff8040"},
                   {HEADING, "0x6b", "#ffff00"},
                   {VERTICAL_SPEED, "0x78", "#ffff80"},
                   {ALTITUDE, "0x6d", "#ffff80"}};
    for (const auto& w : windows) {
        EXPECT_EQ(e[w.i]["kind"], "string") << w.i;
        // Each window reads only its first token. Airspeed and Mach differ in token and colour but
        // must match the airspeed window in font, weight, colour and flags.
        EXPECT_EQ(e[w.i]["tokens"], json::array({w.token, "0x0", "0x0"})) << w.i;
        EXPECT_EQ(e[w.i]["color2"], w.color2) << w.i;
        for (const char* same : {"font", "weight", "color", "flags"})
            EXPECT_EQ(e[w.i][same], e[AIRSPEED][same]) << w.i << " " << same;
        EXPECT_EQ(e[w.i]["box"][1], 20) << w.i;
    }
    EXPECT_EQ(e[AIRSPEED]["weight"], 600);
    // Airspeed and Mach share one spot: one of them shows at a time.
    EXPECT_EQ(e[MACH]["pos"], e[AIRSPEED]["pos"]);
    // Window, knob, window, knob from left to right: speed, heading, vertical
    // speed, altitude; the windows in one row above the knobs.
    const int speed_knob = e[SPEED_KNOB]["ref"][0].get<int>();  // the knob face's centre on the panel
    const int order[] = {text_box(e[AIRSPEED]).x,       speed_knob,
                         text_box(e[HEADING]).x,        e[HEADING_KNOB]["pos"][0].get<int>(),
                         text_box(e[VERTICAL_SPEED]).x, e[WHEEL]["pos"][0].get<int>(),
                         text_box(e[ALTITUDE]).x,       e[ALTITUDE_KNOB]["pos"][0].get<int>()};
    // Requires strictly increasing x: airspeed window, speed knob ref 100, heading window, heading
    // knob 194, vertical speed window, wheel 267, altitude window, altitude knob 369.
    for (std::size_t k = 1; k < std::size(order); ++k) EXPECT_LT(order[k - 1], order[k]) << k;
    for (const std::size_t w : {AIRSPEED, HEADING, VERTICAL_SPEED, ALTITUDE}) {
        // The windows form one row, within 2 px of the airspeed window's top. Each window's bottom
        // edge must lie at or above the top of the wheel (y 50), the altitude knob (53) and the
        // heading knob (54).
        EXPECT_LE(std::abs(text_box(e[w]).y - text_box(e[AIRSPEED]).y), 2) << w;
        for (const std::size_t k : {WHEEL, ALTITUDE_KNOB, HEADING_KNOB})
            EXPECT_LE(text_box(e[w]).y + text_box(e[w]).h, e[k]["pos"][1].get<int>()) << w << " over " << k;
    }
}

// Labels are string elements with no tokens. Their live state is read straight after load, with no
// frame, so they must be lit and shown from the start.
TEST_F(ModeControlPanel, LabelsAreLitAndShowOnlyTheirWords) {
    const json records = info()["elements"];
    const json now = elements();
    const struct {
        std::size_t i;
        const char* label;
        int x, y, w, h;
        const char* color2;
    } labels[] = {{21, "DISENGAGE", 468, 76, 70, 12, "#ffff80"}, {22, "APPR", 417, 77, 121, 10, "#ffff80"},
                  {23, "AP 1", 449, 17, 89, 10, "#ffff80"},      {24, "NAV", 417, 17, 121, 10, "#ffff80"},
                  {25, "BC", 420, 48, 118, 10, "#ffff80"},       {26, "AP ENGAGE", 450, 2, 88, 12, "#ffff80"},
                  {27, "ALT", 359, 4, 179, 12, "#ffff00"},       {28, "VERT/SPEED", 252, 4, 286, 12, "#ffff80"},
                  {29, "HDG", 187, 4, 351, 12, "#ffff80"},       {30, "IAS / MACH", 80, 4, 458, 12, "#ffff80"},
                  {31, "A/T ARM", 38, 4, 500, 12, "#ffff80"},    {32, "F/D", 12, 20, 526, 12, "#ffff80"},
                  {33, "ON", 13, 29, 525, 10, "#ffff80"},        {34, "OFF", 12, 56, 526, 10, "#ffff80"},
                  {35, "LVL", 48, 49, 490, 10, "#ffff80"},       {36, "IAS", 48, 81, 490, 10, "#ffff80"},
                  {37, "SEL", 76, 39, 462, 10, "#ffff80"},       {38, "GO/A", 138, 45, 400, 10, "#ffff80"},
                  {39, "MACH", 137, 80, 401, 10, "#ffff80"},     {40, "HLD", 188, 80, 350, 10, "#ffff80"},
                  {41, "DN", 248, 48, 290, 10, "#ffff80"},       {42, "UP", 248, 92, 290, 10, "#ffff80"},
                  {43, "HLD", 360, 79, 178, 10, "#ffff80"},      {44, "OFF", 48, 31, 490, 10, "#ffff80"},
                  {46, "Y/D", 139, 18, 399, 10, "#ff8040"}};
    for (const auto& l : labels) {
        const json& r = records[l.i];
        EXPECT_EQ(r["kind"], "string") << l.label;
        EXPECT_EQ(r["pos"], json::array({l.x, l.y})) << l.label;
        EXPECT_EQ(r["box"], json::array({l.w, l.h})) << l.label;
        EXPECT_EQ(r["font"], "Arial") << l.label;
        EXPECT_EQ(r["weight"], 500) << l.label;
        EXPECT_EQ(r["color"], "#ffffff") << l.label;
        EXPECT_EQ(r["color2"], l.color2) << l.label;
        EXPECT_EQ(r["tokens"], json::array({"0x0", "0x0", "0x0"})) << l.label;
        EXPECT_EQ(r["flags"], "0x83") << l.label;
        // The text is the word, then 599 spaces, then "0". For example, "HDG" yields a
        // 603-character string. With all three tokens 0x0, the value stays at 0.
        EXPECT_EQ(now[l.i]["text"], std::string(l.label) + std::string(599, ' ') + "0") << l.label;
        EXPECT_TRUE(now[l.i]["bright"]) << l.label;
        EXPECT_FALSE(now[l.i]["hidden"]) << l.label;
        EXPECT_EQ(now[l.i]["value"], 0.0) << l.label;
    }
}

// Cursor "down" or "up" always goes with the repeating flags 0x20200000; "hand" always goes with
// single-shot 0x20000000. The list order fixes the numbers that click_area uses elsewhere.
TEST_F(ModeControlPanel, MouseAreasInListOrder) {
    const char* hand = "hand";
    const char* down = "down";
    const char* up = "up";
    const char* single = "0x20000000";
    const char* repeat = "0x20200000";
    const struct {
        int x, y, w, h;
        const char* cursor;
        const char* flags;
    } areas[] = {{13, 36, 11, 21, hand, single},  {47, 14, 12, 33, hand, single},  {43, 44, 23, 23, hand, single},
                 {43, 76, 22, 24, hand, single},  {74, 48, 17, 18, hand, single},  {78, 66, 19, 31, down, repeat},
                 {107, 62, 18, 33, up, repeat},   {135, 15, 24, 22, hand, single}, {135, 76, 23, 22, hand, single},
                 {182, 76, 23, 25, hand, single}, {173, 37, 18, 30, down, repeat}, {201, 37, 20, 30, up, repeat},
                 {260, 35, 25, 32, down, repeat}, {259, 68, 27, 34, up, repeat},   {344, 37, 20, 29, down, repeat},
                 {367, 37, 22, 31, up, repeat},   {354, 75, 24, 24, hand, single}, {413, 45, 23, 23, hand, single},
                 {413, 73, 23, 23, hand, single}, {446, 14, 21, 21, hand, single}, {453, 85, 74, 17, hand, single},
                 {414, 14, 21, 21, hand, single}, {137, 45, 20, 19, hand, single}};
    // n is the index plus one, so the reported numbering starts at 1, matching click_area(1) for
    // the flight director switch.
    json expected = json::array();
    for (std::size_t n = 0; n < std::size(areas); ++n) {
        const auto& a = areas[n];
        expected.push_back({{"n", n + 1}, {"box", {a.x, a.y, a.w, a.h}}, {"cursor", a.cursor}, {"flags", a.flags}});
    }
    EXPECT_EQ(info()["areas"], expected);
}

// ---- Services and initial state ----------------------------------------------------

TEST_F(ModeControlPanel, UpdateLooksUpBothSpeedTargetsAndNothingElseActs) {
    // Every service id except pre-draw, plus an out-of-range -1. Across all of them, the only ops
    // are two var lookups, for 0x74 then 0x76.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, -1}) s.ok(service(id));
    EXPECT_EQ(s.ops(), json::array({{{"op", "lookup_var"}, {"gauge", GAUGE}, {"token", "0x74"}},
                                    {{"op", "lookup_var"}, {"gauge", GAUGE}, {"token", "0x76"}}}));
    // Two pre-draw calls in a row. The first applies the initial state, yet neither sends an op,
    // because that state is local to the gauge.
    s.ok(service(PANEL_SERVICE_PRE_DRAW));
    s.ok(service(PANEL_SERVICE_PRE_DRAW));
    EXPECT_EQ(s.ops(), json::array());  // the initial state sends nothing
}

TEST_F(ModeControlPanel, ComesUpShowingTheAirspeedWindowAndTheFirstDrawKeepsLaterChoices) {
    // Both speed targets are set so that either window would have text. The test then checks only
    // which one is hidden.
    s.ok(set_tokens({{"0x74", 250}, {"0x76", 0.8}}));
    json e = after_frame();
    EXPECT_FALSE(e[AIRSPEED]["hidden"]);
    EXPECT_TRUE(e[MACH]["hidden"]);
    // SEL after the first draw switches to Mach. The two further frames must not undo that, which
    // is what shows that only the first draw resets.
    s.ok(click_area(5));               // SEL
    s.ok(R"({"cmd":"frame","n":2})");  // later draws leave the selector alone
    e = elements();
    EXPECT_TRUE(e[AIRSPEED]["hidden"]);
    EXPECT_FALSE(e[MACH]["hidden"]);
}

TEST_F(ModeControlPanel, FirstDrawSetsTheSelectorBackToAirspeed) {
    // SEL before any draw sends only a click cue. The first pre-draw then puts the selector back
    // to airspeed, so the Mach choice is lost.
    s.ok(click_area(5));  // MACH chosen before the panel was ever drawn
    EXPECT_EQ(s.ops(), json::array({cue(CLICK)}));
    s.ok(service(PANEL_SERVICE_PRE_DRAW));
    EXPECT_EQ(s.ops(), json::array());
    json e = elements();
    EXPECT_FALSE(e[AIRSPEED]["hidden"]);
    EXPECT_TRUE(e[MACH]["hidden"]);
    // Area 6 now sends 0x10169, the airspeed down event, which confirms that the knob events
    // follow the reset selector too.
    s.ok(click_area(6));
    EXPECT_EQ(s.ops(), json::array({event("0x10169"), cue(CLICK)}));
    s.ok(click_area(5));
    // This second pre-draw must keep the new Mach choice, unlike the first one above.
    s.ok(service(PANEL_SERVICE_PRE_DRAW));  // only the first draw applies the initial state
    e = elements();
    EXPECT_TRUE(e[AIRSPEED]["hidden"]);
    EXPECT_FALSE(e[MACH]["hidden"]);
}

// ---- Buttons and switches ------------------------------------------------------------

TEST_F(ModeControlPanel, EachButtonAndSwitchSendsItsEventOnceThenItsCue) {
    // Each point lies inside one single-shot area. Areas 1 and 2, the flight director and A/T arm
    // switches, play SWITCH; every other button plays CLICK.
    const struct {
        int x, y;  // a point inside the area, held with repeats
        const char* event;
        const std::string& sound;
    } cases[] = {{18, 46, "0x102f0", SWITCH},  {52, 20, "0x10144", SWITCH}, {54, 60, "0x100bf", CLICK},
                 {43, 76, "0x10143", CLICK},   {146, 25, "0x10101", CLICK}, {146, 97, "0x1017e", CLICK},
                 {204, 100, "0x10106", CLICK}, {365, 86, "0x100be", CLICK}, {413, 55, "0x100c0", CLICK},
                 {435, 95, "0x100bc", CLICK},  {456, 24, "0x10100", CLICK}, {526, 101, "0x100ff", CLICK},
                 {424, 24, "0x100c1", CLICK},  {147, 54, "0x10145", CLICK}};
    for (const auto& c : cases) {
        // A repeat count of 3 on a single-shot area still yields exactly one event followed by one
        // cue.
        s.ok(click_at(c.x, c.y, 3));  // held down: still one action
        EXPECT_EQ(s.ops(), json::array({event(c.event), cue(c.sound)})) << c.event;
        s.ok(click_at(c.x, c.y));  // again: the same event
        EXPECT_EQ(s.ops(), json::array({event(c.event), cue(c.sound)})) << c.event;
    }
}

TEST_F(ModeControlPanel, SwitchesSendTheSameFlipWhateverTheLeverShows) {
    // For lever token values 0 and 1 alike, clicks 1 and 2 send the same event. The gauge never
    // picks an on or off event from the lever's state.
    for (int lever : {0, 1}) {
        s.ok(set_tokens({{"0x318", lever}, {"0x7b", lever}}));
        s.ok(click_area(1));
        s.ok(click_area(2));
        EXPECT_EQ(s.ops(), json::array({event("0x102f0"), cue(SWITCH), event("0x10144"), cue(SWITCH)})) << lever;
    }
}

TEST_F(ModeControlPanel, TheStripSharedByTheArmSwitchAndLvlGoesToOneOfThem) {
    // Area 2 spans y 14..46 and area 3 spans y 44..66, so these three points lie in both boxes.
    // Either area may win, but the ops must match the area the reply names.
    for (const auto& [x, y] : {std::pair{47, 44}, std::pair{52, 45}, std::pair{58, 46}}) {
        const json reply = s.ok(click_at(x, y));
        const json ops = s.ops();
        if (reply["area"] == 2)
            EXPECT_EQ(ops, json::array({event("0x10144"), cue(SWITCH)})) << x << "," << y;
        else
            EXPECT_EQ(ops, json::array({event("0x100bf"), cue(CLICK)})) << x << "," << y;
        // The reply must name one of the two overlapping areas, never none and never a third.
        EXPECT_TRUE(reply["area"] == 2 || reply["area"] == 3) << x << "," << y;
    }
}

TEST_F(ModeControlPanel, LabelsAndBlankButtonsHaveNoArea) {
    // Points on labels and on blank buttons, such as 500,24 to the right of the AP 1 area's
    // 446..467. Each must hit no area and send nothing.
    const int points[][2] = {{500, 24}, {475, 20}, {480, 55}, {500, 55}, {520, 55}, {470, 4},
                             {300, 10}, {240, 60}, {5, 100},  {110, 40}, {130, 100}};
    for (const auto& p : points) EXPECT_EQ(s.ok(click_at(p[0], p[1]))["area"], nullptr) << p[0] << "," << p[1];
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(ModeControlPanel, BarsShowTheSimulatorsModesWhateverSetThem) {
    const struct {
        std::size_t i;
        const char* token;
    } bars[] = {{2, "0x68"}, {3, "0x73"}, {4, "0x72"},  {5, "0x75"},  {6, "0x6a"}, {7, "0x6c"},
                {8, "0x71"}, {9, "0x70"}, {10, "0x67"}, {16, "0x69"}, {47, "0x7c"}};
    for (const auto& lit : bars) {
        json tokens = json::object();
        // Each round sets exactly one bar token to 1 and the rest to 0. Any bar reading another
        // bar's token would then show a wrong value.
        for (const auto& b : bars) tokens[b.token] = b.i == lit.i ? 1 : 0;
        s.ok(set_tokens(tokens));
        // Two frames are checked to show that a bar holds its lit value while the token stays at
        // 1, rather than lighting for one frame only.
        for (int frame = 0; frame < 2; ++frame) {  // stays lit while the token stays 1
            const json e = after_frame();
            for (const auto& b : bars) {
                EXPECT_EQ(e[b.i]["value"], b.i == lit.i ? 1.0 : 0.0) << lit.token << " " << b.token;
                EXPECT_TRUE(e[b.i]["bright"]) << b.token;
                EXPECT_FALSE(e[b.i]["hidden"]) << b.token;
            }
        }
    }
}

TEST_F(ModeControlPanel, LeversFollowTheirTokensUnlit) {
    // Each case changes at least one lever from the one before. Values are read with no frame in
    // between, so they follow the tokens at once.
    const struct { int fd, at; } cases[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        s.ok(set_tokens({{"0x318", c.fd}, {"0x7b", c.at}}));
        const json e = elements();
        EXPECT_EQ(e[FD_SWITCH]["value"], c.fd);
        EXPECT_EQ(e[AT_SWITCH]["value"], c.at);
        for (std::size_t i : {FD_SWITCH, AT_SWITCH}) {
            EXPECT_FALSE(e[i]["bright"]);
            EXPECT_FALSE(e[i]["hidden"]);
        }
    }
}

// ---- Target windows ---------------------------------------------------------------------

TEST_F(ModeControlPanel, WindowsPrintTheTargetsAsTheyAre) {
    // Airspeed and heading print three digits, zero-padded. Heading 359.6 rounds to "360" with no
    // wrap. Vertical speed prints a sign or zero and four digits, so -0.3 gives "-0000". Altitude
    // prints five digits, widening to six at 100000.
    const struct {
        std::size_t i;
        const char* token;
        double value;
        const char* text;
    } cases[] = {{AIRSPEED, "0x74", 95, "095"},
                 {AIRSPEED, "0x74", 250, "250"},
                 {HEADING, "0x6b", 5, "005"},
                 {HEADING, "0x6b", 0, "000"},
                 {HEADING, "0x6b", 359.6, "360"},
                 {VERTICAL_SPEED, "0x78", 1500, "01500"},
                 {VERTICAL_SPEED, "0x78", -800, "-0800"},
                 {VERTICAL_SPEED, "0x78", 0, "00000"},
                 {VERTICAL_SPEED, "0x78", -0.3, "-0000"},
                 {VERTICAL_SPEED, "0x78", -6000, "-6000"},
                 {VERTICAL_SPEED, "0x78", 5000, "05000"},
                 {ALTITUDE, "0x6d", 500, "00500"},
                 {ALTITUDE, "0x6d", 100000, "100000"}};
    for (const auto& c : cases) {
        s.ok(set_tokens({{c.token, c.value}}));
        const json e = elements();
        EXPECT_EQ(e[c.i]["text"], c.text) << c.token << " " << c.value;
        // The value field holds the token narrowed to float. For 359.6, the check therefore
        // compares against float(359.6) rather than the double.
        EXPECT_EQ(e[c.i]["value"], static_cast<double>(static_cast<float>(c.value))) << c.token << " " << c.value;
        EXPECT_TRUE(e[c.i]["bright"]) << c.token;
    }
}

// The Mach target is narrowed to float before printing. The double 0.745 lies just below 0.745 and
// would round to 0.74; float(0.745) lies just above, so the window shows "0.75".
TEST_F(ModeControlPanel, MachWindowNarrowsBeforePrinting) {
    s.ok(click_area(5));  // MACH
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.8, "0.80"}, {0.745, "0.75"}, {0.82, "0.82"}};
    for (const auto& c : cases) {
        s.ok(set_tokens({{"0x76", c.value}}));
        const json e = elements();
        EXPECT_EQ(e[MACH]["text"], c.text) << c.value;
        EXPECT_EQ(e[MACH]["value"], static_cast<double>(static_cast<float>(c.value))) << c.value;
        EXPECT_FALSE(e[MACH]["hidden"]);
        EXPECT_TRUE(e[MACH]["bright"]);
    }
}

TEST_F(ModeControlPanel, OtherWindowsAreNeverHidden) {
    // The check runs in both selector states, with SEL clicked between rounds. The heading,
    // vertical speed and altitude windows stay shown either way.
    for (int sel_clicks = 0; sel_clicks < 2; ++sel_clicks) {
        const json e = after_frame();
        for (std::size_t i : {HEADING, VERTICAL_SPEED, ALTITUDE}) EXPECT_FALSE(e[i]["hidden"]) << i;
        s.ok(click_area(5));
    }
}

// ---- Selector, speed knob and the other knobs ------------------------------------------------

TEST_F(ModeControlPanel, SelectorChoosesWindowKnobImageAndKnobEvents) {
    // The cases go airspeed, Mach, airspeed, so the toggle is checked in both directions. rot is
    // 10×250 = 2500 or 1000×0.8 = 800.
    s.ok(set_tokens({{"0x74", 250}, {"0x76", 0.8}}));
    const struct {
        bool mach;
        const char* down;
        const char* up;
        double turn;
    } cases[] = {
        {false, "0x10169", "0x10168", 2500}, {true, "0x1017d", "0x1017c", 800}, {false, "0x10169", "0x10168", 2500}};
    bool mach = false;
    for (const auto& c : cases) {
        if (c.mach != mach) {
            // 82,57 lies inside area 5, the SEL box at 74..91 by 48..66. SEL sends only a cue,
            // because the selector is the gauge's own state.
            s.ok(click_at(82, 57));                         // SEL
            EXPECT_EQ(s.ops(), json::array({cue(CLICK)}));  // no event
            mach = c.mach;
        }
        const json e = after_frame();
        EXPECT_EQ(e[AIRSPEED]["hidden"], c.mach);
        EXPECT_EQ(e[MACH]["hidden"], !c.mach);
        EXPECT_EQ(e[AIRSPEED]["text"], "250");
        EXPECT_EQ(e[MACH]["text"], "0.80");
        EXPECT_DOUBLE_EQ(e[SPEED_KNOB]["rot"].get<double>(), c.turn);
        EXPECT_EQ(e[SPEED_KNOB]["x"], 0.0);
        EXPECT_EQ(e[SPEED_KNOB]["y"], 0.0);
        // 85,80 is in area 6 (speed down) and 115,75 is in area 7 (speed up). Their events switch
        // with the selector: 0x10169/0x10168 for airspeed, 0x1017d/0x1017c for Mach.
        s.ok(click_at(85, 80));
        s.ok(click_at(115, 75));
        EXPECT_EQ(s.ops(), json::array({event(c.down), cue(CLICK), event(c.up), cue(CLICK)})) << c.mach;
    }
}

TEST_F(ModeControlPanel, SpeedKnobFollowsTheSelectedTargetInFullPrecision) {
    const struct {
        double airspeed, mach;
        bool select_mach;
        double turn;
    } cases[] = {{250, 0.8, false, 2500}, {123.45, 0.8, false, 1234.5}, {250, 0.745, true, 745}, {250, 0.8, true, 800}};
    bool mach = false;
    for (const auto& c : cases) {
        if (c.select_mach != mach) {
            s.ok(click_area(5));
            mach = c.select_mach;
        }
        s.ok(set_tokens({{"0x74", c.airspeed}, {"0x76", c.mach}}));
        const json e = after_frame();
        // Exact equality with a double product shows that rot is computed in full precision. For
        // example, airspeed 123.45 gives 1234.5, and Mach 0.745 gives 745 with no float narrowing.
        const double expected = c.select_mach ? 1000.0 * c.mach : 10.0 * c.airspeed;
        EXPECT_EQ(e[SPEED_KNOB]["rot"], expected) << c.airspeed << " " << c.mach;
        EXPECT_DOUBLE_EQ(expected, c.turn);
        EXPECT_FALSE(e[SPEED_KNOB]["bright"]);
    }
}

TEST_F(ModeControlPanel, TwoClicksOnSelBringTheSelectorBack) {
    // Two SEL clicks send two cues and no events, and the selector is back on airspeed even with
    // no frame run.
    for (int k = 0; k < 2; ++k) s.ok(click_area(5));
    EXPECT_EQ(s.ops(), json::array({cue(CLICK), cue(CLICK)}));
    const json e = elements();
    EXPECT_FALSE(e[AIRSPEED]["hidden"]);
    EXPECT_TRUE(e[MACH]["hidden"]);
}

// Areas 6 and 7 are the speed knob, 11 and 12 the heading knob, 13 and 14 the thumbwheel, and 15
// and 16 the altitude knob. A repeat count of 2 gives three event and cue pairs: the press plus
// two repeats.
TEST_F(ModeControlPanel, KnobsAndThumbwheelRepeatWhileHeld) {
    const struct {
        int area;
        const char* event;
    } cases[] = {{6, "0x10169"},  {7, "0x10168"},  {11, "0x10158"}, {12, "0x10157"},
                 {13, "0x10167"}, {14, "0x10166"}, {15, "0x10165"}, {16, "0x10164"}};
    for (const auto& c : cases) {
        s.ok(click_area(c.area));
        EXPECT_EQ(s.ops(), json::array({event(c.event), cue(CLICK)})) << c.area;
        s.ok(click_area(c.area, 2));
        EXPECT_EQ(s.ops(),
                  json::array({event(c.event), cue(CLICK), event(c.event), cue(CLICK), event(c.event), cue(CLICK)}))
            << c.area;
    }
}

TEST_F(ModeControlPanel, KnobImagesPassTheTargetsUnchanged) {
    // Negative altitude and heading 359.9 pass to the needles unchanged, with no clamping or
    // wrapping by the gauge.
    const struct { double altitude, heading; } cases[] = {{0, 0}, {500, 20}, {10000, 270}, {-100, 359.9}};
    for (const auto& c : cases) {
        s.ok(set_tokens({{"0x6d", c.altitude}, {"0x6b", c.heading}}));
        const json e = elements();
        EXPECT_EQ(e[ALTITUDE_KNOB]["value"], c.altitude);
        EXPECT_EQ(e[HEADING_KNOB]["value"], c.heading);
        EXPECT_FALSE(e[ALTITUDE_KNOB]["bright"]);
        EXPECT_FALSE(e[HEADING_KNOB]["bright"]);
    }
}

// The wheel's y is clamped to ±4000 while the window prints the true value. Infinities print
// right-aligned in five characters, as "  inf" and " -inf".
TEST_F(ModeControlPanel, ThumbwheelStopsAtItsEndsWhileTheWindowShowsTheTrueValue) {
    const struct {
        json vs;
        json wheel;
        const char* text;
    } cases[] = {{0, 0.0, "00000"},        {3999, 3999.0, "03999"},   {4000, 4000.0, "04000"},
                 {5000, 4000.0, "05000"},  {-4000, -4000.0, "-4000"}, {-6000, -4000.0, "-6000"},
                 {"inf", 4000.0, "  inf"}, {"-inf", -4000.0, " -inf"}};
    for (const auto& c : cases) {
        s.ok(set_tokens({{"0x78", c.vs}}));
        const json e = elements();
        EXPECT_EQ(e[WHEEL]["y"], c.wheel) << c.vs;
        EXPECT_EQ(e[WHEEL]["x"], 0.0) << c.vs;
        EXPECT_FALSE(e[WHEEL]["bright"]);
        EXPECT_EQ(e[VERTICAL_SPEED]["text"], c.text) << c.vs;
    }
    // A NaN goes past the clamp unchanged and reaches the wheel's y as NaN.
    s.ok(set_tokens({{"0x78", "nan"}}));
    EXPECT_EQ(elements()[WHEEL]["y"], "nan");  // passes as it is
}

}  // namespace
