/*
 * Maps each gauge event to what it changes, through a constant table of entries that pair an event
 * with a label, an action kind, one or two tokens, an amount, bounds and an optional function.
 * find_effect picks the entry for an event, and apply carries it out on the value store, or on the
 * Aircraft's commanded state for custom entries. Switches, targets and radios are changed in place
 * in the tokens; flap, speed brake, autobrake, tank feed and GPS map commands only set Aircraft
 * fields. Radio frequencies and codes are packed BCD (one decimal digit a nibble), converted by
 * bcd_to_khz, khz_to_bcd and adf_khz.
 */
#include "host/model/effects.h"

#include <algorithm>
#include <cmath>

#include "host/model/ids.h"

namespace host::model {

namespace {

// A token counts as on only when it holds exactly 1.0, so a value such as 16384 or 0.5 reads as
// off; flag writes only 1 or 0.
bool on(const ValueStore& v, UINT32 token) { return v.get(token) == 1.0; }
void flag(ValueStore& v, UINT32 token, bool value) { v.set(token, value ? 1.0 : 0.0); }

// Lateral modes exclude one another: heading hold, NAV, approach, back course.
void lateral(ValueStore& v, UINT32 mode) {
    // Read before the modes are cleared, so pressing the mode already lit turns it off, and
    // pressing another one switches to it.
    const bool now = !on(v, mode);
    for (UINT32 t : {tok::heading_hold, tok::nav_mode, tok::approach_mode, tok::back_course}) flag(v, t, false);
    flag(v, mode, now);
    // Approach and back course bring NAV on with them; pressing APPR again clears all four, so NAV
    // goes off too. Example: NAV on, APPR pressed gives approach and NAV on; APPR again leaves
    // every lateral mode off.
    if (now && (mode == tok::approach_mode || mode == tok::back_course)) flag(v, tok::nav_mode, true);
}
void heading_hold(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::heading_hold); }
void nav_mode(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::nav_mode); }
void approach_mode(Aircraft&, ValueStore& v, UINT32) {
    lateral(v, tok::approach_mode);  // altitude hold stays until the glideslope is captured
}
void back_course_mode(Aircraft&, ValueStore& v, UINT32) { lateral(v, tok::back_course); }

// Speed modes: IAS and MACH exclude each other.
void airspeed_mode(Aircraft&, ValueStore& v, UINT32) {
    // Turning IAS off leaves MACH as it is; only turning it on clears MACH. mach_mode below does
    // the same the other way round.
    flag(v, tok::airspeed_hold, !on(v, tok::airspeed_hold));
    if (on(v, tok::airspeed_hold)) flag(v, tok::mach_hold, false);
}
void mach_mode(Aircraft&, ValueStore& v, UINT32) {
    flag(v, tok::mach_hold, !on(v, tok::mach_hold));
    if (on(v, tok::mach_hold)) flag(v, tok::airspeed_hold, false);
}
void autopilot_engage(Aircraft&, ValueStore& v, UINT32) { flag(v, tok::autopilot, !on(v, tok::autopilot)); }
// Only engaging go-around clears approach and altitude hold; NAV stays lit, and disengaging it
// restores nothing.
void go_around(Aircraft&, ValueStore& v, UINT32) {
    flag(v, tok::go_around, !on(v, tok::go_around));
    if (on(v, tok::go_around)) {  // the approach is given up
        flag(v, tok::approach_mode, false);
        flag(v, tok::altitude_hold, false);
    }
}

