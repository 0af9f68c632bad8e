// The aircraft model: what the simulator does with the events the gauges send
// and how the aircraft moves, one frame (1/18 s) at a time.
//
// The simulator values (tokens) are the model's state: each frame reads the
// controls, switches, targets and the flight state from the value store and
// writes back what moved, so a value set by a scenario, a state file or a
// flight is taken as it is. What is not a token (the commanded flap and speed
// brake positions, which engines burn, the autobrake setting, the next
// waypoint) is kept here.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "frame/records.h"
#include "host/model/values.h"

namespace host::model {

// Where an event comes from. A gauge's draw service sends only its initial
// state as the panel comes up (the battery toggle, the fuel control start-up
// event, the autobrake reset).
enum class EventSource { control, start_up };

inline constexpr double FRAME_SECONDS = 1.0 / 18.0;

class Aircraft {
public:
    // Takes the commanded positions and the engines' state from the tokens
    // (after a preset, a state file or a change made from outside).
    void adopt(const ValueStore& values);
    // Acts on one event; false when the model has no effect for it.
    bool on_event(UINT32 event, UINT32 param, ValueStore& values);
    // Moves everything by one frame of `dt` seconds.
    void step(ValueStore& values, double dt = FRAME_SECONDS);

    // The internal state the effect table works on.
    double flap_target = 0;         // 0..16384
    double speed_brake_target = 0;  // 0..16383
    int autobrake = 1;              // 0 RTO, 1 off, 2..4 settings 1..3, 5 MAX
    int feed = 0;                   // 0 left (as the fuel selector comes up), 1 centre, 2 right, 3 crossfeed (each side from its own tank)
    bool gps_map = false;
    std::size_t waypoint = 0;       // the next waypoint of the route

private:
    void engines(ValueStore& v, double dt);
    void fuel(ValueStore& v, double dt);
    void flight(ValueStore& v, double dt);
    void radios(ValueStore& v);
    void follow_route(ValueStore& v);
    void clock(ValueStore& v, double dt);

    std::array<bool, 2> lit_{};
    double flap_position_ = 0;           // the flaps as they are; the token shows the detent reached
    double nav1_course_ = 0;             // the localizer course of the ILS received
    bool landed_ = false;                // touched down (autobrake)
    bool climbing_out_ = false;          // rotated on the takeoff run, the autopilot not yet engaged
    std::array<double, 2> fuel_flow_{};  // kilograms an hour
    double sub_second_ = 0;
    double written_altitude_ = -1e9;     // the indicated altitude written last frame
    double true_altitude_ft_ = 0;
    double speed_integral_ = 0;
    bool captured_ = false;              // the selected altitude is captured
    bool glideslope_ = false;            // the glideslope is captured
};

}  // namespace host::model
