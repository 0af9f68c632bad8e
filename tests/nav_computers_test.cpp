// The clock and the two navigation pages, driven through the host: the
// chronometers counted on the simulator's tick counter, the readouts and their
// folding, the page switches with the battery master, the coordinate pages'
// conversion and hemisphere labels, the mask, the clicks and their cues.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// Service ids handed to the host's service command. tick() runs UPDATE after setting the counter,
// and the Clock and NavPageTwo fixtures run DRAW once right after loading, so their tests start
// past the first draw.
constexpr int UPDATE = 6;
constexpr int DRAW = 10;

// Fixture shared by the three pages: one Scenario and the name of the gauge it loaded. Every
// helper addresses `gauge`, so load() must run before any of them, as each SetUp does.
struct Page : ::testing::Test {
    Scenario s;
    std::string gauge;

    // Records the name for later commands, loads only that gauge and drains the operations the
    // load produced, so later checks of operations start empty.
    void load(const std::string& name) {
        gauge = name;
        s.ok(R"({"cmd":"load","gauges":[")" + name + "\"]}");
        s.ops();
    }
    // Sends one token; the value goes through json dump, so a fraction such as 4.6 or 0.999
    // reaches the host as that number rather than a hand-formatted string.
    void set(const std::string& token, double value) {
        s.ok(R"({"cmd":"set","tokens":{")" + token + "\":" + json(value).dump() + "}}");
    }
    void service(int id) { s.ok(R"({"cmd":"service","gauge":")" + gauge + R"(","id":)" + std::to_string(id) + "}"); }
    // One update seeing the tick counter at `t`.
    void tick(double t) {
        set("0x1", t);
        // The counter is set before the update runs, so the update sees `t`; swapping the two
        // would let the update read the previous counter.
        service(UPDATE);
    }
    // Drains pending operations first, so the returned list holds only what this click caused,
    // such as one click cue or one key event.
    json click(int area) {
        s.ops();
        s.ok(R"({"cmd":"click","gauge":")" + gauge + R"(","area":)" + std::to_string(area) + "}");
        return anonymous(s.ops());
    }
    // Each call evaluates anew, so a value read after set() without an update still reflects the
    // token; text(i) relies on that.
    json elements() { return s.ok(R"({"cmd":"eval","gauge":")" + gauge + "\"}")["elements"]; }
    std::string text(std::size_t i) { return elements()[i]["text"].get<std::string>(); }
    json info() { return s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}"); }
};

// ---- Clock ----------------------------------------------------------------------------

constexpr std::size_t LOWER = 2, SECONDS = 3, MINUTES = 4, HOUR_HAND = 5, MINUTE_HAND = 6, SECOND_HAND = 7, BUTTON = 8;
// Area ids start at 1: the start button, then the down and up keys.
constexpr int START = 1, DOWN_KEY = 2, UP_KEY = 3;

struct Clock : Page {
    // Loads the clock and runs its first draw, so every test begins with the chronometer stopped
    // at zero.
    void SetUp() override {
        load("chrono");
        service(DRAW);
    }
    // The chronometer's window as read: minutes, then ": " and seconds.
    std::string chronometer() {
        const json e = elements();
        return e[MINUTES]["text"].get<std::string>() + " " + e[SECONDS]["text"].get<std::string>();
    }
    // Puts the counter at `t` before the click, so the chronometer schedules its first second at t
    // + 18 and its first minute at t + 1080, as the traces below show.
    void start_at(double t) {
        tick(t);
        ASSERT_EQ(click(START), json::array({CLICK_CUE}));
    }
};

