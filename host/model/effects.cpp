#include "effects.h"

#include <algorithm>
#include <cmath>

#include "ids.h"

namespace host::model {

namespace {

bool on(const ValueStore& v, UINT32 token) { return v.get(token) == 1.0; }
void flag(ValueStore& v, UINT32 token, bool value) { v.set(token, value ? 1.0 : 0.0); }

// Lateral modes exclude one another: heading hold, NAV, approach, back course.
void lateral(ValueStore& v, UINT32 mode) {
    const bool now = !on(v, mode);
    for (UINT32 t : {tok::ap_heading_hold, tok::ap_nav, tok::ap_approach, tok::ap_back_course}) flag(v, t, false);
    flag(v, mode, now);
    if (now && (mode == tok::ap_approach || mode == tok::ap_back_course)) flag(v, tok::ap_nav, true);
}
void heading_hold(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::ap_heading_hold); }
void nav_mode(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::ap_nav); }
void approach_mode(Aircraft&, ValueStore& v, UINT32) {
    lateral(v, tok::ap_approach);  // altitude hold stays until the glideslope is captured
}
void back_course_mode(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::ap_back_course); }

// Speed modes: IAS and MACH exclude each other.
void airspeed_mode(Aircraft&, ValueStore& v, UINT32) {
    flag(v, tok::ap_airspeed_hold, !on(v, tok::ap_airspeed_hold));
    if (on(v, tok::ap_airspeed_hold)) flag(v, tok::ap_mach_hold, false);
}
void mach_mode(Aircraft&, ValueStore& v, UINT32) {
    flag(v, tok::ap_mach_hold, !on(v, tok::ap_mach_hold));
    if (on(v, tok::ap_mach_hold)) flag(v, tok::ap_airspeed_hold, false);
}
void autopilot_engage(Aircraft&, ValueStore& v, UINT32) { flag(v, tok::ap_master, !on(v, tok::ap_master)); }
void go_around(Aircraft&, ValueStore& v, UINT32) {
    flag(v, tok::go_around, !on(v, tok::go_around));
    if (on(v, tok::go_around)) {  // the approach is given up
        flag(v, tok::ap_approach, false);
        flag(v, tok::ap_altitude_hold, false);
    }
}

void gear_up(Aircraft&, ValueStore& v, UINT32) {
    if (!on(v, tok::on_ground)) v.set(tok::gear_handle, 0);  // the handle is locked down on the ground
}
void gear_down(Aircraft&, ValueStore& v, UINT32) { v.set(tok::gear_handle, 16384); }
void flaps_command(Aircraft& a, ValueStore&, UINT32 param) {
    a.flap_target = param >= 0x3fff ? 16384 : static_cast<double>(std::min<UINT32>(param, 16384));
}
void speed_brake_command(Aircraft& a, ValueStore&, UINT32 param) {
    a.speed_brake_target = static_cast<double>(std::min<UINT32>(param, 16383));
}
void parking_brake(Aircraft&, ValueStore& v, UINT32) { v.set(tok::parking_brake, v.get(tok::parking_brake) != 0 ? 0 : 1); }
void autobrake_toward_rto(Aircraft& a, ValueStore&, UINT32) { a.autobrake = std::max(0, a.autobrake - 1); }
void autobrake_toward_max(Aircraft& a, ValueStore&, UINT32) { a.autobrake = std::min(5, a.autobrake + 1); }
template <int Tank>
void feed(Aircraft& a, ValueStore&, UINT32) { a.feed = Tank; }
void gps_map(Aircraft& a, ValueStore&, UINT32) { a.gps_map = !a.gps_map; }

// A thrust lever step; pulled back at idle on the ground it deploys the reverser.
template <int Engine, int Direction>
void throttle(Aircraft&, ValueStore& v, UINT32) {
    constexpr double STEP = 16384.0 / 16;
    const UINT32 lever = tok::throttle[Engine];
    const UINT32 reverser = tok::reverser[Engine];
    if (Direction > 0) {
        if (v.get(reverser) > 0) v.set(reverser, 0);
        else v.set(lever, std::min(16384.0, v.get(lever) + STEP));
    } else if (v.get(lever) > 0) {
        v.set(lever, std::max(0.0, v.get(lever) - STEP));
    } else if (on(v, tok::on_ground)) {
        v.set(reverser, 1);
    }
}