void gear_up(Aircraft&, ValueStore& v, UINT32) {
    // role::on_ground must be exactly 1.0 to block the command; 0 is the handle up, 16384
    // (gear_down) down.
    if (!on(v, role::on_ground)) v.set(tok::gear_handle, 0);  // the handle is locked down on the ground
}
void gear_down(Aircraft&, ValueStore& v, UINT32) { v.set(tok::gear_handle, 16384); }
void flaps_command(Aircraft& a, ValueStore&, UINT32 param) {
    // A parameter of 0x3fff or more is taken as fully down (16384); anything lower is kept as it
    // is. Example: 16383 gives 16384, 8192 stays 8192.
    a.flap_target = param >= 0x3fff ? 16384 : static_cast<double>(std::min<UINT32>(param, 16384));
}
void speed_brake_command(Aircraft& a, ValueStore&, UINT32 param) {
    // Capped at 16383, one below the flap scale's top.
    a.speed_brake_target = static_cast<double>(std::min<UINT32>(param, 16383));
}
// Any non-zero value counts as set here, unlike Act::toggle, which only treats exactly 1.0 as on.
void parking_brake(Aircraft&, ValueStore& v, UINT32) { v.set(tok::parking_brake, v.get(tok::parking_brake) != 0 ? 0 : 1); }
// Clamped to 0..5 without wrapping: RTO is the low end and MAX the high end of the scale in the
// Aircraft header.
void autobrake_toward_rto(Aircraft& a, ValueStore&, UINT32) { a.autobrake = std::max(0, a.autobrake - 1); }
void autobrake_toward_max(Aircraft& a, ValueStore&, UINT32) { a.autobrake = std::min(5, a.autobrake + 1); }
template <int Tank>
void feed(Aircraft& a, ValueStore&, UINT32) { a.feed = Tank; }
void gps_map(Aircraft& a, ValueStore&, UINT32) { a.gps_map = !a.gps_map; }

// A thrust lever step; pulled back at idle on the ground it deploys the reverser.
template <int Engine, int Direction>
void throttle(Aircraft&, ValueStore& v, UINT32) {
    // 16384 / 16 = 1024, so sixteen forward presses take the lever from 0 to full.
    constexpr double STEP = 16384.0 / 16;
    const UINT32 lever = engine::throttle[Engine];
    const UINT32 reverser = engine::reverser[Engine];
    if (Direction > 0) {
        // A deployed reverser is stowed first, and that press does not move the lever; the next
        // one does.
        if (v.get(reverser) > 0) v.set(reverser, 0);
        else v.set(lever, std::min(16384.0, v.get(lever) + STEP));
    } else if (v.get(lever) > 0) {
        // Lowered in 1024 steps and floored at 0; the reverser only deploys on a press made with
        // the lever already at 0.
        v.set(lever, std::max(0.0, v.get(lever) - STEP));
    } else if (on(v, role::on_ground)) {
        // In the air, a back press at idle does nothing.
        v.set(reverser, 1);
    }
}

// The day wraps over 1..31 whatever the month. Example: 31 + 1 = 32 becomes 1; 1 - 1 = 0 becomes
// 31.
void clock_window(ValueStore& v, int d) {
    const double day = v.get(tok::clock_lower_window) + d;
    v.set(tok::clock_lower_window, day > 31 ? 1 : day < 1 ? 31 : day);
}
void clock_window_up(Aircraft&, ValueStore& v, UINT32) { clock_window(v, 1); }
void clock_window_down(Aircraft&, ValueStore& v, UINT32) { clock_window(v, -1); }

// Listed in the table so the start-up event has an entry, but it changes nothing and leaves the
// fuel controls as they are.
void no_effect(Aircraft&, ValueStore&, UINT32) {}

// Whole-MHz bounds for radio_whole, inclusive at both ends. In the table that follows, digit
// entries carry the nibble index in lo and the highest digit value in hi, and radio_fraction
// amounts are in kHz.
constexpr double NAV_LO = 108, NAV_HI = 117, COM_LO = 118, COM_HI = 136;

