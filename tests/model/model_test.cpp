// The aircraft model: the effect of each event on the tokens, the rates of what
// moves, the autopilot flying its targets, engine start, and presets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "host/core/host.h"
#include "host/model/effects.h"
#include "host/model/ids.h"
#include "host/model/navaids.h"
#include "host/protocol/state_file.h"
#include "host/panel/panel_file.h"
#include "host/protocol/scenario.h"
#include "scenario_fixture.h"

namespace {

namespace engine = host::model::engine;
namespace role = host::model::role;
using host::ValueStore;
using host::model::Aircraft;
using testing_support::Scenario;
using json = nlohmann::ordered_json;

struct Case {
    UINT32 event;
    UINT32 param;
    UINT32 token;
    double before;
    double after;
};

TEST(Effects, EachEventActsOnItsTokenAsAPilotExpects) {
    const Case cases[] = {
        {0x102c1, 0, tok::battery_master, 0, 1},                  // battery toggles
        {0x102c1, 0, tok::battery_master, 1, 0},
        {0x10157, 0, tok::selected_heading, 359, 0},             // heading target wraps
        {0x10158, 0, tok::selected_heading, 0, 359},
        {0x10164, 0, tok::selected_altitude, 35000, 35100},      // altitude target in hundreds
        {0x10165, 0, tok::selected_altitude, 0, 0},              // not below 0
        {0x10166, 0, tok::selected_vertical_speed, -100, 0},
        {0x10167, 0, tok::selected_vertical_speed, -6000, -6000},
        {0x10168, 0, tok::selected_airspeed, 250, 251},
        {0x1017d, 0, tok::selected_mach, 0.80, 0.79},
        {0x1015b, 0, tok::barometer, 29.92, 29.93},
        {0x1007e, 0, tok::selected_course, 0, 359},
        {0x10347, 0, tok::nav_source, 0, 1},
        {0x10069, 0, tok::nav1_standby, 0x1790, 0x0890},   // 117.90 + 1 MHz wraps to 108.90
        {0x1006b, 0, tok::nav1_standby, 0x1095, 0x1000},   // 110.95 + 50 kHz stays in the MHz: 110.00
        {0x1006a, 0, tok::nav1_standby, 0x1000, 0x1095},
        {0x10064, 0, tok::com1_standby, 0x1850, 0x3650},   // 118.50 - 1 MHz wraps to 136.50
        {0x10070, 0, tok::adf_frequency, 0x365, 0x465},    // ADF hundreds
        {0x1039d, 0, tok::adf_extension, 0x100, 0x109},    // ADF tenths wrap below 0
        {0x10073, 0, tok::transponder_code, 0x7451, 0x0451},    // code digits run 0 to 7
        {0x1039a, 0, tok::transponder_code, 0x2450, 0x2457},
        {0x10390, 0, tok::nav1_active, 0x1030, 0x1390},           // transfer: standby becomes active
        {0x100a2, 0x3fff, tok::flap_handle, 0, 0},               // the flaps start moving, next frames
        {0x100d8, 0, tok::parking_brake, 0.5, 0},          // any set value releases
        {0x100d8, 0, tok::parking_brake, 0, 1},
        {0x101ac, 0, tok::left_throttle, 0, 1024},         // a lever step is 1/16 of the travel
        {0x101ae, 0, tok::left_throttle, 1024, 0},
        {0x1021f, 0, tok::gear_handle, 16384, 0},          // gear up, in the air
        {0x10220, 0, tok::gear_handle, 0, 16384},
        {0x10100, 0, tok::autopilot, 0, 1},
        {0x100ff, 0, tok::autopilot, 1, 0},                // disengage only disengages
        {0x100ff, 0, tok::autopilot, 0, 0},
        {0x102fc, 0, engine::starter[0], 0, 1},
        {0x103bf, 0, tok::right_fuel_control, 0, 1},
    };
    for (const Case& c : cases) {
        ValueStore v;
        v.set(tok::nav1_standby, 0x1390);  // what a transfer brings
        v.set(c.token, c.before);
        Aircraft a;
        ASSERT_TRUE(a.on_event(c.event, c.param, v)) << std::hex << c.event;
        EXPECT_NEAR(v.get(c.token), c.after, 1e-9) << std::hex << "event 0x" << c.event << " token 0x" << c.token;
    }
}

TEST(Effects, ModesThatExcludeEachOtherAndCommandsKeptByTheModel) {
    ValueStore v;
    Aircraft a;
    v.set(tok::nav_mode, 1);
    a.on_event(0x10106, 0, v);  // heading hold takes over from NAV
    EXPECT_EQ(v.get(tok::heading_hold), 1);
    EXPECT_EQ(v.get(tok::nav_mode), 0);
    a.on_event(0x100bc, 0, v);  // approach: NAV with it, heading hold off
    EXPECT_EQ(v.get(tok::approach_mode), 1);
    EXPECT_EQ(v.get(tok::nav_mode), 1);
    EXPECT_EQ(v.get(tok::heading_hold), 0);
    v.set(tok::airspeed_hold, 1);
    a.on_event(0x1017e, 0, v);  // MACH replaces IAS
    EXPECT_EQ(v.get(tok::mach_hold), 1);
    EXPECT_EQ(v.get(tok::airspeed_hold), 0);
    v.set(role::on_ground, 1);
    v.set(tok::gear_handle, 16384);
    a.on_event(0x1021f, 0, v);  // the handle stays down on the ground
    EXPECT_EQ(v.get(tok::gear_handle), 16384);
    a.on_event(0x101ae, 0, v);  // lever at idle on the ground: reverser
    EXPECT_EQ(v.get(tok::left_reverse), 1);
    a.on_event(0x101ac, 0, v);  // forward stows it first
    EXPECT_EQ(v.get(tok::left_reverse), 0);
    EXPECT_EQ(v.get(tok::left_throttle), 0);
    a.on_event(0x100a2, 0x2aaa, v);
    EXPECT_EQ(a.flap_target, 0x2aaa);
    a.on_event(0x102fa, 0, v);
    a.on_event(0x102fa, 0, v);
    EXPECT_EQ(a.autobrake, 3);
    a.on_event(0x101a9, 0, v);
    EXPECT_EQ(a.feed, 1);
    EXPECT_FALSE(a.on_event(0x12345, 0, v));
}

TEST(Effects, EveryEventTheDefaultPanelSendsHasAnEffect) {
    Scenario s;
    host::load_panel_gauges(s.host(), host::load_panel(VORTANE_SOURCE_DIR "/panels/default.ini"));
    s.ok(R"({"cmd":"model","on":true,"preset":"cruise"})");
    s.ok(R"({"cmd":"frame","n":2})");
    for (const auto& g : s.host().gauges())
        for (std::size_t a = 1; a <= g->areas.size(); ++a) s.host().click(*g, a, 1, 1);
    std::set<UINT32> events;
    for (const auto& op : s.host().take_log())
        if (op.kind == host::Operation::Kind::trigger_key_event) events.insert(op.number);
    EXPECT_GT(events.size(), 70U);
    for (UINT32 e : events) EXPECT_NE(host::model::find_effect(e), nullptr) << std::hex << e;
}

// Frames until token reaches the value, from a preset and a few scenario lines.
struct Flying {
    Scenario s;
    explicit Flying(const std::string& preset) {
        s.ok(R"({"cmd":"model","on":true,"preset":")" + preset + "\"}");
    }
    double get(UINT32 token) { return s.host().values().get(token); }
    int frames_until(const std::function<bool()>& done, int limit) {
        for (int f = 1; f <= limit; ++f) {
            s.host().run_frame();
            if (done()) return f;
        }
        return -1;
    }
};