TEST_F(Clock, DeclaresItsElementsAndAreas) {
    const json i = info();
    std::vector<std::string> flags;
    for (const auto& e : i["elements"]) flags.push_back(e["flags"]);
    EXPECT_EQ(flags,
              (std::vector<std::string>{"0x83", "0x83", "0x83", "0x83", "0x83", "0x4083", "0x83", "0x83", "0x83"}));
    // The hour hand's calibration goes round a twelve-hour dial twice: 0 and
    // 12 at the top, 3 to the right, 9 and 21 to the left, 18 at the bottom.
    const json& cal = i["elements"][HOUR_HAND]["calibration"];
    // Finds the point whose third value equals `hours` and returns its x and y; a missing point
    // records a failure and yields (0, 0) so the remaining checks still run.
    const auto at = [&](double hours) {
        for (const json& p : cal)
            if (p[2] == hours) return std::pair{p[0].get<int>(), p[1].get<int>()};
        ADD_FAILURE() << "no calibration point at " << hours;
        return std::pair{0, 0};
    };
    // The hour values ascend strictly, which keeps each lookup below unambiguous.
    for (std::size_t k = 1; k < cal.size(); ++k) EXPECT_GT(cal[k][2], cal[k - 1][2]);
    const auto [top_x, top_y] = at(0);
    EXPECT_LE(std::abs(at(12).first - top_x), 1);
    EXPECT_EQ(at(12).second, top_y);
    EXPECT_GT(at(3).first, top_x);
    EXPECT_LT(at(9).first, top_x);
    EXPECT_LT(at(21).first, top_x);
    // Larger y lies lower: the 18 point sits below the 3 point, which sits below the top.
    EXPECT_GT(at(18).second, at(3).second);
    EXPECT_GT(at(3).second, top_y);
    EXPECT_EQ(i["elements"][HOUR_HAND]["ref"], json::parse("[6,8]"));
    EXPECT_EQ(i["elements"][MINUTE_HAND]["ref"], json::parse("[7,8]"));
    EXPECT_EQ(i["elements"][BUTTON]["bitmap"], "0x1600");
    EXPECT_EQ(i["elements"][BUTTON]["images"], 2);
    EXPECT_EQ(i["elements"][1]["images"], 2);
    // The lower window reads token 0x150; its other two token slots are unused.
    EXPECT_EQ(i["elements"][LOWER]["tokens"], json::parse(R"(["0x150","0x0","0x0"])"));
    EXPECT_EQ(i["elements"][MINUTES]["color2"], "#ff8040");
    // The start button under its area; the down key left of the up key.
    ASSERT_EQ(i["areas"].size(), 3U);
    expect_image_under_area(s, gauge, BUTTON, START);
    EXPECT_LT(area_box(i, DOWN_KEY).x, area_box(i, UP_KEY).x);
    const char* cursors[] = {"hand", "down", "up"};
    // Area a sits at index a - 1 of the areas array.
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(i["areas"][a - 1]["cursor"], cursors[a - 1]) << a;
        EXPECT_EQ(i["areas"][a - 1]["flags"], "0x20000000") << a;
    }
    expect_areas_inside_and_apart(i);
}

TEST_F(Clock, StoppedAtFirstSoNoTickCounts) {
    // No START click has happened, so even ticks that would be due from zero leave both units at
    // zero and the button image at 0.
    for (const double t : {5.0, 18.0, 1080.0}) tick(t);
    EXPECT_EQ(chronometer(), "00 : 00");
    EXPECT_EQ(elements()[BUTTON]["value"], 0);
}

TEST_F(Clock, StartedAtTick500CountsSecondsEvery18TicksAndMinutesEvery1080) {
    start_at(500);
    EXPECT_EQ(elements()[BUTTON]["value"], 1);
    // Started at 500, the seconds are due at 518 and then every 18 ticks; the second 518 does not
    // count again because the schedule has moved to 536, and 535 is one short. The minutes are due
    // at 500 + 1080 = 1580 whatever the seconds do.
    const struct {
        double t;
        const char* reads;
    } steps[] = {
        {517, "00 : 00"}, {518, "00 : 01"}, {518, "00 : 01"},  {535, "00 : 01"},
        {536, "00 : 02"}, {554, "00 : 03"}, {1580, "01 : 03"},  // minutes on their own schedule
    };
    for (const auto& step : steps) {
        tick(step.t);
        EXPECT_EQ(chronometer(), step.reads) << step.t;
    }
}

