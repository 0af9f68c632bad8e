// The simulator events the gauges send, one row each: the event id, its name
// (what it does) and its meaning as the gauges use it. The rows, in id order,
// give
//   - `evt::<name>`, the event as a constant for mouse tables and callbacks,
//   - `evt::EVENTS`, the table a host can iterate and print.
// Every event goes out with parameter 0 unless its meaning names a parameter.
// Plain constexpr: usable from module code.
#pragma once

#include <cstddef>

#include "catalogue_order.h"
#include "records.h"

// X(name, id, meaning)
#define VORTANE_EVENTS(X)                                                                                   \
    X(toggle_strobe_lights, 0x10018, "strobe lights on or off")                                             \
    X(com1_tune_left_down, 0x10064, "COM 1 tuning, middle left column, lower area")                         \
    X(com1_tune_left_up, 0x10065, "COM 1 tuning, middle left column, upper area")                           \
    X(com1_tune_right_down, 0x10066, "COM 1 tuning, middle right column, lower area")                       \
    X(com1_tune_right_up, 0x10067, "COM 1 tuning, middle right column, upper area")                         \
    X(nav1_tune_left_down, 0x10068, "NAV 1 tuning, middle left column, lower area")                         \
    X(nav1_tune_left_up, 0x10069, "NAV 1 tuning, middle left column, upper area")                           \
    X(nav1_tune_right_down, 0x1006a, "NAV 1 tuning, middle right column, lower area")                       \
    X(nav1_tune_right_up, 0x1006b, "NAV 1 tuning, middle right column, upper area")                         \
    X(nav2_tune_left_down, 0x1006c, "NAV 2 tuning, middle left column, lower area")                         \
    X(nav2_tune_left_up, 0x1006d, "NAV 2 tuning, middle left column, upper area")                           \
    X(nav2_tune_right_down, 0x1006e, "NAV 2 tuning, middle right column, lower area")                       \
    X(nav2_tune_right_up, 0x1006f, "NAV 2 tuning, middle right column, upper area")                         \
    X(adf_tune_outer_left_up, 0x10070, "ADF tuning, outer left column, upper area")                         \
    X(adf_tune_left_up, 0x10071, "ADF tuning, middle left column, upper area")                              \
    X(adf_tune_right_up, 0x10072, "ADF tuning, middle right column, upper area")                            \
    X(transponder_digit_3_up, 0x10073, "transponder code: leftmost digit up")                               \
    X(transponder_digit_2_up, 0x10074, "transponder code: second digit up")                                 \
    X(transponder_digit_1_up, 0x10075, "transponder code: third digit up")                                  \
    X(transponder_digit_0_up, 0x10076, "transponder code: rightmost digit up")                              \
    X(course_decrease, 0x1007e, "selected course down")                                                     \
    X(course_increase, 0x1007f, "selected course up")                                                       \
    X(adf_tune_outer_left_down, 0x10082, "ADF tuning, outer left column, lower area")                       \
    X(adf_tune_left_down, 0x10083, "ADF tuning, middle left column, lower area")                            \
    X(adf_tune_right_down, 0x10084, "ADF tuning, middle right column, lower area")                          \
    X(set_flap_handle, 0x100a2, "flap handle to the position given as parameter, 0 to 16383")               \
    X(approach_button, 0x100bc, "autopilot approach mode button")                                           \
    X(altitude_hold_button, 0x100be, "autopilot altitude hold button")                                      \
    X(level_button, 0x100bf, "autopilot wing leveller (LVL) button")                                        \
    X(back_course_button, 0x100c0, "autopilot back course button")                                          \
    X(nav_button, 0x100c1, "autopilot navigation mode button")                                              \
    X(toggle_panel_lights, 0x100d6, "panel lights on or off")                                               \
    X(toggle_landing_lights, 0x100d7, "landing lights on or off")                                           \
    X(parking_brake, 0x100d8, "parking brake set or released")                                              \
    X(set_speed_brake_handle, 0x100fa, "speed brake handle to the position given as parameter, 0 to 16383") \
    X(clock_rightmost_area, 0x100fd, "the clock's rightmost area (up arrow)")                               \
    X(clock_lower_right_area, 0x100fe, "the clock's lower right area (down arrow)")                         \
    X(autopilot_disengage, 0x100ff, "autopilot disengage bar")                                              \
    X(autopilot_button, 0x10100, "autopilot engage button")                                                 \
    X(yaw_damper_button, 0x10101, "yaw damper button")                                                      \
    X(heading_hold_button, 0x10106, "autopilot heading hold button")                                        \
    X(radio_flag_a_off, 0x10128, "switches off the flag of token 0x1a")                                     \
    X(radio_flag_b_off, 0x1012c, "switches off the flag of token 0x15")                                     \
    X(vor1_key, 0x10132, "the radio panel's VOR1 key")                                                      \
    X(adf_key, 0x10136, "the radio panel's ADF key")                                                        \
    X(toggle_speed_brake_arm, 0x1013d, "speed brakes armed or disarmed")                                    \
    X(toggle_pitot_heat, 0x10142, "pitot heat on or off")                                                   \
    X(airspeed_hold_button, 0x10143, "autopilot airspeed (IAS) hold button")                                \
    X(flip_autothrottle_arm, 0x10144, "autothrottle arm switch flipped")                                    \
    X(go_around_button, 0x10145, "go-around button")                                                        \
    X(heading_up, 0x10157, "autopilot heading target up")                                                   \
    X(heading_down, 0x10158, "autopilot heading target down")                                               \
    X(barometer_increase, 0x1015b, "barometric setting up")                                                 \
    X(barometer_decrease, 0x1015c, "barometric setting down")                                               \
    X(altitude_up, 0x10164, "autopilot altitude target up")                                                 \
    X(altitude_down, 0x10165, "autopilot altitude target down")                                             \
    X(vertical_speed_up, 0x10166, "autopilot vertical speed target up")                                     \
    X(vertical_speed_down, 0x10167, "autopilot vertical speed target down")                                 \
    X(airspeed_up, 0x10168, "autopilot airspeed target up")                                                 \
    X(airspeed_down, 0x10169, "autopilot airspeed target down")                                             \
    X(toggle_gps_display, 0x10173, "GPS map display on or off")                                             \
    X(mach_up, 0x1017c, "autopilot Mach target up")                                                         \
    X(mach_down, 0x1017d, "autopilot Mach target down")                                                     \
    X(mach_hold_button, 0x1017e, "autopilot Mach hold button")                                              \
    X(select_crossfeed, 0x101a4, "fuel selection: crossfeed")                                               \
    X(select_left_tank, 0x101a5, "fuel selection: left tank")                                               \
    X(select_right_tank, 0x101a6, "fuel selection: right tank")                                             \
    X(select_centre_tank, 0x101a9, "fuel selection: centre tank")                                           \
    X(left_throttle_forward, 0x101ac, "left thrust lever one step forward")                                 \
    X(left_throttle_back, 0x101ae, "left thrust lever one step back")                                       \
    X(right_throttle_forward, 0x101b1, "right thrust lever one step forward")                               \
    X(right_throttle_back, 0x101b3, "right thrust lever one step back")                                     \
    X(gear_up, 0x1021f, "landing gear up")                                                                  \
    X(gear_down, 0x10220, "landing gear down")                                                              \
    X(toggle_beacon, 0x102bf, "beacon light on or off")                                                     \
    X(toggle_taxi_light, 0x102c0, "taxi light on or off")                                                   \
    X(toggle_battery, 0x102c1, "battery master on or off")                                                  \
    X(flip_flight_director, 0x102f0, "flight director switch flipped")                                      \
    X(autobrake_toward_max, 0x102fa, "autobrake one step toward MAX")                                       \
    X(autobrake_toward_rto, 0x102fb, "autobrake one step toward RTO")                                       \
    X(left_starter, 0x102fc, "left engine starter")                                                         \
    X(right_starter, 0x102fd, "right engine starter")                                                       \
    X(com1_transfer, 0x10344, "COM 1: swap active and standby frequency")                                   \
    X(toggle_nav_source, 0x10347, "navigation source NAV or GPS")                                           \
    X(toggle_logo_lights, 0x10348, "logo lights on or off")                                                 \
    X(toggle_recognition_lights, 0x10349, "recognition lights on or off")                                   \
    X(toggle_wing_lights, 0x1034a, "wing lights on or off")                                                 \
    X(toggle_nav_lights, 0x1034b, "navigation lights on or off")                                            \
    X(com2_tune_left_down, 0x10384, "COM 2 tuning, middle left column, lower area")                         \
    X(com2_tune_left_up, 0x10385, "COM 2 tuning, middle left column, upper area")                           \
    X(com2_tune_right_down, 0x10386, "COM 2 tuning, middle right column, lower area")                       \
    X(com2_tune_right_up, 0x10388, "COM 2 tuning, middle right column, upper area")                         \
    X(com2_transfer, 0x1038c, "COM 2: swap active and standby frequency")                                   \
    X(nav1_transfer, 0x10390, "NAV 1: swap active and standby frequency")                                   \
    X(nav2_transfer, 0x10394, "NAV 2: swap active and standby frequency")                                   \
    X(transponder_digit_3_down, 0x10397, "transponder code: leftmost digit down")                           \
    X(transponder_digit_2_down, 0x10398, "transponder code: second digit down")                             \
    X(transponder_digit_1_down, 0x10399, "transponder code: third digit down")                              \
    X(transponder_digit_0_down, 0x1039a, "transponder code: rightmost digit down")                          \
    X(adf_tune_outer_right_lower, 0x1039d, "ADF tuning, outer right column, lower area")                    \
    X(adf_tune_outer_right_upper, 0x1039e, "ADF tuning, outer right column, upper area")                    \
    X(toggle_left_anti_ice, 0x103b4, "left anti-ice on or off")                                             \
    X(toggle_right_anti_ice, 0x103b5, "right anti-ice on or off")                                           \
    X(fuel_controls_at_start, 0x103bd, "the panel's start-up fuel event, sent once at the first draw")      \
    X(flip_left_fuel_control, 0x103be, "left engine fuel control switch flipped")                           \
    X(flip_right_fuel_control, 0x103bf, "right engine fuel control switch flipped")