// clang-format off
constexpr Effect EFFECTS[] = {
    // Mode control panel: modes.
    {evt::flip_flight_director, "flight director switch", Act::toggle, tok::flight_director},
    {evt::flip_autothrottle_arm, "autothrottle arm switch", Act::toggle, tok::autothrottle_arm},
    {evt::level_button, "LVL: wing leveler", Act::toggle, tok::level_mode},
    {evt::airspeed_hold_button, "IAS: airspeed hold (MACH off)", Act::custom, 0, 0, 0, 0, 0, airspeed_mode},
    {evt::mach_hold_button, "MACH: Mach hold (IAS off)", Act::custom, 0, 0, 0, 0, 0, mach_mode},
    {evt::yaw_damper_button, "Y/D: yaw damper", Act::toggle, tok::yaw_damper},
    {evt::go_around_button, "GO/A: go-around (approach and altitude hold off)", Act::custom, 0, 0, 0, 0, 0, go_around},
    {evt::heading_hold_button, "heading HLD (other lateral modes off)", Act::custom, 0, 0, 0, 0, 0, heading_hold},
    {evt::altitude_hold_button, "altitude HLD", Act::toggle, tok::altitude_hold},
    {evt::nav_button, "NAV (other lateral modes off)", Act::custom, 0, 0, 0, 0, 0, nav_mode},
    {evt::back_course_button, "BC: back course with NAV", Act::custom, 0, 0, 0, 0, 0, back_course_mode},
    {evt::approach_button, "APPR: localizer and glideslope with NAV", Act::custom, 0, 0, 0, 0, 0, approach_mode},
    {evt::autopilot_button, "AP 1 engage", Act::custom, 0, 0, 0, 0, 0, autopilot_engage},
    {evt::autopilot_disengage, "autopilot disengage", Act::set, tok::autopilot, 0},
    // Mode control panel: targets.
    {evt::airspeed_up, "airspeed target +1 kt", Act::step, tok::selected_airspeed, 1, 100, 399},
    {evt::airspeed_down, "airspeed target -1 kt", Act::step, tok::selected_airspeed, -1, 100, 399},
    {evt::mach_up, "Mach target +0.01", Act::step, tok::selected_mach, 0.01, 0.40, 0.89},
    {evt::mach_down, "Mach target -0.01", Act::step, tok::selected_mach, -0.01, 0.40, 0.89},
    {evt::heading_up, "heading target +1 deg", Act::wrap_step, tok::selected_heading, 1, 0, 360},
    {evt::heading_down, "heading target -1 deg", Act::wrap_step, tok::selected_heading, -1, 0, 360},
    {evt::vertical_speed_up, "vertical speed target +100 ft/min", Act::step, tok::selected_vertical_speed, 100, -6000, 6000},
    {evt::vertical_speed_down, "vertical speed target -100 ft/min", Act::step, tok::selected_vertical_speed, -100, -6000, 6000},
    {evt::altitude_up, "altitude target +100 ft", Act::step, tok::selected_altitude, 100, 0, 50000},
    {evt::altitude_down, "altitude target -100 ft", Act::step, tok::selected_altitude, -100, 0, 50000},
    // Display control panel, map mode selector.
    {evt::barometer_increase, "barometric setting +0.01 inHg", Act::step, tok::barometer, 0.01, 28.0, 31.5},
    {evt::barometer_decrease, "barometric setting -0.01 inHg", Act::step, tok::barometer, -0.01, 28.0, 31.5},
    {evt::course_increase, "selected course +1 deg", Act::wrap_step, tok::selected_course, 1, 0, 360},
    {evt::course_decrease, "selected course -1 deg", Act::wrap_step, tok::selected_course, -1, 0, 360},
    {evt::toggle_nav_source, "NAV/GPS: the navigation source", Act::toggle, tok::nav_source},
    {evt::toggle_gps_display, "GPS map display", Act::custom, 0, 0, 0, 0, 0, gps_map},
    // Radio panel: transfer, tuning (standby frequencies; the ADF has one frequency).
    {evt::nav1_transfer, "NAV 1 active <-> standby", Act::swap, tok::nav1_active, 0, 0, 0, tok::nav1_standby},
    {evt::nav2_transfer, "NAV 2 active <-> standby", Act::swap, tok::nav2_active, 0, 0, 0, tok::nav2_standby},
    {evt::com1_transfer, "COM 1 active <-> standby", Act::swap, tok::com1_active, 0, 0, 0, tok::com1_standby},
    {evt::com2_transfer, "COM 2 active <-> standby", Act::swap, tok::com2_active, 0, 0, 0, tok::com2_standby},
    {evt::nav1_tune_left_up, "NAV 1 standby +1 MHz", Act::radio_whole, tok::nav1_standby, 1, NAV_LO, NAV_HI},
    {evt::nav1_tune_left_down, "NAV 1 standby -1 MHz", Act::radio_whole, tok::nav1_standby, -1, NAV_LO, NAV_HI},
    {evt::nav1_tune_right_up, "NAV 1 standby +50 kHz", Act::radio_fraction, tok::nav1_standby, 50},
    {evt::nav1_tune_right_down, "NAV 1 standby -50 kHz", Act::radio_fraction, tok::nav1_standby, -50},
    {evt::nav2_tune_left_up, "NAV 2 standby +1 MHz", Act::radio_whole, tok::nav2_standby, 1, NAV_LO, NAV_HI},
    {evt::nav2_tune_left_down, "NAV 2 standby -1 MHz", Act::radio_whole, tok::nav2_standby, -1, NAV_LO, NAV_HI},
    {evt::nav2_tune_right_up, "NAV 2 standby +50 kHz", Act::radio_fraction, tok::nav2_standby, 50},
    {evt::nav2_tune_right_down, "NAV 2 standby -50 kHz", Act::radio_fraction, tok::nav2_standby, -50},
    {evt::com1_tune_left_up, "COM 1 standby +1 MHz", Act::radio_whole, tok::com1_standby, 1, COM_LO, COM_HI},
    {evt::com1_tune_left_down, "COM 1 standby -1 MHz", Act::radio_whole, tok::com1_standby, -1, COM_LO, COM_HI},
    {evt::com1_tune_right_up, "COM 1 standby +50 kHz", Act::radio_fraction, tok::com1_standby, 50},
    {evt::com1_tune_right_down, "COM 1 standby -50 kHz", Act::radio_fraction, tok::com1_standby, -50},
    {evt::com2_tune_left_up, "COM 2 standby +1 MHz", Act::radio_whole, tok::com2_standby, 1, COM_LO, COM_HI},
    {evt::com2_tune_left_down, "COM 2 standby -1 MHz", Act::radio_whole, tok::com2_standby, -1, COM_LO, COM_HI},
    {evt::com2_tune_right_up, "COM 2 standby +50 kHz", Act::radio_fraction, tok::com2_standby, 50},
    {evt::com2_tune_right_down, "COM 2 standby -50 kHz", Act::radio_fraction, tok::com2_standby, -50},
    {evt::adf_tune_outer_left_up, "ADF hundreds +1", Act::digit, tok::adf_frequency, 1, 2, 9},
    {evt::adf_tune_outer_left_down, "ADF hundreds -1", Act::digit, tok::adf_frequency, -1, 2, 9},
    {evt::adf_tune_left_up, "ADF tens +1", Act::digit, tok::adf_frequency, 1, 1, 9},
    {evt::adf_tune_left_down, "ADF tens -1", Act::digit, tok::adf_frequency, -1, 1, 9},
    {evt::adf_tune_right_up, "ADF units +1", Act::digit, tok::adf_frequency, 1, 0, 9},
    {evt::adf_tune_right_down, "ADF units -1", Act::digit, tok::adf_frequency, -1, 0, 9},
    {evt::adf_tune_outer_right_upper, "ADF tenths +1", Act::digit, tok::adf_extension, 1, 0, 9},
    {evt::adf_tune_outer_right_lower, "ADF tenths -1", Act::digit, tok::adf_extension, -1, 0, 9},
    {evt::vor1_key, "VOR 1 identifier on", Act::set, tok::radio_flag_a, 1},
    {evt::adf_key, "ADF identifier on", Act::set, tok::radio_flag_b, 1},
    {evt::radio_flag_a_off, "VOR 1 identifier on/off", Act::toggle, tok::radio_flag_a},
    {evt::radio_flag_b_off, "ADF identifier on/off", Act::toggle, tok::radio_flag_b},
    // Transponder: each code digit 0..7.
    {evt::transponder_digit_3_up, "transponder digit 1 +1", Act::digit, tok::transponder_code, 1, 3, 7},
    {evt::transponder_digit_2_up, "transponder digit 2 +1", Act::digit, tok::transponder_code, 1, 2, 7},
    {evt::transponder_digit_1_up, "transponder digit 3 +1", Act::digit, tok::transponder_code, 1, 1, 7},
    {evt::transponder_digit_0_up, "transponder digit 4 +1", Act::digit, tok::transponder_code, 1, 0, 7},
    {evt::transponder_digit_3_down, "transponder digit 1 -1", Act::digit, tok::transponder_code, -1, 3, 7},
    {evt::transponder_digit_2_down, "transponder digit 2 -1", Act::digit, tok::transponder_code, -1, 2, 7},
    {evt::transponder_digit_1_down, "transponder digit 3 -1", Act::digit, tok::transponder_code, -1, 1, 7},
    {evt::transponder_digit_0_down, "transponder digit 4 -1", Act::digit, tok::transponder_code, -1, 0, 7},
    // Clock.
    {evt::clock_rightmost_area, "clock window (day) +1", Act::custom, 0, 0, 0, 0, 0, clock_window_up},
    {evt::clock_lower_right_area, "clock window (day) -1", Act::custom, 0, 0, 0, 0, 0, clock_window_down},
    // Pedestal.
    {evt::left_throttle_forward, "left thrust lever forward 1/16 (stows the reverser first)", Act::custom, 0, 0, 0, 0, 0, throttle<0, 1>},
    {evt::right_throttle_forward, "right thrust lever forward 1/16 (stows the reverser first)", Act::custom, 0, 0, 0, 0, 0, throttle<1, 1>},
    {evt::left_throttle_back, "left thrust lever back 1/16 (reverser at idle on the ground)", Act::custom, 0, 0, 0, 0, 0, throttle<0, -1>},
    {evt::right_throttle_back, "right thrust lever back 1/16 (reverser at idle on the ground)", Act::custom, 0, 0, 0, 0, 0, throttle<1, -1>},
    {evt::fuel_controls_at_start, "fuel controls at panel start-up: left as they are", Act::custom, 0, 0, 0, 0, 0, no_effect},
    {evt::flip_left_fuel_control, "left fuel control run/cut off", Act::toggle, tok::left_fuel_control},
    {evt::flip_right_fuel_control, "right fuel control run/cut off", Act::toggle, tok::right_fuel_control},
    {evt::select_left_tank, "engines fed from the left tank", Act::custom, 0, 0, 0, 0, 0, feed<0>},
    {evt::select_centre_tank, "engines fed from the centre tank", Act::custom, 0, 0, 0, 0, 0, feed<1>},
    {evt::select_right_tank, "engines fed from the right tank", Act::custom, 0, 0, 0, 0, 0, feed<2>},
    {evt::select_crossfeed, "crossfeed: each engine from its own wing tank", Act::custom, 0, 0, 0, 0, 0, feed<3>},
    {evt::set_flap_handle, "flaps to the commanded position (4 s a detent)", Act::custom, 0, 0, 0, 0, 0, flaps_command},
    {evt::set_speed_brake_handle, "speed brake to the commanded position (2 s full travel)", Act::custom, 0, 0, 0, 0, 0, speed_brake_command},
    {evt::toggle_speed_brake_arm, "speed brake arm", Act::toggle, tok::speed_brake_armed},
    {evt::gear_up, "gear up (8 s; not on the ground)", Act::custom, 0, 0, 0, 0, 0, gear_up},
    {evt::gear_down, "gear down (8 s)", Act::custom, 0, 0, 0, 0, 0, gear_down},
    {evt::parking_brake, "parking brake set/release", Act::custom, 0, 0, 0, 0, 0, parking_brake},
    {evt::autobrake_toward_rto, "autobrake one position toward RTO", Act::custom, 0, 0, 0, 0, 0, autobrake_toward_rto},
    {evt::autobrake_toward_max, "autobrake one position toward MAX", Act::custom, 0, 0, 0, 0, 0, autobrake_toward_max},
    // Overhead.
    {evt::toggle_pitot_heat, "pitot heat", Act::toggle, tok::pitot_heat},
    {evt::toggle_nav_lights, "navigation lights", Act::toggle, tok::nav_lights},
    {evt::toggle_logo_lights, "logo lights", Act::toggle, tok::logo_lights},
    {evt::toggle_wing_lights, "wing lights", Act::toggle, tok::wing_lights},
    {evt::toggle_recognition_lights, "recognition lights", Act::toggle, tok::recognition_lights},
    {evt::toggle_taxi_light, "taxi light", Act::toggle, tok::taxi_light},
    {evt::toggle_beacon, "beacon", Act::toggle, tok::beacon},
    {evt::toggle_strobe_lights, "strobe lights", Act::toggle, tok::strobe_lights},
    {evt::toggle_landing_lights, "landing lights", Act::toggle, tok::landing_lights},
    {evt::toggle_panel_lights, "panel lights", Act::toggle, tok::panel_lights},
    {evt::toggle_left_anti_ice, "left anti-ice", Act::toggle, tok::left_anti_ice},
    {evt::toggle_right_anti_ice, "right anti-ice", Act::toggle, tok::right_anti_ice},
    {evt::left_starter, "left starter engage/release (spools N2 to 25 %, lights at 20 % with fuel)", Act::toggle, engine::starter[0]},
    {evt::right_starter, "right starter engage/release", Act::toggle, engine::starter[1]},
    {evt::toggle_battery, "battery master", Act::toggle, tok::battery_master},
};
// clang-format on