TEST_F(Clock, ASteppedOverTickStopsThatUnitUntilStoppedAndStarted) {
    start_at(500);
    tick(519);  // past 518 without equalling it
    // The seconds wait for exactly 518, which never comes again, so 536 and 554 count nothing
    // while the minutes still reach 1580.
    for (const double t : {536.0, 554.0, 1580.0}) tick(t);
    EXPECT_EQ(chronometer(), "01 : 00");                // seconds stopped, minutes still on schedule
    EXPECT_EQ(click(START), json::array({CLICK_CUE}));  // stop: back to zero
    EXPECT_EQ(chronometer(), "00 : 00");
    EXPECT_EQ(elements()[BUTTON]["value"], 0);
    tick(1598);
    EXPECT_EQ(chronometer(), "00 : 00");  // stopped: schedules 0
    // Starting again reschedules both units from the new counter, so 2018 counts one second.
    start_at(2000);
    tick(2018);
    EXPECT_EQ(chronometer(), "00 : 01");
}

TEST_F(Clock, SecondsAndMinutesWrapInTheUpdateThatReachesSixty) {
    start_at(1);
    double t = 1;
    // Seconds fall due at 19, 37, and so on up to 1 + 59 × 18 = 1063, reaching 59.
    for (int n = 1; n <= 59; ++n) tick(t += 18);
    EXPECT_EQ(chronometer(), "00 : 59");
    tick(t += 18);  // the sixtieth second, also the first minute at 1080
    EXPECT_EQ(chronometer(), "01 : 00");
    for (int m = 2; m <= 60; ++m) tick(m * 1080.0 + 1);  // seconds stepped over from here on
    // Minute 60 at 60 × 1080 + 1 folds to 00; the seconds, next due at 1099, were stepped over at
    // 2161 and stay at 00.
    EXPECT_EQ(chronometer(), "00 : 00");
}

TEST_F(Clock, HourHandAddsTheFractionOfItsMinutesBand) {
    const struct {
        double hours, minutes, value;
    } cases[] = {
        {14, 35, 14.667}, {14, 0, 14},   {23, 50, 23.917}, {1, 1, 1.167},  {1, 9, 1.167},  {1, 10, 1.333},
        {1, 19, 1.333},   {1, 20, 1.5},  {1, 30, 1.667},   {1, 40, 1.833}, {1, 49, 1.833}, {1, 59, 1.917},
        {1, 60, 1},       {1, 9.5, 1.5}, {1, -1, 1},  // 9.5 lies in two bands and takes both fractions
    };
    // Traced through the cases: minutes 1 and 9 add 0.167, 10 and 19 add 0.333, 20 adds 0.5, 30
    // and 35 add 0.667, 40 and 49 add 0.833, 50 and 59 add 0.917; 0, 60 and -1 add nothing, and
    // 9.5 takes 0.167 + 0.333 = 0.5.
    for (const auto& c : cases) {
        set("0x3", c.hours);
        set("0x4", c.minutes);
        service(UPDATE);
        const json e = elements();
        EXPECT_NEAR(e[HOUR_HAND]["value"].get<double>(), c.value, 1e-9) << c.hours << ":" << c.minutes;
        // The hour hand stays lit in every case.
        EXPECT_TRUE(e[HOUR_HAND]["bright"]);
    }
}

TEST_F(Clock, HandsAndLowerWindowFollowTheirTokens) {
    // Sets three tokens in one command so a single update sees them together.
    s.ok(R"({"cmd":"set","tokens":{"0x4":42,"0x5":17,"0x150":7}})");
    service(UPDATE);
    const json e = elements();
    EXPECT_EQ(e[MINUTE_HAND]["value"], 42);
    EXPECT_EQ(e[SECOND_HAND]["value"], 17);
    EXPECT_EQ(e[LOWER]["text"], "07");
    EXPECT_EQ(e[LOWER]["value"], 7);
    for (const std::size_t i : {LOWER, SECONDS, MINUTES, HOUR_HAND, MINUTE_HAND, SECOND_HAND}) {
        EXPECT_TRUE(e[i]["bright"]) << i;
        EXPECT_FALSE(e[i]["hidden"]) << i;
    }
    set("0x150", 4.6);
    // No update runs after the set, yet eval reads the new value; 4.6 prints as 05, so the window
    // rounds rather than truncates.
    EXPECT_EQ(text(LOWER), "05");
}