TEST(Motion, EachFrameIsOneEighteenthOfASecond) {
    Flying a("cruise");
    const double tick = a.get(tok::tick_counter);
    const double seconds = a.get(tok::clock_seconds);
    for (int i = 0; i < 18 * 5; ++i) a.s.host().run_frame();
    EXPECT_EQ(a.get(tok::tick_counter), tick + 90);
    EXPECT_EQ(a.get(tok::clock_seconds), seconds + 5);
    // 257 kt for 5 s: about 0.36 nm eastwards, with the 20 kt wind from 270.
    EXPECT_NEAR(a.get(tok::ground_speed), 461 + 20, 3);
}

TEST(Motion, MovingPartsRunAtTheirRates) {
    struct Rate {
        const char* what;
        std::string line;
        UINT32 token;
        double target;
        double seconds;
    } rates[] = {
        {"gear down", R"({"cmd":"set","tokens":{"0x14b":16384}})", tok::gear_position, 16383, 8},
        {"flaps to 5", "", tok::flap_handle, 2730, 4},
        {"speed brake out", "", tok::speed_brake_handle, 16383, 2},
    };
    for (const Rate& r : rates) {
        Flying a("cruise");
        if (!r.line.empty()) a.s.ok(r.line);
        if (r.token == tok::flap_handle) a.s.host().model().aircraft().on_event(0x100a2, 0xaaa, a.s.host().values());
        if (r.token == tok::speed_brake_handle) a.s.host().model().aircraft().on_event(0x100fa, 0x3fff, a.s.host().values());
        const int frames = a.frames_until([&] { return a.get(r.token) >= r.target; }, 18 * 30);
        EXPECT_NEAR(frames / 18.0, r.seconds, 0.15) << r.what;
    }
}

