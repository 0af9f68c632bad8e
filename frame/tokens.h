// The simulator variables the gauges read, one row each: the token, its name
// and what it holds (meaning and unit), and whether it is a BCD token (a 32-bit
// unsigned integer in the low half of its value: frequencies, the transponder
// code). The rows, in token order, give
//   - `tok::<name>`, the token as a constant for gauge tables and artwork,
//   - `tok::TOKENS`, the table a host can iterate and print,
//   - `tok::BCD_TOKENS`, the sorted BCD tokens the host's value store holds as integers.
// Plain constexpr: usable from module code.
#pragma once

#include <array>
#include <cstddef>

#include "catalogue_order.h"
#include "records.h"

// X(name, token, kind, meaning); kind is PLAIN or BCD.
#define VORTANE_TOKENS(X)                                                                                        \
    X(tick_counter, 0x1, PLAIN, "simulator tick counter, 18 ticks a second")                                     \
    X(ground_elevation, 0x2, PLAIN, "ground elevation, 1/256 metre")                                             \
    X(clock_hours, 0x3, PLAIN, "clock hours")                                                                    \
    X(clock_minutes, 0x4, PLAIN, "clock minutes")                                                                \
    X(clock_seconds, 0x5, PLAIN, "clock seconds")                                                                \
    X(panel_lights, 0xa, PLAIN, "panel lights: 0 off, 1 on")                                                     \
    X(strobe_lights, 0xb, PLAIN, "strobe lights: 0 off, 1 on")                                                   \
    X(pitot_heat, 0xd, PLAIN, "pitot heat: 0 off, 1 on")                                                         \
    X(landing_lights, 0xe, PLAIN, "landing lights: 0 off, 1 on")                                                 \
    X(adf_frequency, 0x10, BCD, "ADF frequency: hundreds, tens and units in digits 2, 1 and 0")                  \
    X(adf_extension, 0x12, BCD, "ADF frequency extension: thousands in digit 2, tenths in digit 0")              \
    X(radio_flag_b, 0x15, PLAIN, "simulator flag the radio panel switches off while it is off (1.0 on)")         \
    X(com1_active, 0x17, BCD, "COM 1 active frequency, digits 3 to 0 after the leading 1 (MHz)")                 \
    X(nav1_active, 0x18, BCD, "NAV 1 active frequency, digits 3 to 0 after the leading 1 (MHz)")                 \
    X(radio_flag_a, 0x1a, PLAIN, "simulator flag the radio panel switches off while it is off (1.0 on)")         \
    X(nav2_active, 0x1b, BCD, "NAV 2 active frequency, digits 3 to 0 after the leading 1 (MHz)")                 \
    X(nav1_distance, 0x1f, PLAIN, "distance to the NAV 1 station, nautical miles")                               \
    X(nav2_distance, 0x23, PLAIN, "distance to the NAV 2 station, nautical miles")                               \
    X(transponder_code, 0x26, BCD, "transponder code, digit 3 the leftmost")                                     \
    X(adf_bearing, 0x27, PLAIN, "ADF bearing pointer angle, degrees")                                            \
    X(localizer_deviation, 0x28, PLAIN, "course (localizer) deviation, full scale 127")                          \
    X(glideslope_deviation, 0x29, PLAIN, "glideslope deviation, full scale 127")                                 \
    X(deviation_flag, 0x2c, PLAIN, "deviation scales shown: 1.0 shown")                                          \
    X(nav1_reception, 0x31, PLAIN, "NAV 1 reception; its distance shows above 256")                              \
    X(nav2_reception, 0x3a, PLAIN, "NAV 2 reception; its distance shows above 256")                              \
    X(vor_bearing, 0x3b, PLAIN, "VOR bearing pointer angle, degrees")                                            \
    X(autobrake_reset_flag, 0x3c, PLAIN, "autobrake reset condition: 1.0 for the reset")                         \
    X(airspeed, 0x3d, PLAIN, "indicated airspeed, knots")                                                        \
    X(present_latitude, 0x47, PLAIN, "present latitude, raw; positive north (/ 40007000 x 360 degrees)")         \
    X(present_longitude, 0x48, PLAIN, "present longitude, raw; positive east (x 2^-48 x 360 degrees)")           \
    X(altitude, 0x4a, PLAIN, "indicated altitude, feet")                                                         \
    X(barometer, 0x4c, PLAIN, "barometric setting, inches of mercury")                                           \
    X(pitch, 0x4e, PLAIN, "pitch attitude, degrees")                                                             \
    X(bank, 0x50, PLAIN, "bank attitude, degrees")                                                               \
    X(heading, 0x51, PLAIN, "aircraft heading, degrees")                                                         \
    X(autopilot, 0x67, PLAIN, "autopilot engaged: 1.0 on")                                                       \
    X(level_mode, 0x68, PLAIN, "autopilot wing leveller (LVL): 1.0 on")                                          \
    X(nav_mode, 0x69, PLAIN, "autopilot NAV mode: 1.0 on")                                                       \
    X(heading_hold, 0x6a, PLAIN, "autopilot heading hold: 1.0 on")                                               \
    X(selected_heading, 0x6b, PLAIN, "autopilot heading target, degrees")                                        \
    X(altitude_hold, 0x6c, PLAIN, "autopilot altitude hold: 1.0 on")                                             \
    X(selected_altitude, 0x6d, PLAIN, "autopilot altitude target, feet")                                         \
    X(approach_mode, 0x70, PLAIN, "autopilot approach mode: 1.0 on")                                             \
    X(back_course, 0x71, PLAIN, "autopilot back course mode: 1.0 on")                                            \
    X(yaw_damper, 0x72, PLAIN, "yaw damper: 1.0 on")                                                             \
    X(airspeed_hold, 0x73, PLAIN, "autopilot airspeed (IAS) hold: 1.0 on")                                       \
    X(selected_airspeed, 0x74, PLAIN, "autopilot airspeed target, knots")                                        \
    X(mach_hold, 0x75, PLAIN, "autopilot Mach hold: 1.0 on")                                                     \
    X(selected_mach, 0x76, PLAIN, "autopilot Mach target")                                                       \
    X(selected_vertical_speed, 0x78, PLAIN, "autopilot vertical speed target, feet per minute")                  \
    X(autothrottle_arm, 0x7b, PLAIN, "autothrottle armed: 0 off, 1 on")                                          \
    X(go_around, 0x7c, PLAIN, "go-around mode: 1.0 on")                                                          \
    X(left_throttle, 0x80, PLAIN, "left thrust lever position, 0 to 16384")                                      \
    X(right_throttle, 0xa3, PLAIN, "right thrust lever position, 0 to 16384")                                    \
    X(right_tank, 0x12f, PLAIN, "right tank fuel, gallons")                                                      \
    X(left_tank, 0x130, PLAIN, "left tank fuel, gallons")                                                        \
    X(centre_tank, 0x131, PLAIN, "centre tank fuel, gallons")                                                    \
    X(parking_brake, 0x143, PLAIN, "parking brake: 0 released, any other value set")                             \
    X(speed_brake_armed, 0x144, PLAIN, "speed brakes armed: above 0 while armed")                                \
    X(speed_brake_handle, 0x145, PLAIN, "speed brake handle position, 0 to 16383")                               \
    X(flap_handle, 0x148, PLAIN, "flap handle position, 0 to 16383")                                             \
    X(gear_handle, 0x14b, PLAIN, "gear handle position: 0 lever up, 16384 fully down")                           \
    X(gear_position, 0x14c, PLAIN, "gear position: 0 up, 16383 down")                                            \
    X(clock_lower_window, 0x150, PLAIN, "the two-digit value of the clock's lower window")                       \
    X(outside_air_temperature, 0x155, PLAIN, "outside air temperature, degrees Celsius")                         \
    X(first_figure, 0x157, PLAIN, "first figure of the HSI's upper left pair, degrees")                          \
    X(arrow_direction, 0x158, PLAIN, "direction shown by the HSI's corner arrow, degrees")                       \
    X(total_air_temperature, 0x15e, PLAIN, "total air temperature, 1/256 degree Celsius")                        \
    X(battery_master, 0x16c, PLAIN, "battery master: 0 off, 1 on")                                               \
    X(beacon, 0x170, PLAIN, "beacon light: 0 off, 1 on")                                                         \
    X(taxi_light, 0x171, PLAIN, "taxi light: 0 off, 1 on")                                                       \
    X(total_fuel, 0x182, PLAIN, "total fuel, gallons")                                                           \
    X(vertical_speed, 0x22c, PLAIN, "vertical speed, feet per second (x 60: feet per minute)")                   \
    X(autobrake_reset_enable, 0x22e, PLAIN, "autobrake reset enable: below 0.1 for the reset")                   \
    X(left_oil_temperature, 0x231, PLAIN, "left engine oil temperature, degrees Rankine")                        \
    X(left_oil_pressure, 0x232, PLAIN, "left engine oil pressure")                                               \
    X(left_starter, 0x233, PLAIN, "left engine starter engaged: 1.0 on")                                         \
    X(left_egt, 0x237, PLAIN, "left engine exhaust gas temperature, degrees Rankine")                            \
    X(right_oil_temperature, 0x23b, PLAIN, "right engine oil temperature, degrees Rankine")                      \
    X(right_oil_pressure, 0x23c, PLAIN, "right engine oil pressure")                                             \
    X(right_starter, 0x23d, PLAIN, "right engine starter engaged: 1.0 on")                                       \
    X(right_egt, 0x241, PLAIN, "right engine exhaust gas temperature, degrees Rankine")                          \
    X(com1_standby, 0x269, BCD, "COM 1 standby frequency, digits 3 to 0 after the leading 1 (MHz)")              \
    X(nav_lights, 0x26b, PLAIN, "navigation lights: 1.0 on")                                                     \
    X(logo_lights, 0x26c, PLAIN, "logo lights: 1.0 on")                                                          \
    X(wing_lights, 0x26d, PLAIN, "wing lights: 1.0 on")                                                          \
    X(recognition_lights, 0x26e, PLAIN, "recognition lights: 1.0 on")                                            \
    X(left_n1, 0x270, PLAIN, "left engine N1, percent")                                                          \
    X(left_n2, 0x271, PLAIN, "left engine N2, percent")                                                          \
    X(left_epr, 0x276, PLAIN, "left engine pressure ratio")                                                      \
    X(left_reverse, 0x281, PLAIN, "left reverse lever: above 0.26 pulled")                                       \
    X(right_n1, 0x283, PLAIN, "right engine N1, percent")                                                        \
    X(right_n2, 0x284, PLAIN, "right engine N2, percent")                                                        \
    X(right_epr, 0x289, PLAIN, "right engine pressure ratio")                                                    \
    X(right_reverse, 0x294, PLAIN, "right reverse lever: above 0.26 pulled")                                     \
    X(trim_e, 0x30f, PLAIN, "trim shown by the E tape, between 0.42 and -0.42")                                  \
    X(trim_a, 0x311, PLAIN, "trim shown by the A tape, between 0.17 and -0.17")                                  \
    X(flight_director, 0x318, PLAIN, "flight director: 0 off, 1 on")                                             \
    X(pitch_command, 0x319, PLAIN, "flight director pitch command, degrees")                                     \
    X(bank_command, 0x31a, PLAIN, "flight director bank command, degrees")                                       \
    X(altitude_metres, 0x33d, PLAIN, "altitude, metres")                                                         \
    X(waypoint_latitude, 0x348, PLAIN, "next waypoint latitude, raw; positive north (/ 40007000 x 360 degrees)") \
    X(waypoint_longitude, 0x349, PLAIN, "next waypoint longitude, raw; positive east (/ 11930464 degrees)")      \
    X(nav_source, 0x350, PLAIN, "navigation source: 0 NAV, 1 GPS")                                               \
    X(selected_course, 0x356, PLAIN, "selected course, degrees")                                                 \
    X(waypoint_bearing, 0x358, PLAIN, "bearing to the next waypoint, degrees")                                   \
    X(ground_speed, 0x35b, PLAIN, "ground speed, knots")                                                         \
    X(waypoint_distance, 0x35c, PLAIN, "distance to the next waypoint, nautical miles")                          \
    X(door_open, 0x364, PLAIN, "cabin door: 0 closed, 1 open")                                                   \
    X(com2_active, 0x366, BCD, "COM 2 active frequency, digits 3 to 0 after the leading 1 (MHz)")                \
    X(com2_standby, 0x367, BCD, "COM 2 standby frequency, digits 3 to 0 after the leading 1 (MHz)")              \
    X(nav1_standby, 0x368, BCD, "NAV 1 standby frequency, digits 3 to 0 after the leading 1 (MHz)")              \
    X(nav2_standby, 0x369, BCD, "NAV 2 standby frequency, digits 3 to 0 after the leading 1 (MHz)")              \
    X(left_anti_ice, 0x373, PLAIN, "left anti-ice: 1.0 on")                                                      \
    X(right_anti_ice, 0x374, PLAIN, "right anti-ice: 1.0 on")                                                    \
    X(left_fuel_control, 0x37f, PLAIN, "left engine fuel control: 1 run, 0 cut off")                             \
    X(right_fuel_control, 0x380, PLAIN, "right engine fuel control: 1 run, 0 cut off")