namespace evt {

// Each row of the list becomes an inline constexpr UINT32 named after the event, for example
// evt::toggle_battery equal to 0x102c1. Being inline, the header can be included in many
// translation units with one definition each. The macro is undefined right after use so the helper
// name does not leak to includers.
#define VORTANE_EVENT_CONSTANT(name, id, meaning) inline constexpr UINT32 name = id;
VORTANE_EVENTS(VORTANE_EVENT_CONSTANT)
#undef VORTANE_EVENT_CONSTANT

struct Event {
    // The value the event is sent with, identical to the constant of the same name generated
    // above, since both come from the same row.
    UINT32 id;
    // The row's identifier turned into text by the # operator, so the table's name is exactly the
    // spelling of the evt:: constant, for example "toggle_battery".
    const char* name;
    // The third column of the row, kept as text for a host to print beside the id and name.
    const char* meaning;
};

// Each row expands to one aggregate initializer followed by a comma. The trailing comma after the
// last row is allowed inside the braces, so no row needs special handling.
#define VORTANE_EVENT_ROW(name, id, meaning) Event{id, #name, meaning},
// The array length is deduced from the number of rows, and the entries keep the list's order.
// Adding a row to VORTANE_EVENTS adds both its constant and its table entry, so the two cannot
// drift apart.
inline constexpr Event EVENTS[] = {VORTANE_EVENTS(VORTANE_EVENT_ROW)};
#undef VORTANE_EVENT_ROW

// Evaluated at compile time. A row placed out of order or an id repeated (say two rows with
// 0x10100) fails the build. Because the order holds, a host may look an id up in EVENTS by binary
// search instead of a linear scan.
static_assert(frame::ids_ascending(EVENTS), "the event rows run in strictly increasing id order");

}  // namespace evt