UINT32 digit_of(UINT32 bcd, int k) { return (bcd >> (4 * k)) & 0xF; }
// Digit k is nibble k, counted from the lowest; with_digit clears that nibble and puts the low
// four bits of d there. Example: with_digit(0x1234, 1, 7) gives 0x1274.
UINT32 with_digit(UINT32 bcd, int k, UINT32 d) { return (bcd & ~(0xFu << (4 * k))) | ((d & 0xF) << (4 * k)); }

}  // namespace

// The whole table in its declared order, every entry including the no_effect one.
std::span<const Effect> effects() { return EFFECTS; }

// Linear scan; the first entry for an event wins, and nullptr means no entry.
const Effect* find_effect(UINT32 event) {
    for (const Effect& e : EFFECTS)
        if (e.event == event) return &e;
    return nullptr;
}

// The four nibbles are the digits after an implied leading 1, in 10 kHz units. Example: 0x1350
// gives 100000 + 10000 + 3000 + 500 + 0 = 113500 kHz, 113.50 MHz.
int bcd_to_khz(UINT32 bcd) {
    return 100000 + static_cast<int>(digit_of(bcd, 3) * 10000 + digit_of(bcd, 2) * 1000 + digit_of(bcd, 1) * 100 +
                                     digit_of(bcd, 0) * 10);
}