TEST(Motion, TheAutopilotFliesTheSelectedHeadingAltitudeAndSpeed) {
    Flying a("cruise");
    a.s.ok(R"({"cmd":"set","tokens":{"0x6b":180,"0x6d":33000,"0x78":-1500}})");
    ASSERT_GT(a.frames_until([&] { return std::abs(a.get(tok::heading) - 180) < 0.5; }, 18 * 150), 0);
    for (int i = 0; i < 18 * 10; ++i) a.s.host().run_frame();
    EXPECT_NEAR(a.get(tok::heading), 180, 0.5);
    EXPECT_NEAR(a.get(tok::bank), 0, 0.5);
    EXPECT_LT(a.get(tok::altitude), 34000);
    ASSERT_GT(a.frames_until([&] { return std::abs(a.get(tok::altitude) - 33000) < 10; }, 18 * 120), 0);
    for (int i = 0; i < 18 * 30; ++i) a.s.host().run_frame();
    EXPECT_EQ(a.get(tok::altitude), 33000);  // settled on it, not creeping toward it
    EXPECT_NEAR(a.get(tok::vertical_speed), 0, 1);
    // Mach 0.80 held by the autothrottle at the new level.
    EXPECT_NEAR(a.get(tok::airspeed), 266, 6);
}

// The approach preset: level at 4,400 ft in altitude hold on the localizer,
// below the glideslope, approach mode armed. The aircraft stays level until
// the glideslope deviation enters the capture band (20 of 127, about 0.11
// degrees), leaves altitude hold only then, and follows the glideslope down.
// Flown by the model itself, frame by frame, so a change of the capture or of
// the path shows here (a recorded flight cannot show it).
TEST(Motion, TheApproachCapturesTheGlideslopeInItsBandAndFollowsItDown) {
    constexpr double CAPTURE_BAND = 20;
    Flying a("approach");
    ASSERT_EQ(a.get(tok::altitude_hold), 1);
    ASSERT_EQ(a.get(tok::approach_mode), 1);
    a.s.host().run_frame();  // the radios tuned
    double seen = a.get(tok::glideslope_deviation);  // the deviation the model acts on in the next frame
    ASSERT_LT(seen, -CAPTURE_BAND) << "the preset starts below the glideslope";
    int captured = -1;
    for (int f = 2; f <= 18 * 120 && captured < 0; ++f) {
        a.s.host().run_frame();
        if (a.get(tok::altitude_hold) == 1) {
            EXPECT_NEAR(a.get(tok::altitude), 4400, 5) << "level before the capture, frame " << f;
            seen = a.get(tok::glideslope_deviation);
            continue;
        }
        captured = f;
        EXPECT_LT(std::abs(seen), CAPTURE_BAND) << "captured at frame " << f << " with the deviation outside the band";
    }
    ASSERT_GT(captured, 18) << "the glideslope was captured at once, far below it";
    // On the glideslope all the way down to 2,500 ft, about 1,900 ft lower
    // (within a third of full scale: the model closes on it slowly), and
    // descending at about 3 degrees.
    double worst = 0;
    const int descent = a.frames_until(
        [&] {
            worst = std::max(worst, std::abs(a.get(tok::glideslope_deviation)));
            return a.get(tok::altitude) < 2500;
        },
        18 * 240);
    ASSERT_GT(descent, 0) << "did not descend to 2,500 ft in 4 minutes";
    EXPECT_LT(worst, 127.0 / 3) << "strayed from the glideslope";
    EXPECT_EQ(a.get(tok::approach_mode), 1);
    EXPECT_NEAR(a.get(tok::localizer_deviation), 0, 10);  // still on the localizer
    const double fpm = a.get(tok::vertical_speed) * 60;
    EXPECT_LT(fpm, -600);
    EXPECT_GT(fpm, -1100);
}