void clock_window(ValueStore& v, int d) {
    const double day = v.get(tok::clock_window) + d;
    v.set(tok::clock_window, day > 31 ? 1 : day < 1 ? 31 : day);
}
void clock_window_up(Aircraft&, ValueStore& v, UINT32) { clock_window(v, 1); }
void clock_window_down(Aircraft&, ValueStore& v, UINT32) { clock_window(v, -1); }

void no_effect(Aircraft&, ValueStore&, UINT32) {}

constexpr double NAV_LO = 108, NAV_HI = 117, COM_LO = 118, COM_HI = 136;

// clang-format off
constexpr Effect EFFECTS[] = {
    // Mode control panel: modes.
    {0x102f0, "flight director switch", Act::toggle, tok::flight_director},
    {0x10144, "autothrottle arm switch", Act::toggle, tok::autothrottle_arm},
    {0x100bf, "LVL: wing leveler", Act::toggle, tok::ap_wing_leveler},
    {0x10143, "IAS: airspeed hold (MACH off)", Act::custom, 0, 0, 0, 0, 0, airspeed_mode},
    {0x1017e, "MACH: Mach hold (IAS off)", Act::custom, 0, 0, 0, 0, 0, mach_mode},
    {0x10101, "Y/D: yaw damper", Act::toggle, tok::yaw_damper},
    {0x10145, "GO/A: go-around (approach and altitude hold off)", Act::custom, 0, 0, 0, 0, 0, go_around},
    {0x10106, "heading HLD (other lateral modes off)", Act::custom, 0, 0, 0, 0, 0, heading_hold},
    {0x100be, "altitude HLD", Act::toggle, tok::ap_altitude_hold},
    {0x100c1, "NAV (other lateral modes off)", Act::custom, 0, 0, 0, 0, 0, nav_mode},
    {0x100c0, "BC: back course with NAV", Act::custom, 0, 0, 0, 0, 0, back_course_mode},
    {0x100bc, "APPR: localizer and glideslope with NAV", Act::custom, 0, 0, 0, 0, 0, approach_mode},
    {0x10100, "AP 1 engage", Act::custom, 0, 0, 0, 0, 0, autopilot_engage},
    {0x100ff, "autopilot disengage", Act::set, tok::ap_master, 0},
    // Mode control panel: targets.
    {0x10168, "airspeed target +1 kt", Act::step, tok::ap_airspeed, 1, 100, 399},
    {0x10169, "airspeed target -1 kt", Act::step, tok::ap_airspeed, -1, 100, 399},
    {0x1017c, "Mach target +0.01", Act::step, tok::ap_mach, 0.01, 0.40, 0.89},
    {0x1017d, "Mach target -0.01", Act::step, tok::ap_mach, -0.01, 0.40, 0.89},
    {0x10157, "heading target +1 deg", Act::wrap_step, tok::ap_heading, 1, 0, 360},
    {0x10158, "heading target -1 deg", Act::wrap_step, tok::ap_heading, -1, 0, 360},
    {0x10166, "vertical speed target +100 ft/min", Act::step, tok::ap_vertical_speed, 100, -6000, 6000},
    {0x10167, "vertical speed target -100 ft/min", Act::step, tok::ap_vertical_speed, -100, -6000, 6000},
    {0x10164, "altitude target +100 ft", Act::step, tok::ap_altitude, 100, 0, 50000},
    {0x10165, "altitude target -100 ft", Act::step, tok::ap_altitude, -100, 0, 50000},
    // Display control panel, map mode selector.
    {0x1015b, "barometric setting +0.01 inHg", Act::step, tok::baro, 0.01, 28.0, 31.5},
    {0x1015c, "barometric setting -0.01 inHg", Act::step, tok::baro, -0.01, 28.0, 31.5},
    {0x1007f, "selected course +1 deg", Act::wrap_step, tok::course, 1, 0, 360},
    {0x1007e, "selected course -1 deg", Act::wrap_step, tok::course, -1, 0, 360},
    {0x10347, "NAV/GPS: the navigation source", Act::toggle, tok::gps_drives_nav},
    {0x10173, "GPS map display", Act::custom, 0, 0, 0, 0, 0, gps_map},
    // Radio panel: transfer, tuning (standby frequencies; the ADF has one frequency).
    {0x10390, "NAV 1 active <-> standby", Act::swap, tok::nav1, 0, 0, 0, tok::nav1_standby},
    {0x10394, "NAV 2 active <-> standby", Act::swap, tok::nav2, 0, 0, 0, tok::nav2_standby},
    {0x10344, "COM 1 active <-> standby", Act::swap, tok::com1, 0, 0, 0, tok::com1_standby},
    {0x1038c, "COM 2 active <-> standby", Act::swap, tok::com2, 0, 0, 0, tok::com2_standby},
    {0x10069, "NAV 1 standby +1 MHz", Act::radio_whole, tok::nav1_standby, 1, NAV_LO, NAV_HI},
    {0x10068, "NAV 1 standby -1 MHz", Act::radio_whole, tok::nav1_standby, -1, NAV_LO, NAV_HI},
    {0x1006b, "NAV 1 standby +50 kHz", Act::radio_fraction, tok::nav1_standby, 50},
    {0x1006a, "NAV 1 standby -50 kHz", Act::radio_fraction, tok::nav1_standby, -50},
    {0x1006d, "NAV 2 standby +1 MHz", Act::radio_whole, tok::nav2_standby, 1, NAV_LO, NAV_HI},
    {0x1006c, "NAV 2 standby -1 MHz", Act::radio_whole, tok::nav2_standby, -1, NAV_LO, NAV_HI},
    {0x1006f, "NAV 2 standby +50 kHz", Act::radio_fraction, tok::nav2_standby, 50},
    {0x1006e, "NAV 2 standby -50 kHz", Act::radio_fraction, tok::nav2_standby, -50},
    {0x10065, "COM 1 standby +1 MHz", Act::radio_whole, tok::com1_standby, 1, COM_LO, COM_HI},
    {0x10064, "COM 1 standby -1 MHz", Act::radio_whole, tok::com1_standby, -1, COM_LO, COM_HI},
    {0x10067, "COM 1 standby +50 kHz", Act::radio_fraction, tok::com1_standby, 50},
    {0x10066, "COM 1 standby -50 kHz", Act::radio_fraction, tok::com1_standby, -50},
    {0x10385, "COM 2 standby +1 MHz", Act::radio_whole, tok::com2_standby, 1, COM_LO, COM_HI},
    {0x10384, "COM 2 standby -1 MHz", Act::radio_whole, tok::com2_standby, -1, COM_LO, COM_HI},
    {0x10388, "COM 2 standby +50 kHz", Act::radio_fraction, tok::com2_standby, 50},
    {0x10386, "COM 2 standby -50 kHz", Act::radio_fraction, tok::com2_standby, -50},
    {0x10070, "ADF hundreds +1", Act::digit, tok::adf_frequency, 1, 2, 9},
    {0x10082, "ADF hundreds -1", Act::digit, tok::adf_frequency, -1, 2, 9},
    {0x10071, "ADF tens +1", Act::digit, tok::adf_frequency, 1, 1, 9},
    {0x10083, "ADF tens -1", Act::digit, tok::adf_frequency, -1, 1, 9},
    {0x10072, "ADF units +1", Act::digit, tok::adf_frequency, 1, 0, 9},
    {0x10084, "ADF units -1", Act::digit, tok::adf_frequency, -1, 0, 9},
    {0x1039e, "ADF tenths +1", Act::digit, tok::adf_extension, 1, 0, 9},
    {0x1039d, "ADF tenths -1", Act::digit, tok::adf_extension, -1, 0, 9},
    {0x10132, "VOR 1 identifier on", Act::set, tok::nav1_sound, 1},
    {0x10136, "ADF identifier on", Act::set, tok::adf_sound, 1},
    {0x10128, "VOR 1 identifier on/off", Act::toggle, tok::nav1_sound},
    {0x1012c, "ADF identifier on/off", Act::toggle, tok::adf_sound},
    // Transponder: each code digit 0..7.
    {0x10073, "transponder digit 1 +1", Act::digit, tok::transponder, 1, 3, 7},
    {0x10074, "transponder digit 2 +1", Act::digit, tok::transponder, 1, 2, 7},
    {0x10075, "transponder digit 3 +1", Act::digit, tok::transponder, 1, 1, 7},
    {0x10076, "transponder digit 4 +1", Act::digit, tok::transponder, 1, 0, 7},
    {0x10397, "transponder digit 1 -1", Act::digit, tok::transponder, -1, 3, 7},
    {0x10398, "transponder digit 2 -1", Act::digit, tok::transponder, -1, 2, 7},
    {0x10399, "transponder digit 3 -1", Act::digit, tok::transponder, -1, 1, 7},
    {0x1039a, "transponder digit 4 -1", Act::digit, tok::transponder, -1, 0, 7},
    // Clock.
    {0x100fd, "clock window (day) +1", Act::custom, 0, 0, 0, 0, 0, clock_window_up},
    {0x100fe, "clock window (day) -1", Act::custom, 0, 0, 0, 0, 0, clock_window_down},
    // Pedestal.
    {0x101ac, "left thrust lever forward 1/16 (stows the reverser first)", Act::custom, 0, 0, 0, 0, 0, throttle<0, 1>},
    {0x101b1, "right thrust lever forward 1/16 (stows the reverser first)", Act::custom, 0, 0, 0, 0, 0, throttle<1, 1>},
    {0x101ae, "left thrust lever back 1/16 (reverser at idle on the ground)", Act::custom, 0, 0, 0, 0, 0, throttle<0, -1>},
    {0x101b3, "right thrust lever back 1/16 (reverser at idle on the ground)", Act::custom, 0, 0, 0, 0, 0, throttle<1, -1>},
    {0x103bd, "fuel controls at panel start-up: left as they are", Act::custom, 0, 0, 0, 0, 0, no_effect},
    {0x103be, "left fuel control run/cut off", Act::toggle, tok::fuel_control_left},
    {0x103bf, "right fuel control run/cut off", Act::toggle, tok::fuel_control_right},
    {0x101a5, "engines fed from the left tank", Act::custom, 0, 0, 0, 0, 0, feed<0>},
    {0x101a9, "engines fed from the centre tank", Act::custom, 0, 0, 0, 0, 0, feed<1>},
    {0x101a6, "engines fed from the right tank", Act::custom, 0, 0, 0, 0, 0, feed<2>},
    {0x101a4, "crossfeed: each engine from its own wing tank", Act::custom, 0, 0, 0, 0, 0, feed<3>},
    {0x100a2, "flaps to the commanded position (4 s a detent)", Act::custom, 0, 0, 0, 0, 0, flaps_command},
    {0x100fa, "speed brake to the commanded position (2 s full travel)", Act::custom, 0, 0, 0, 0, 0, speed_brake_command},
    {0x1013d, "speed brake arm", Act::toggle, tok::spoilers_armed},
    {0x1021f, "gear up (8 s; not on the ground)", Act::custom, 0, 0, 0, 0, 0, gear_up},
    {0x10220, "gear down (8 s)", Act::custom, 0, 0, 0, 0, 0, gear_down},
    {0x100d8, "parking brake set/release", Act::custom, 0, 0, 0, 0, 0, parking_brake},
    {0x102fb, "autobrake one position toward RTO", Act::custom, 0, 0, 0, 0, 0, autobrake_toward_rto},
    {0x102fa, "autobrake one position toward MAX", Act::custom, 0, 0, 0, 0, 0, autobrake_toward_max},
    // Overhead.
    {0x10142, "pitot heat", Act::toggle, tok::pitot_heat},
    {0x1034b, "navigation lights", Act::toggle, tok::nav_lights},
    {0x10348, "logo lights", Act::toggle, tok::logo_lights},
    {0x1034a, "wing lights", Act::toggle, tok::wing_lights},
    {0x10349, "recognition lights", Act::toggle, tok::recognition_lights},
    {0x102c0, "taxi light", Act::toggle, tok::taxi_light},
    {0x102bf, "beacon", Act::toggle, tok::beacon},
    {0x10018, "strobe lights", Act::toggle, tok::strobe_lights},
    {0x100d7, "landing lights", Act::toggle, tok::landing_lights},
    {0x100d6, "panel lights", Act::toggle, tok::panel_lights},
    {0x103b4, "left anti-ice", Act::toggle, tok::anti_ice_left},
    {0x103b5, "right anti-ice", Act::toggle, tok::anti_ice_right},
    {0x102fc, "left starter engage/release (spools N2 to 25 %, lights at 20 % with fuel)", Act::toggle, tok::starter[0]},
    {0x102fd, "right starter engage/release", Act::toggle, tok::starter[1]},
    {0x102c1, "battery master", Act::toggle, tok::battery},
};
// clang-format on