namespace tok {

// Each row's kind column is pasted after `Kind::` when the rows are expanded, so a row whose kind
// is spelled other than PLAIN or BCD stops the build. BCD rows are the ones whose value
// `frame::bcd` reads back as an integer.
enum class Kind { PLAIN, BCD };

// Each row becomes one constant named by its first column and valued by its second, for example
// `tok::heading` is 0x51. The kind and meaning columns are dropped here. A name used twice in the
// list defines the same constant twice and fails to compile.
#define VORTANE_TOKEN_CONSTANT(name, id, kind, meaning) inline constexpr UINT32 name = id;
// Expands every row of the list, in list order, into a constant at namespace scope.
VORTANE_TOKENS(VORTANE_TOKEN_CONSTANT)
#undef VORTANE_TOKEN_CONSTANT

struct Token {
    // The same number as the row's constant, so a lookup in TOKENS by id agrees with
    // `tok::<name>`.
    UINT32 id;
    // The row's identifier turned into text by the row macro, for example "transponder_code" for
    // 0x26.
    const char* name;
    // Decides whether a row is counted and copied into BCD_TOKENS below.
    Kind kind;
    // Meaning and unit as free text, kept only for a host to print; nothing in this file reads it.
    const char* meaning;
};

// `#name` makes a string literal of the identifier and `Kind::kind` names the enumerator. The
// trailing comma each row leaves behind is allowed at the end of a braced initializer.
#define VORTANE_TOKEN_ROW(name, id, kind, meaning) Token{id, #name, Kind::kind, meaning},
// TOKENS holds the rows in exactly the order of the list, one entry per row. Both the order check
// and the BCD copy below walk it in that order.
inline constexpr Token TOKENS[] = {VORTANE_TOKENS(VORTANE_TOKEN_ROW)};
#undef VORTANE_TOKEN_ROW

// BCD_TOKENS is filled by walking TOKENS in row order and is never sorted on its own. So this
// check on the row order is what makes that array come out sorted. A row inserted out of place is
// caught here rather than producing an unsorted BCD table.
static_assert(frame::ids_ascending(TOKENS), "the token rows run in strictly increasing token order");

// Counts the BCD rows at compile time so the array below can be sized exactly. With the rows
// listed it returns 11: two ADF entries, the transponder code, and eight COM and NAV frequencies.
constexpr std::size_t count_bcd() {
    // Starts at zero, so a list with no BCD rows would give an empty array rather than an error.
    std::size_t n = 0;
    // Adds one for each BCD row and nothing for a PLAIN row.
    for (const Token& t : TOKENS) n += t.kind == Kind::BCD ? 1 : 0;
    // The result is used as a template argument, so this function must stay evaluable in a
    // constant expression.
    return n;
}

// The BCD tokens, sorted.
inline constexpr std::array<UINT32, count_bcd()> BCD_TOKENS = [] {
    // Value-initialized to zeros. Every slot is overwritten anyway, because the fill loop applies
    // the same BCD test that count_bcd used to size the array.
    std::array<UINT32, count_bcd()> bcd{};
    // Write cursor into the array. After the loop it equals count_bcd(), so no slot is left at its
    // initial zero and none is written past the end.
    std::size_t n = 0;
    // Copies ids in row order. For example 0x10 lands in slot 0, the transponder code 0x26 in slot
    // 5, and 0x369 in slot 10, the last of the 11 slots.
    for (const Token& t : TOKENS)
        if (t.kind == Kind::BCD) bcd[n++] = t.id;
    // The lambda is called at once. Since the variable is constexpr, the whole fill runs at
    // compile time, and a write past the end would be rejected during compilation instead of
    // corrupting memory at run time.
    return bcd;
}();

}  // namespace tok