// The approach preset flown on to the ground: the autothrottle retards the
// levers in the flare and trips off once they are at idle, and the aircraft
// rolls out to a stop instead of keeping its approach thrust (it used to
// accelerate past 500 kt on the runway).
TEST(Motion, TheApproachLandsAndRollsOutToAStop) {
    Flying a("approach");
    ASSERT_EQ(a.get(tok::autothrottle_arm), 1);
    ASSERT_GT(a.frames_until([&] { return a.get(role::on_ground) == 1; }, 18 * 600), 0) << "never touched down";
    const double touchdown = a.get(tok::airspeed);
    EXPECT_LT(touchdown, 170);
    EXPECT_LT(a.get(tok::left_throttle), 16384 * 0.2) << "landed with thrust";
    double fastest = 0;
    const int stopped = a.frames_until(
        [&] {
            fastest = std::max(fastest, a.get(tok::airspeed));
            return a.get(tok::airspeed) < 5;
        },
        18 * 120);
    EXPECT_GT(stopped, 0) << "still rolling at " << a.get(tok::airspeed) << " kt after 2 minutes";
    EXPECT_LE(fastest, touchdown + 1) << "sped up on the runway";
    EXPECT_EQ(a.get(tok::left_throttle), 0);
    EXPECT_EQ(a.get(tok::right_throttle), 0);
    EXPECT_EQ(a.get(tok::autothrottle_arm), 0) << "the autothrottle still armed on the ground";
    EXPECT_EQ(a.get(role::on_ground), 1);
}

// The autobrake acts from the touchdown on, however the last frame in the air
// ended (here a hair above the ground, coming down).
TEST(Motion, TheAutobrakeBrakesAfterTouchdown) {
    const struct {
        int autobrake;            // the model's setting: 1 off, 3 autobrake 2
        double slowest, fastest;  // knots lost in the first 5 s on the ground
    } cases[] = {{1, 3, 8}, {3, 16, 22}};
    for (const auto& c : cases) {
        Flying a("ready_for_takeoff");
        const double field = host::model::FIELD_ELEVATION_FT;
        a.s.ok(R"({"cmd":"set","tokens":{"0x3d":130,"0x22c":-3,"0x4a":)" + std::to_string(field + 0.005) + "}}");
        a.s.host().model().aircraft().adopt(a.s.host().values());
        a.s.host().model().aircraft().autobrake = c.autobrake;
        ASSERT_GT(a.frames_until([&] { return a.get(role::on_ground) == 1; }, 18), 0);
        const double touchdown = a.get(tok::airspeed);
        for (int i = 0; i < 18 * 5; ++i) a.s.host().run_frame();
        EXPECT_GE(touchdown - a.get(tok::airspeed), c.slowest) << c.autobrake;
        EXPECT_LE(touchdown - a.get(tok::airspeed), c.fastest) << c.autobrake;
    }
}