// Inverse of bcd_to_khz for 100000..199999 kHz; the kHz units digit is dropped. Example: 113500
// leaves 13500, whose digits 1, 3, 5, 0 pack to 0x1350.
UINT32 khz_to_bcd(int khz) {
    const int rest = khz - 100000;
    return (static_cast<UINT32>(rest / 10000 % 10) << 12) | (static_cast<UINT32>(rest / 1000 % 10) << 8) |
           (static_cast<UINT32>(rest / 100 % 10) << 4) | static_cast<UINT32>(rest / 10 % 10);
}

// Nibble 2 of the extension gives the thousands, nibbles 2..0 of the frequency the hundreds, tens
// and units. Example: extension 0x100 with 0x345 gives 1000 + 300 + 40 + 5 = 1345.
int adf_khz(UINT32 bcd, UINT32 extension) {
    return static_cast<int>(digit_of(extension, 2) * 1000 + digit_of(bcd, 2) * 100 + digit_of(bcd, 1) * 10 +
                            digit_of(bcd, 0));
}

// Only custom entries use param; every other kind works from the entry's own amount, bounds and
// tokens.
void apply(const Effect& e, UINT32 param, Aircraft& aircraft, ValueStore& v) {
    switch (e.act) {
        case Act::toggle:
            // Only exactly 1.0 goes to 0; any other value, 0.5 or 2 included, becomes 1.
            v.set(e.token, v.get(e.token) == 1.0 ? 0.0 : 1.0);
            break;
        case Act::set:
            v.set(e.token, e.amount);
            break;
        case Act::step:
            // Rounded to hundredths so repeated 0.01 Mach or inHg steps do not drift, then clamped
            // without wrapping. Example: Mach 0.89 + 0.01 = 0.90 is held at 0.89.
            v.set(e.token, std::clamp(std::round((v.get(e.token) + e.amount) * 100) / 100, e.lo, e.hi));
            break;
        case Act::wrap_step: {
            // The current value is rounded to whole degrees before the step, and the result stays
            // in [lo, hi). Example: 359 + 1 = 360 reaches hi and becomes 0; 0 - 1 = -1 becomes
            // 359.
            double x = std::round(v.get(e.token)) + e.amount;
            if (x >= e.hi) x -= e.hi - e.lo;
            if (x < e.lo) x += e.hi - e.lo;
            v.set(e.token, x);
            break;
        }
        case Act::radio_whole: {
            const int khz = bcd_to_khz(static_cast<UINT32>(v.get(e.token)));
            // Only the MHz part moves and the kHz part is kept; past either bound it wraps to the
            // other one. Example: NAV standby 117.50 + 1 gives 118, above 117, so 108.50, stored
            // as 0x0850.
            int mhz = khz / 1000 + static_cast<int>(e.amount);
            const int lo = static_cast<int>(e.lo), hi = static_cast<int>(e.hi);
            if (mhz > hi) mhz = lo;
            if (mhz < lo) mhz = hi;
            v.set(e.token, khz_to_bcd(mhz * 1000 + khz % 1000));
            break;
        }
        case Act::radio_fraction: {
            const int khz = bcd_to_khz(static_cast<UINT32>(v.get(e.token)));
            // The kHz part is first snapped down to a multiple of 50, and it wraps within the same
            // MHz with no carry. Example: 113.95 + 50 gives (950 + 50 + 1000) % 1000 = 0, so
            // 113.00; 113.00 - 50 gives 113.95.
            const int fraction = ((khz % 1000) / 50 * 50 + static_cast<int>(e.amount) + 1000) % 1000;
            v.set(e.token, khz_to_bcd(khz / 1000 * 1000 + fraction));
            break;
        }
        case Act::digit: {
            const auto bcd = static_cast<UINT32>(v.get(e.token));
            // lo holds the nibble index and hi the highest digit value for this entry, not a range
            // of the token.
            const int k = static_cast<int>(e.lo);
            const int top = static_cast<int>(e.hi);
            // A stored digit above top is clamped to top before the step, so an 8 or 9 in a
            // transponder code is treated as 7.
            int d = std::min(static_cast<int>(digit_of(bcd, k)), top) + static_cast<int>(e.amount);
            // Wraps from top to 0 and from 0 to top. Example: transponder 0x7700, digit 3 up: 7 +
            // 1 = 8 > 7 gives 0, so 0x0700.
            if (d > top) d = 0;
            if (d < 0) d = top;
            v.set(e.token, with_digit(bcd, k, static_cast<UINT32>(d)));
            break;
        }
        case Act::swap: {
            // Exchanges the two tokens' values as they are, with no check on their range.
            const double a = v.get(e.token);
            v.set(e.token, v.get(e.token2));
            v.set(e.token2, a);
            break;
        }
        case Act::custom:
            // Handed the Aircraft and the raw parameter; flaps_command and speed_brake_command are
            // the functions here that read it.
            e.custom(aircraft, v, param);
            break;
    }
}

}  // namespace host::model