TEST_F(Clock, ArrowKeysSendTheirEventWithoutACue) {
    const struct {
        int area;
        const char* event;
    } cases[] = {{DOWN_KEY, "0x100fe"}, {UP_KEY, "0x100fd"}};
    // Each arrow key yields exactly one trigger_key_event with param 0 and no cue.
    for (const auto& c : cases)
        EXPECT_EQ(click(c.area), json::array({{{"op", "trigger_key_event"}, {"event", c.event}, {"param", 0}}}))
            << c.area;
    EXPECT_EQ(elements()[BUTTON]["value"], 0);  // the chronometer is not touched
}

// ---- First navigation page -------------------------------------------------------------

constexpr std::size_t METRES = 1, SPEED = 2, BEARING = 3, DISTANCE = 4, FEET = 5, HOURS = 6, NAV_MINUTES = 7,
                      NAV_SECONDS = 8;
// Area ids: 1 restarts the chronometer, 2 toggles the page.
constexpr int RESTART = 1, PAGE_SWITCH = 2;

struct NavPageOne : Page {
    void SetUp() override { load("nav_computer_1"); }
    // Runs the first draw, then sets the counter and the battery master to 1 and toggles the page
    // on; the draw comes first because the first draw resets the chronometer and its schedules, as
    // the tick-zero test shows.
    void switched_on() {
        service(DRAW);
        set("0x1", 5);
        set("0x16c", 1);
        ASSERT_EQ(click(PAGE_SWITCH), json::array({CLICK_CUE}));
    }
    std::string chronometer() {
        const json e = elements();
        return e[HOURS]["text"].get<std::string>() + " " + e[NAV_MINUTES]["text"].get<std::string>() + " " +
               e[NAV_SECONDS]["text"].get<std::string>();
    }
};

TEST_F(NavPageOne, DeclaresItsLinesTopToBottomInOneStyle) {
    const json i = info();
    ASSERT_EQ(i["elements"].size(), 9U);
    // The chronometer's line, the feet, then metres, speed, bearing, distance.
    expect_lines_top_to_bottom(i, {HOURS, FEET, METRES, SPEED, BEARING, DISTANCE});
    expect_row_left_to_right(i, {HOURS, NAV_MINUTES, NAV_SECONDS});
    // Each line reads its own simulator value; the computed ones read none.
    const char* tokens[] = {"0x33d", "0x35b", "0x358", "0x35c", "0x0", "0x0", "0x0", "0x0"};
    for (std::size_t k = 1; k <= 8; ++k) {
        const json& e = i["elements"][k];
        EXPECT_EQ(e["tokens"][0], tokens[k - 1]) << k;
        for (const char* same : {"flags", "font", "weight", "color", "color2"})
            EXPECT_EQ(e[same], i["elements"][1][same]) << k << " " << same;
    }
    EXPECT_EQ(i["elements"][1]["color"], "#00ff00");
    EXPECT_EQ(i["areas"].size(), 2U);
}

TEST_F(NavPageOne, LinesShowOnlyWhileSwitchedOnAndTheBatteryMasterIsExactlyOne) {
    const struct {
        double battery;
        bool switched_on, shown;
    } cases[] = {{1, true, true}, {1.0, false, false}, {0.999, true, false}, {2, true, false}, {0, true, false}};
    service(DRAW);
    // Mirrors the page's on/off state, which starts off after load, so the switch is clicked only
    // when a case needs the other state.
    int state = 0;
    for (const auto& c : cases) {
        if (c.switched_on != (state == 1)) {
            EXPECT_EQ(click(PAGE_SWITCH), json::array({CLICK_CUE}));
            state = 1 - state;
        }
        set("0x16c", c.battery);
        service(UPDATE);
        const json e = elements();
        for (std::size_t k = 1; k <= 8; ++k) {
            // Hidden unless the page is on and the master is exactly 1: 1.0 with the page off,
            // 0.999, 2 and 0 all hide every line.
            EXPECT_EQ(e[k]["hidden"], !c.shown) << c.battery << " line " << k;
            if (c.shown) {
                EXPECT_TRUE(e[k]["bright"]) << k;
            }
        }
    }
}