UINT32 digit_of(UINT32 bcd, int k) { return (bcd >> (4 * k)) & 0xF; }
UINT32 with_digit(UINT32 bcd, int k, UINT32 d) { return (bcd & ~(0xFu << (4 * k))) | ((d & 0xF) << (4 * k)); }

}  // namespace

std::span<const Effect> effects() { return EFFECTS; }

const Effect* find_effect(UINT32 event) {
    for (const Effect& e : EFFECTS)
        if (e.event == event) return &e;
    return nullptr;
}

int bcd_to_khz(UINT32 bcd) {
    return 100000 + static_cast<int>(digit_of(bcd, 3) * 10000 + digit_of(bcd, 2) * 1000 + digit_of(bcd, 1) * 100 +
                                     digit_of(bcd, 0) * 10);
}

UINT32 khz_to_bcd(int khz) {
    const int rest = khz - 100000;
    return (static_cast<UINT32>(rest / 10000 % 10) << 12) | (static_cast<UINT32>(rest / 1000 % 10) << 8) |
           (static_cast<UINT32>(rest / 100 % 10) << 4) | static_cast<UINT32>(rest / 10 % 10);
}

int adf_khz(UINT32 bcd, UINT32 extension) {
    return static_cast<int>(digit_of(extension, 2) * 1000 + digit_of(bcd, 2) * 100 + digit_of(bcd, 1) * 10 +
                            digit_of(bcd, 0));
}

