// The simulator tokens and events the aircraft model reads and writes, by the
// role the gauges give them. Units are those the gauges expect.
#pragma once

#include "records.h"

namespace host::model {

namespace tok {
// Time.
inline constexpr UINT32 tick = 0x1;             // frame counter, +1 a frame (18 a second)
inline constexpr UINT32 clock_hours = 0x3;
inline constexpr UINT32 clock_minutes = 0x4;
inline constexpr UINT32 clock_seconds = 0x5;
inline constexpr UINT32 clock_window = 0x150;   // the clock's lower window (day of the month)
// Electrics and lights (0 off, 1 on).
inline constexpr UINT32 battery = 0x16c;
inline constexpr UINT32 panel_lights = 0xa;
inline constexpr UINT32 strobe_lights = 0xb;
inline constexpr UINT32 pitot_heat = 0xd;
inline constexpr UINT32 landing_lights = 0xe;
inline constexpr UINT32 beacon = 0x170;
inline constexpr UINT32 taxi_light = 0x171;
inline constexpr UINT32 nav_lights = 0x26b;
inline constexpr UINT32 logo_lights = 0x26c;
inline constexpr UINT32 wing_lights = 0x26d;
inline constexpr UINT32 recognition_lights = 0x26e;
inline constexpr UINT32 anti_ice_left = 0x373;
inline constexpr UINT32 anti_ice_right = 0x374;
inline constexpr UINT32 doors_open = 0x364;
// Flight state.
inline constexpr UINT32 airspeed = 0x3d;        // indicated, knots
inline constexpr UINT32 altitude = 0x4a;        // indicated, feet (barometric setting applied)
inline constexpr UINT32 baro = 0x4c;            // inches of mercury
inline constexpr UINT32 pitch = 0x4e;           // degrees, positive nose down
inline constexpr UINT32 bank = 0x50;            // degrees, positive left wing down
inline constexpr UINT32 heading = 0x51;         // degrees
inline constexpr UINT32 vertical_speed = 0x22c; // feet per second
inline constexpr UINT32 altitude_m = 0x33d;     // true altitude, metres
inline constexpr UINT32 ground_elevation = 0x2; // 1/256 metre
inline constexpr UINT32 on_ground = 0x3c;       // 1 while on the ground
inline constexpr UINT32 latitude = 0x47;        // degrees x 40007000 / 360
inline constexpr UINT32 longitude = 0x48;       // degrees x 2^48 / 360
inline constexpr UINT32 ground_speed = 0x35b;   // knots
inline constexpr UINT32 oat = 0x155;            // degrees Celsius
inline constexpr UINT32 tat = 0x15e;            // degrees Celsius / 256
inline constexpr UINT32 wind_speed = 0x157;     // knots
inline constexpr UINT32 wind_direction = 0x158; // degrees, where the wind blows from
// Autopilot and flight director.
inline constexpr UINT32 ap_master = 0x67;
inline constexpr UINT32 ap_wing_leveler = 0x68;
inline constexpr UINT32 ap_nav = 0x69;
inline constexpr UINT32 ap_heading_hold = 0x6a;
inline constexpr UINT32 ap_heading = 0x6b;
inline constexpr UINT32 ap_altitude_hold = 0x6c;
inline constexpr UINT32 ap_altitude = 0x6d;
inline constexpr UINT32 ap_approach = 0x70;
inline constexpr UINT32 ap_back_course = 0x71;
inline constexpr UINT32 yaw_damper = 0x72;
inline constexpr UINT32 ap_airspeed_hold = 0x73;
inline constexpr UINT32 ap_airspeed = 0x74;
inline constexpr UINT32 ap_mach_hold = 0x75;
inline constexpr UINT32 ap_mach = 0x76;
inline constexpr UINT32 ap_vertical_speed = 0x78;  // feet per minute
inline constexpr UINT32 autothrottle_arm = 0x7b;
inline constexpr UINT32 go_around = 0x7c;
inline constexpr UINT32 flight_director = 0x318;
inline constexpr UINT32 fd_pitch = 0x319;
inline constexpr UINT32 fd_bank = 0x31a;
// Navigation radios (frequencies BCD).
inline constexpr UINT32 adf_frequency = 0x10;
inline constexpr UINT32 adf_extension = 0x12;
inline constexpr UINT32 adf_sound = 0x15;
inline constexpr UINT32 com1 = 0x17;
inline constexpr UINT32 nav1 = 0x18;
inline constexpr UINT32 nav1_sound = 0x1a;
inline constexpr UINT32 nav2 = 0x1b;
inline constexpr UINT32 nav1_distance = 0x1f;    // nautical miles
inline constexpr UINT32 nav2_distance = 0x23;
inline constexpr UINT32 transponder = 0x26;
inline constexpr UINT32 adf_bearing = 0x27;       // relative to the heading, degrees
inline constexpr UINT32 nav1_deviation = 0x28;    // -127..127, positive: course to the right
inline constexpr UINT32 nav1_glideslope = 0x29;   // -127..127, positive: above the path
inline constexpr UINT32 nav1_has_ils = 0x2c;      // 1 while an ILS is received
inline constexpr UINT32 nav1_signal = 0x31;
inline constexpr UINT32 nav2_signal = 0x3a;
inline constexpr UINT32 nav2_bearing = 0x3b;      // relative to the heading, degrees
inline constexpr UINT32 com1_standby = 0x269;
inline constexpr UINT32 gps_drives_nav = 0x350;
inline constexpr UINT32 course = 0x356;
inline constexpr UINT32 com2 = 0x366;
inline constexpr UINT32 com2_standby = 0x367;
inline constexpr UINT32 nav1_standby = 0x368;
inline constexpr UINT32 nav2_standby = 0x369;
inline constexpr UINT32 waypoint_latitude = 0x348;   // as the latitude
inline constexpr UINT32 waypoint_longitude = 0x349;  // degrees x 2^32 / 360
inline constexpr UINT32 waypoint_bearing = 0x358;
inline constexpr UINT32 waypoint_distance = 0x35c;   // nautical miles
// Controls.
inline constexpr UINT32 throttle_left = 0x80;        // 0..16384
inline constexpr UINT32 throttle_right = 0xa3;
inline constexpr UINT32 reverser_left = 0x281;       // 0..1
inline constexpr UINT32 reverser_right = 0x294;
inline constexpr UINT32 parking_brake = 0x143;
inline constexpr UINT32 spoilers_armed = 0x144;
inline constexpr UINT32 speed_brake = 0x145;         // 0..16383
inline constexpr UINT32 flaps = 0x148;               // 0..16384, detents every 16384 / 6
inline constexpr UINT32 gear_handle = 0x14b;         // 0 up, 16384 down
inline constexpr UINT32 gear = 0x14c;                // 0 up .. 16383 down
inline constexpr UINT32 elevator_trim = 0x30f;       // -0.42..0.42
inline constexpr UINT32 aileron_trim = 0x311;        // -0.17..0.17
inline constexpr UINT32 fuel_control_left = 0x37f;
inline constexpr UINT32 fuel_control_right = 0x380;
// Engines, left then right.
inline constexpr UINT32 n1[2] = {0x270, 0x283};          // percent
inline constexpr UINT32 n2[2] = {0x271, 0x284};          // percent
inline constexpr UINT32 egt[2] = {0x237, 0x241};         // degrees Rankine (C x 9 / 5 + 492)
inline constexpr UINT32 epr[2] = {0x276, 0x289};
inline constexpr UINT32 oil_temperature[2] = {0x231, 0x23b};  // as EGT
inline constexpr UINT32 oil_pressure[2] = {0x232, 0x23c};     // pounds per square foot
inline constexpr UINT32 starter[2] = {0x233, 0x23d};
inline constexpr UINT32 fuel_control[2] = {fuel_control_left, fuel_control_right};
inline constexpr UINT32 throttle[2] = {throttle_left, throttle_right};
inline constexpr UINT32 reverser[2] = {reverser_left, reverser_right};
// Fuel, US gallons.
inline constexpr UINT32 fuel_left = 0x130;
inline constexpr UINT32 fuel_centre = 0x131;
inline constexpr UINT32 fuel_right = 0x12f;
inline constexpr UINT32 fuel_total = 0x182;
}  // namespace tok

}  // namespace host::model