TEST_F(NavPageOne, DataLinesCarryTheirExactFormats) {
    switched_on();
    // The feet line is derived from the metres token: 1000 m gives 3280 ft. Speed 251.4 prints
    // 251, bearing 7 pads to 007, and distance 12.34 keeps one decimal, 12.3.
    s.ok(R"({"cmd":"set","tokens":{"0x33d":1000,"0x35b":251.4,"0x358":7,"0x35c":12.34}})");
    service(UPDATE);
    const json e = elements();
    EXPECT_EQ(e[METRES]["text"], "POS ALT  1000 M");
    EXPECT_EQ(e[SPEED]["text"], "GRND SPEED    251 KT");
    EXPECT_EQ(e[BEARING]["text"], "BRG  TO WP  007");
    EXPECT_EQ(e[DISTANCE]["text"], "DIST TO WP  12.3  nm");
    EXPECT_EQ(e[FEET]["text"], "POS ALT  3280  FT");
    EXPECT_EQ(e[FEET]["value"], 3280);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 00 : 00");
}

TEST_F(NavPageOne, FirstUpdateAtTickZeroCountsEveryUnitAndTheFirstDrawKeepsTheSeconds) {
    tick(0);                                           // all schedules 0: every unit counts and schedules from 0
    EXPECT_EQ(chronometer(), "CHRONO  01 : 01 : 01");  // printed also while hidden
    service(DRAW);                                     // hours, minutes and schedules back to 0; seconds kept
    set("0x16c", 1);
    click(PAGE_SWITCH);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 00 : 01");
    for (const double t : {18.0, 1080.0, 64800.0}) tick(t);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 00 : 01");  // schedules 0 again: it stands still
}

TEST_F(NavPageOne, RestartAtTick1000SchedulesEachUnitOnItsOwn) {
    switched_on();
    // The counter is set before RESTART so the units schedule from 1000: seconds at 1018, minutes
    // at 2080, hours at 65800.
    tick(1000);
    EXPECT_EQ(click(RESTART), json::array({CLICK_CUE}));
    // After 1036 the seconds are due at 1054, which 2080 steps over, so they stop; 65800 steps
    // over the next minute at 3160, and the counter going back to 2098 counts nothing.
    const struct {
        double t;
        const char* reads;
    } steps[] = {
        {1017, "CHRONO  00 : 00 : 00"}, {1018, "CHRONO  00 : 00 : 01"},  {1036, "CHRONO  00 : 00 : 02"},
        {2080, "CHRONO  00 : 01 : 02"}, {65800, "CHRONO  01 : 01 : 02"}, {2098, "CHRONO  01 : 01 : 02"},
    };
    for (const auto& step : steps) {
        tick(step.t);
        EXPECT_EQ(chronometer(), step.reads) << step.t;
    }
}

TEST_F(NavPageOne, TheSecondsReadoutFoldsSixtyToZeroAndTheChronometerCountsWhileHidden) {
    // The page is never switched on before the sixtieth second, so the chronometer counts while
    // every line is hidden.
    service(DRAW);
    tick(1);
    // A restart with the counter at 1 schedules the seconds at 19 and the minutes at 1081.
    click(RESTART);
    double t = 1;
    for (int n = 1; n <= 59; ++n) tick(t += 18);
    elements();     // page off: the readouts still fold and print
    tick(t += 18);  // the sixtieth second and the first minute
    set("0x16c", 1);
    click(PAGE_SWITCH);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 01 : 00");
    tick(t += 18);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 01 : 01");  // the fold was kept in the counter
}

TEST_F(NavPageOne, ASteppedOverTickStopsThatUnitUntilTheNextRestart) {
    switched_on();
    tick(1000);
    click(RESTART);
    // 1019 steps over the seconds due at 1018, so the seconds stop while the minutes still count
    // at 2080.
    tick(1019);
    for (const double t : {1036.0, 2080.0}) tick(t);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 01 : 00");
    tick(3000);
    // A restart at 3000 reschedules every unit, which brings the stopped seconds back: 3018 counts
    // one.
    click(RESTART);
    tick(3018);
    EXPECT_EQ(chronometer(), "CHRONO  00 : 00 : 01");
}

// ---- Second navigation page -----------------------------------------------------------

constexpr std::size_t HEIGHT_LINE = 21, MASK = 22;