void apply(const Effect& e, UINT32 param, Aircraft& aircraft, ValueStore& v) {
    switch (e.act) {
        case Act::toggle:
            v.set(e.token, v.get(e.token) == 1.0 ? 0.0 : 1.0);
            break;
        case Act::set:
            v.set(e.token, e.amount);
            break;
        case Act::step:
            v.set(e.token, std::clamp(std::round((v.get(e.token) + e.amount) * 100) / 100, e.lo, e.hi));
            break;
        case Act::wrap_step: {
            double x = std::round(v.get(e.token)) + e.amount;
            if (x >= e.hi) x -= e.hi - e.lo;
            if (x < e.lo) x += e.hi - e.lo;
            v.set(e.token, x);
            break;
        }
        case Act::radio_whole: {
            const int khz = bcd_to_khz(static_cast<UINT32>(v.get(e.token)));
            int mhz = khz / 1000 + static_cast<int>(e.amount);
            const int lo = static_cast<int>(e.lo), hi = static_cast<int>(e.hi);
            if (mhz > hi) mhz = lo;
            if (mhz < lo) mhz = hi;
            v.set(e.token, khz_to_bcd(mhz * 1000 + khz % 1000));
            break;
        }
        case Act::radio_fraction: {
            const int khz = bcd_to_khz(static_cast<UINT32>(v.get(e.token)));
            const int fraction = ((khz % 1000) / 50 * 50 + static_cast<int>(e.amount) + 1000) % 1000;
            v.set(e.token, khz_to_bcd(khz / 1000 * 1000 + fraction));
            break;
        }
        case Act::digit: {
            const auto bcd = static_cast<UINT32>(v.get(e.token));
            const int k = static_cast<int>(e.lo);
            const int top = static_cast<int>(e.hi);
            int d = std::min(static_cast<int>(digit_of(bcd, k)), top) + static_cast<int>(e.amount);
            if (d > top) d = 0;
            if (d < 0) d = top;
            v.set(e.token, with_digit(bcd, k, static_cast<UINT32>(d)));
            break;
        }
        case Act::swap: {
            const double a = v.get(e.token);
            v.set(e.token, v.get(e.token2));
            v.set(e.token2, a);
            break;
        }
        case Act::custom:
            e.custom(aircraft, v, param);
            break;
    }
}

}  // namespace host::model
