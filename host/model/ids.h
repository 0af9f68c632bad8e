// What the aircraft model adds to the simulator catalogue (frame/tokens.h,
// frame/events.h): the roles it gives a few tokens, and the engines' tokens
// as left/right pairs.
#pragma once

#include "frame/events.h"
#include "frame/records.h"
#include "frame/tokens.h"

namespace host::model {

namespace role {
// The autobrake reset condition: the model holds it at 1 while the aircraft is
// on the ground, so the autobrake selector resets as the aircraft slows
// through 50 to 60 knots after landing.
inline constexpr UINT32 on_ground = tok::autobrake_reset_flag;
// The HSI's upper left pair and corner arrow: the wind, speed in knots and the
// direction it blows from.
inline constexpr UINT32 wind_speed = tok::first_figure;
inline constexpr UINT32 wind_direction = tok::arrow_direction;
}  // namespace role

// Left engine first.
namespace engine {
inline constexpr UINT32 n1[2] = {tok::left_n1, tok::right_n1};
inline constexpr UINT32 n2[2] = {tok::left_n2, tok::right_n2};
inline constexpr UINT32 egt[2] = {tok::left_egt, tok::right_egt};  // degrees Rankine (C x 9 / 5 + 492)
inline constexpr UINT32 epr[2] = {tok::left_epr, tok::right_epr};
inline constexpr UINT32 oil_temperature[2] = {tok::left_oil_temperature, tok::right_oil_temperature};
inline constexpr UINT32 oil_pressure[2] = {tok::left_oil_pressure, tok::right_oil_pressure};  // pounds a square foot
inline constexpr UINT32 starter[2] = {tok::left_starter, tok::right_starter};
inline constexpr UINT32 fuel_control[2] = {tok::left_fuel_control, tok::right_fuel_control};
inline constexpr UINT32 throttle[2] = {tok::left_throttle, tok::right_throttle};
inline constexpr UINT32 reverser[2] = {tok::left_reverse, tok::right_reverse};
}  // namespace engine

}  // namespace host::model