// The first element of each coordinate row: north or east label, then south or
// west, degrees, minutes, hundredths.
constexpr std::size_t ROWS[] = {1, 6, 11, 16};
// Tokens of the four rows in ROWS order, each row's north/east and south/west words in LABELS
// beside it.
const char* const TOKENS[] = {"0x47", "0x48", "0x348", "0x349"};
const char* const LABELS[][2] = {{"POS LAT N", "POS LAT S"},
                                 {"POS LON E", "POS LON W"},
                                 {"NXT WP LT N", "NXT WP LT S"},
                                 {"NXT WP LN E", "NXT WP LN W"}};
// Raw token values of one degree for each row.
constexpr double RAW_PER_DEGREE[] = {40007000.0 / 360, 281474976710656.0 / 360, 40007000.0 / 360, 11930464};

struct NavPageTwo : Page {
    void SetUp() override {
        load("nav_computer_2");
        service(DRAW);
    }
    // Degrees, minutes, hundredths of one row.
    std::string position(std::size_t row) {
        const json e = elements();
        // Degrees, minutes and hundredths are the three elements after the row's two label words.
        const std::size_t r = ROWS[row];
        return e[r + 2]["text"].get<std::string>() + " " + e[r + 3]["text"].get<std::string>() + " " +
               e[r + 4]["text"].get<std::string>();
    }
};

TEST_F(NavPageTwo, DeclaresItsRowsTopToBottomAndTheMaskOverAll) {
    const json i = info();
    // Four rows of five elements fill indices 1 to 20, the height line is 21 and the mask 22.
    ASSERT_EQ(i["elements"].size(), 23U);
    // Four coordinate rows, then the height line: each row's label and
    // hemisphere words share its first column, then degrees, minutes and
    // hundredths from left to right.
    expect_lines_top_to_bottom(i, {ROWS[0], ROWS[1], ROWS[2], ROWS[3], HEIGHT_LINE});
    for (const std::size_t r : ROWS) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(text_box(i["elements"][r + 1]).x, text_box(i["elements"][r]).x);
        expect_row_left_to_right(i, {r + 1, r + 2, r + 3, r + 4});
        EXPECT_EQ(text_box(i["elements"][r]).y, text_box(i["elements"][r + 1]).y);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(i["elements"][r + k]["color"], "#00ff00");
            EXPECT_EQ(i["elements"][r + k]["flags"], "0x83");
        }
    }
    // The mask is the last element, so it covers every line when shown.
    const json& mask = i["elements"][MASK];
    EXPECT_EQ(MASK, i["elements"].size() - 1);
    EXPECT_EQ(mask["kind"], "icon");
    EXPECT_EQ(mask["images"], 2);
    EXPECT_EQ(mask["pos"], json::parse("[0,0]"));
    // The mask's image, placed at [0,0], is exactly as large as the gauge.
    const Box covered = image_box(s, gauge, mask);
    EXPECT_EQ(json::array({covered.w, covered.h}), i["size"]);
    EXPECT_EQ(i["areas"].size(), 1U);
}

TEST_F(NavPageTwo, EveryRowSplitsItsCoordinateIntoDegreesMinutesAndHundredths) {
    const struct {
        double hundredths;  // of a minute of arc; the raw value is derived per row
        const char* reads;
        int label;  // 0 north/east, 1 south/west, -1 none
    } cases[] = {
        {282530.4, "47 05 .30'", 0},  // 47 degrees 5.30 minutes
        {-282530.4, "47 05 .30'", 1}, {0, "0 00 .00'", -1},       {6000.5, "1 00 .00'", 0},
        {5999.5, "0 59 .99'", 0},     {-18907.5, "3 09 .07'", 1}, {742560.5, "123 45 .60'", 0},
    };
    // Every case runs through all four rows, each with its own raw scale, so the same reading must
    // come out of each conversion.
    for (std::size_t row = 0; row < 4; ++row) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(TOKENS[row]) + " at " + std::to_string(c.hundredths));
            set(TOKENS[row], c.hundredths / 6000 * RAW_PER_DEGREE[row]);
            service(UPDATE);
            EXPECT_EQ(position(row), c.reads);
            const json e = elements();
            for (int side = 0; side < 2; ++side) {
                const json& label = e[ROWS[row] + static_cast<std::size_t>(side)];
                // Only the label for the value's sign shows: side 0 for positive, side 1 for
                // negative, neither for zero; each label's text starts with its hemisphere words
                // and a space.
                EXPECT_EQ(label["hidden"], side != c.label) << side;
                EXPECT_EQ(label["text"].get<std::string>().substr(0, std::string(LABELS[row][side]).size() + 1),
                          std::string(LABELS[row][side]) + " ");
            }
        }
    }
}