TEST(Motion, EnginesStartFromColdAndDarkAndBurnFuel) {
    Flying a("cold_and_dark");
    for (const char* e : {"0x102c1", "0x103be", "0x102fc"})  // battery, left fuel control, left starter
        a.s.host().model().aircraft().on_event(std::stoul(e, nullptr, 16), 0, a.s.host().values());
    EXPECT_EQ(a.get(engine::starter[0]), 1);
    const double fuel = a.get(tok::total_fuel);
    double hottest = 0;
    const int started = a.frames_until(
        [&] {
            hottest = std::max(hottest, (a.get(engine::egt[0]) - 492) * 5 / 9);
            return a.get(engine::n2[0]) > 67 && a.get(engine::starter[0]) == 0;
        },
        18 * 120);
    ASSERT_GT(started, 18 * 20);  // a start takes tens of seconds
    for (int i = 0; i < 18 * 20; ++i) a.s.host().run_frame();
    EXPECT_NEAR(a.get(engine::n1[0]), 21, 1);
    EXPECT_GT(a.get(engine::oil_pressure[0]), 5000);  // no low oil pressure alert at idle
    EXPECT_LT(hottest, 666);
    EXPECT_LT(a.get(tok::total_fuel), fuel);
    EXPECT_EQ(a.get(engine::n1[1]), 0);  // the other engine stays off
}

// Oil pressure is one value in the token's unit (pounds per square foot) that
// both displays read: the upper EICAS shows the red "L/R ENG OIL PRES LOW"
// below 5,000 and the yellow "L/R ENG OIL PRES" status line otherwise; the
// lower EICAS shows the token / 14.8, so 338 at the alert's edge.
TEST(OilPressure, TheLowAlertShowsOnlyForAStoppedEngineAndTheLowerEicasAgrees) {
    const auto cut_left = [](Scenario& s) {
        s.host().model().aircraft().on_event(evt::flip_left_fuel_control, 0, s.host().values());
    };
    const auto takeoff_thrust = [](Scenario& s) { s.ok(R"({"cmd":"set","tokens":{"0x80":15565,"0xa3":15565}})"); };
    const auto start_left = [](Scenario& s) {
        for (UINT32 e : {evt::toggle_battery, evt::flip_left_fuel_control, evt::left_starter})
            s.host().model().aircraft().on_event(e, 0, s.host().values());
    };
    const struct {
        const char* what;
        const char* preset;
        std::function<void(Scenario&)> act;
        int seconds;
        bool left_low, right_low;
    } cases[] = {
        {"both engines stopped at the stand", "cold_and_dark", nullptr, 1, true, true},
        {"left engine starting, not yet at idle", "cold_and_dark", start_left, 15, true, true},
        {"left engine started, at idle", "cold_and_dark", start_left, 90, false, true},
        {"both at idle on the runway", "ready_for_takeoff", nullptr, 1, false, false},
        {"takeoff thrust", "ready_for_takeoff", takeoff_thrust, 20, false, false},
        {"cruise thrust", "cruise", nullptr, 20, false, false},
        {"approach thrust", "approach", nullptr, 20, false, false},
        {"left engine cut off in cruise, windmilling", "cruise", cut_left, 60, true, false},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.host().load({"upper_eicas", "lower_eicas"});
        s.ok(std::string(R"({"cmd":"model","on":true,"preset":")") + c.preset + "\"}");
        if (c.act) c.act(s);
        for (int i = 0; i < 18 * c.seconds; ++i) s.host().run_frame();
        const json upper = s.ok(R"({"cmd":"eval","gauge":"upper_eicas"})")["elements"];
        const json lower = s.ok(R"({"cmd":"eval","gauge":"lower_eicas"})")["elements"];
        const bool low[2] = {c.left_low, c.right_low};
        for (int side = 0; side < 2; ++side) {
            const std::string where = std::string(c.what) + (side == 0 ? ", left" : ", right");
            EXPECT_EQ(!upper[22 + 2 * side]["hidden"].get<bool>(), low[side]) << where << ": ENG OIL PRES LOW";
            EXPECT_EQ(!upper[23 + 2 * side]["hidden"].get<bool>(), !low[side]) << where << ": ENG OIL PRES";
            const double shown = std::stod(lower[14 + side]["text"].get<std::string>());
            if (low[side]) {
                EXPECT_LT(shown, 338) << where;
            } else {
                EXPECT_GE(shown, 338) << where;  // 35 psi and more: 390 at idle to about 590 at full thrust
                EXPECT_LE(shown, 600) << where;
            }
        }
    }
}