TEST_F(NavPageTwo, TruncationAppliesToTheFullProductOnly) {
    // Waypoint longitude, one raw unit a 1/11930464 degree: products of 6000.9 and 5999.99 hundredths.
    const struct {
        double hundredths;
        const char* reads;
    } cases[] = {{6000.9, "1 00 .00'"}, {5999.99, "0 59 .99'"}, {-6000.9, "1 00 .00'"}, {109.5, "0 01 .09'"}};
    // 109.5 hundredths is 1 minute and 9.5 hundredths, read as 01 .09; 6000.9 is one degree and
    // 0.9 of a hundredth, read as 1 00 .00, and -6000.9 reads the same digits.
    for (const auto& c : cases) {
        set("0x349", c.hundredths / 6000 * 11930464);
        service(UPDATE);
        EXPECT_EQ(position(3), c.reads) << c.hundredths;
    }
}

TEST_F(NavPageTwo, CoordinatesBeyondTheIntegerRangeAreHeldAtItsEnd) {
    const struct {
        double raw;
        const char* reads;
    } cases[] = {{1e300, "357913 56 .47'"}, {-1e300, "357913 56 .47'"}, {-5e12, "357913 56 .47'"}};
    for (const auto& c : cases) {
        set("0x349", c.raw);
        service(UPDATE);
        EXPECT_EQ(position(3), c.reads) << c.raw;
    }
    // Sent as the string "nan"; the row then reads all zeros.
    s.ok(R"({"cmd":"set","tokens":{"0x349":"nan"}})");
    service(UPDATE);
    EXPECT_EQ(position(3), "0 00 .00'");
}

TEST_F(NavPageTwo, HeightAboveGroundSubtractsTheElevationIn256thsOfAMetre) {
    const struct {
        double altitude, elevation;
        const char* reads;
    } cases[] = {{100, 25600, "ALT F. GND   0 FT"},
                 {1000, 0, "ALT F. GND   3280 FT"},
                 {1000, 256 * 500, "ALT F. GND   1640 FT"}};
    // Elevation is in 256ths of a metre: 25600 / 256 = 100 m cancels the 100 m altitude to 0 ft,
    // and 128000 / 256 = 500 m leaves 500 m, 1640 ft.
    for (const auto& c : cases) {
        set("0x33d", c.altitude);
        set("0x2", c.elevation);
        service(UPDATE);
        const json e = elements()[HEIGHT_LINE];
        EXPECT_EQ(e["text"], c.reads);
        EXPECT_TRUE(e["bright"]);
        EXPECT_FALSE(e["hidden"]);
    }
}

TEST_F(NavPageTwo, MaskCoversThePageWhileOffOrWhileTheBatteryMasterReadsZero) {
    const struct {
        bool switched_on;
        double battery;
        bool masked;
    } cases[] = {{false, 1, true},   {true, 1, false},  {true, 0, true},
                 {true, 0.5, false}, {true, -1, false}, {false, 0, true}};
    bool on = false;
    // The mask shows while the page is off, or while it is on with the master exactly 0; 0.5 and
    // -1 leave it hidden.
    for (const auto& c : cases) {
        if (c.switched_on != on) {
            // Area 1 is the page switch on this gauge; each toggle plays one click cue.
            EXPECT_EQ(click(1), json::array({CLICK_CUE}));
            on = !on;
        }
        set("0x16c", c.battery);
        service(UPDATE);
        const json e = elements()[MASK];
        EXPECT_EQ(e["hidden"], !c.masked) << c.switched_on << " " << c.battery;
        // In every case the mask stays unlit at image 0.
        EXPECT_FALSE(e["bright"]);
        EXPECT_EQ(e["value"], 0);
    }
}

}  // namespace