// A preset's clicks set the switches only a gauge keeps, as the panel comes up;
// a preset loaded into a panel already drawn leaves them as they are.
TEST(Presets, ClicksSetTheGaugesOwnSwitchesOnTheirFirstDraw) {
    Scenario s;
    s.host().load({"radio_panel", "transponder", "nav_computer_1"});
    s.ok(R"({"cmd":"model","on":true,"preset":"cruise"})");
    for (int round = 0; round < 2; ++round) {
        s.ok(R"({"cmd":"frame","n":2})");
        const json radio = s.ok(R"({"cmd":"eval","gauge":"radio_panel"})")["elements"];
        EXPECT_FALSE(radio[5]["hidden"]) << round;  // the ADF's bar: the panel is on, the ADF selected
        EXPECT_FALSE(radio[14]["hidden"]) << round;
        EXPECT_EQ(radio[14]["text"], "365.0") << round;
        EXPECT_TRUE(radio[6]["hidden"]) << round;  // NAV 1's window
        EXPECT_FALSE(s.ok(R"({"cmd":"eval","gauge":"transponder"})")["elements"][1]["hidden"]) << round;
        EXPECT_FALSE(s.ok(R"({"cmd":"eval","gauge":"nav_computer_1"})")["elements"][1]["hidden"]) << round;
        s.ok(R"({"cmd":"model","on":true,"preset":"cruise"})");  // again, on the panel as it is
    }
}

TEST(Presets, EachPresetLoadsAndBadInputChangesNothing) {
    for (const char* name : {"cold_and_dark", "ready_for_takeoff", "cruise", "approach"}) {
        Scenario s;
        s.ok(std::string(R"({"cmd":"model","on":true,"preset":")") + name + "\"}");
        EXPECT_GT(s.host().values().get(tok::total_fuel), 0) << name;
    }
    Scenario s;
    s.ok(R"({"cmd":"set","tokens":{"0x3d":123}})");
    const auto bad = std::filesystem::temp_directory_path() / "vortane_bad_state.json";
    const struct {
        std::string content;
        std::string error;
    } files[] = {
        {"{\"tokens\": {\"0x3d\": 250, ", "not a JSON document"},
        {R"({"tokens": {"0x3d": 250, "speed": 3}})", "token \"speed\" is not a number"},
        {R"({"tokens": {"0x3d": "fast"}})", "value of token 0x3d must be a number"},
        {R"({"tokens": {"0x18": 1.5}})", "token 0x18 takes a 32-bit BCD integer"},
        {R"({"tokens": {}, "tokenz": {}})", "unknown key \"tokenz\""},
        {R"({"tokens": {}, "clicks": {"gauge": "radio_panel", "area": 17}})", "\"clicks\" must be a list"},
        {R"({"tokens": {}, "clicks": [{"gauge": "radio_panel"}]})",
         "clicks[0]: expected {\"gauge\": NAME, \"area\": N}"},
        {R"({"tokens": {}, "clicks": [{"gauge": "radio_panel", "area": 17}, {"gauge": "Radio Panel", "area": 1}]})",
         "clicks[1]: \"gauge\" must be a gauge name"},
        {R"({"tokens": {}, "clicks": [{"gauge": "radio_panel", "area": 0}]})", "clicks[0]: \"area\""},
        {R"({"tokens": {}, "clicks": [{"gauge": "radio_panel", "area": 17, "why": "on"}]})",
         "clicks[0]: unknown key \"why\""},
    };
    for (const auto& f : files) {
        std::ofstream(bad) << f.content;
        const json reply = s.send(R"({"cmd":"model","on":true,"preset":")" + bad.string() + "\"}");
        EXPECT_FALSE(reply["ok"]);
        const std::string error = reply["error"];
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
        EXPECT_NE(error.find(f.error), std::string::npos) << error;
    }
    const json reply = s.send(R"({"cmd":"model","on":true,"preset":"cruse"})");
    EXPECT_EQ(reply["error"], "unknown preset \"cruse\" (presets: approach, cold_and_dark, cruise, ready_for_takeoff)");
    EXPECT_EQ(s.host().values().get(tok::airspeed), 123);
    EXPECT_FALSE(s.host().model().enabled());
    std::filesystem::remove(bad);
}

}  // namespace
