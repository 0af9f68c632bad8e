// flightgen: flies the aircraft model through a programme of autopilot and
// lever settings, from the ready-for-takeoff preset to a full stop after
// landing, and writes the flight file (one row a second, every token of the
// catalogue but the tick counter, which the model keeps).
//
//   flightgen [OUT.csv]        default panels/flights/demo.csv
//
// The programme is a list of steps: each waits for its condition on the
// aircraft's state, then sends its events and sets its tokens, as a pilot
// working the panel would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "frame/events.h"
#include "host/core/host.h"
#include "host/model/flight.h"
#include "host/protocol/state_file.h"
#include "host/model/ids.h"
#include "host/model/navaids.h"
#include "frame/tokens.h"

namespace {

using host::ValueStore;
namespace engine = host::model::engine;

// `when` is tested each frame with the state and the elapsed seconds; `act` runs once, on the
// first frame it holds.
struct Step {
    const char* what;
    std::function<bool(const ValueStore&, double t)> when;
    std::function<void(host::Model&, ValueStore&)> act;
};

// Height above the field in feet: altitude in metres less the field elevation, times feet per
// metre.
double agl(const ValueStore& v) {
    return (v.get(tok::altitude_metres) - host::model::FIELD_ELEVATION_M) * host::model::FT_PER_M;
}
// Token units to degrees, 40007000 units to the full circle; longitude below uses 2^48 units to
// the circle.
double lat(const ValueStore& v) { return v.get(tok::present_latitude) / (40007000.0 / 360.0); }
double lon(const ValueStore& v) { return v.get(tok::present_longitude) / (281474976710656.0 / 360.0); }

// Events go to the model in the order given, each with parameter 0.
void send(host::Model& m, ValueStore& v, std::initializer_list<UINT32> events) {
    for (UINT32 e : events) m.on_event(e, 0, v);
}
// Sets every throttle lever to the fraction of 16384, so 0.95 gives 15564.8 and 0 gives idle.
void levers(ValueStore& v, double fraction) {
    for (UINT32 lever : engine::throttle) v.set(lever, fraction * 16384);
}

// Steps fire strictly in order: a condition is only tested once every earlier step has fired, so a
// later condition that already holds waits its turn.
std::vector<Step> programme() {
    return {
        {"takeoff thrust, cleared to 5,000 ft", [](const ValueStore&, double t) { return t >= 3; },
         [](host::Model&, ValueStore& v) {
             v.set(tok::selected_altitude, 5000);
             levers(v, 0.95);
         }},
        {"positive climb: gear up", [](const ValueStore& v, double) { return agl(v) > 150; },
         [](host::Model& m, ValueStore& v) {
             send(m, v, {evt::gear_up, evt::toggle_taxi_light});
         }},
        {"autopilot on: climb to 5,000 ft at 2,500 ft/min, 210 kt, runway heading",
         [](const ValueStore& v, double) { return agl(v) > 900; },
         [](host::Model& m, ValueStore& v) {
             v.set(tok::selected_vertical_speed, 2500);
             v.set(tok::selected_airspeed, 210);
             v.set(tok::selected_heading, 270);
             send(m, v, {evt::autopilot_button, evt::heading_hold_button, evt::altitude_hold_button});
         }},
        {"flaps up, 250 kt", [](const ValueStore& v, double) { return v.get(tok::airspeed) > 195; },
         [](host::Model& m, ValueStore& v) {
             // The flap handle takes its position as the event's parameter, so it goes to the
             // aircraft directly rather than through send, which always passes 0.
             m.aircraft().on_event(evt::set_flap_handle, 0, v);
             v.set(tok::selected_airspeed, 250);
         }},
        {"turn right to north", [](const ValueStore& v, double) { return lon(v) < 7.47; },
         [](host::Model&, ValueStore& v) { v.set(tok::selected_heading, 360); }},
        {"downwind: turn right to east, landing lights off",
         [](const ValueStore& v, double) { return lat(v) > 46.565; },
         [](host::Model& m, ValueStore& v) {
             v.set(tok::selected_heading, 90);
             send(m, v, {evt::toggle_landing_lights});
         }},
        {"descend to 3,000 ft at 1,500 ft/min, 210 kt", [](const ValueStore& v, double) { return lon(v) > 7.54; },
         [](host::Model&, ValueStore& v) {
             v.set(tok::selected_altitude, 3000);
             v.set(tok::selected_vertical_speed, -1500);
             v.set(tok::selected_airspeed, 210);
         }},
        {"base: turn right to south, flaps 5, 190 kt", [](const ValueStore& v, double) { return lon(v) > 7.66; },
         [](host::Model& m, ValueStore& v) {
             v.set(tok::selected_heading, 180);
             v.set(tok::selected_airspeed, 190);
             m.aircraft().on_event(evt::set_flap_handle, 0xaaa, v);
             send(m, v, {evt::toggle_landing_lights});
         }},
        {"intercept heading 240, approach mode, flaps 15, gear down, 170 kt",
         [](const ValueStore& v, double) { return lat(v) < 46.535; },
         [](host::Model& m, ValueStore& v) {
             v.set(tok::selected_heading, 240);
             v.set(tok::selected_airspeed, 170);
             v.set(tok::selected_course, 270);
             m.aircraft().on_event(evt::set_flap_handle, 0x2000, v);
             m.aircraft().autobrake = 3;  // autobrake 2
             send(m, v, {evt::approach_button, evt::gear_down, evt::toggle_speed_brake_arm});
         }},
        {"glideslope: flaps 30, 145 kt",
         [](const ValueStore& v, double) { return v.get(tok::altitude_hold) == 0 && v.get(tok::approach_mode) == 1; },
         [](host::Model& m, ValueStore& v) {
             m.aircraft().on_event(evt::set_flap_handle, 0x3fff, v);
             v.set(tok::selected_airspeed, 145);
         }},
        {"100 ft: autopilot and autothrottle off, thrust idle",
         [](const ValueStore& v, double) { return agl(v) < 100; },
         [](host::Model& m, ValueStore& v) {
             send(m, v, {evt::autopilot_disengage, evt::flip_autothrottle_arm});
             levers(v, 0);
         }},
        {"touchdown: reverse thrust",
         [](const ValueStore& v, double) { return v.get(host::model::role::on_ground) == 1; },
         [](host::Model& m, ValueStore& v) {
             send(m, v, {evt::left_throttle_back, evt::right_throttle_back});
         }},
        {"60 kt: reversers stowed, speed brake down",
         [](const ValueStore& v, double) { return v.get(tok::airspeed) < 60; },
         [](host::Model& m, ValueStore& v) {
             send(m, v, {evt::left_throttle_forward, evt::right_throttle_forward, evt::toggle_speed_brake_arm});
             m.aircraft().on_event(evt::set_speed_brake_handle, 0, v);
         }},
        {"stopped: approach mode off, flaps up, parking brake, taxi light",
         [](const ValueStore& v, double) { return v.get(tok::airspeed) < 0.5; },
         [](host::Model& m, ValueStore& v) {
             m.aircraft().on_event(evt::set_flap_handle, 0, v);
             send(m, v, {evt::approach_button, evt::parking_brake, evt::toggle_taxi_light});
         }},
    };
}

}  // namespace

// Exits with 1 if the preset cannot be read, the file cannot be opened or the programme does not
// finish in time.
int main(int argc, char** argv) {
    const std::string out_path = argc > 1 ? argv[1] : "panels/flights/demo.csv";
    host::Model model;
    ValueStore v;
    try {
        // read_preset reports failure by throwing; the message is printed and nothing is written.
        model.load_preset(host::read_preset("ready_for_takeoff"), v);
    } catch (const std::exception& e) {
        std::cerr << "flightgen: " << e.what() << "\n";
        return 1;
    }
    model.enable(true);
    model.aircraft().autobrake = 0;  // RTO for the takeoff
    model.frame(v);                  // one frame first, so the first row has the radios' and navigation values

    // Columns follow the catalogue's order, without the tick counter; the header names each by its
    // id in hex.
    std::vector<UINT32> columns;
    for (const tok::Token& t : tok::TOKENS)
        if (t.id != tok::tick_counter) columns.push_back(t.id);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "flightgen: cannot write " << out_path << "\n";
        return 1;
    }
    out << "# The demonstration flight, made by flying the aircraft model through the programme of\n"
           "# tools/flightgen/main.cpp: build/bin/flightgen (run from the repository root) writes it again.\n";
    out << "t";
    for (UINT32 c : columns) {
        // ",0x" and at most eight hex digits of a 32-bit id fit in 16 bytes with the terminator.
        char name[16];
        std::snprintf(name, sizeof name, ",0x%x", c);
        out << name;
    }
    out << "\n";

    const std::vector<Step> steps = programme();
    // `next` is the first step not yet fired; `stopped_at` becomes the time the last step fired.
    std::size_t next = 0;
    double stopped_at = -1;
    // The clock runs at 18 frames a simulated second (t = frame / 18), so a row every 18 frames is
    // a row a second, numbered by seconds.
    constexpr int FRAMES_PER_ROW = 18;
    // At most 27000 frames, 25 simulated minutes, before the programme is called stuck.
    for (int frame = 0; frame < 18 * 60 * 25; ++frame) {
        const double t = frame / 18.0;
        // At most one step fires per frame, so two steps whose conditions hold together fire a
        // frame apart.
        if (next < steps.size() && steps[next].when(v, t)) {
            std::cout << std::lround(t) << " s: " << steps[next].what << "\n";
            steps[next].act(model, v);
            ++next;
        }
        // The row is written before this frame's model.frame, so row 0 holds the state after the
        // preparatory frame.
        if (frame % FRAMES_PER_ROW == 0) {
            out << frame / FRAMES_PER_ROW;
            for (UINT32 c : columns) {
                char cell[40];
                // BCD tokens are written as the hex of their integer value, so their digits read
                // directly; other values use ten significant digits, and any under 1e-9 in
                // magnitude, -0 included, are written as 0.
                if (tok::BCD_TOKENS.end() != std::find(tok::BCD_TOKENS.begin(), tok::BCD_TOKENS.end(), c))
                    std::snprintf(cell, sizeof cell, ",0x%llx", static_cast<unsigned long long>(v.get(c)));
                else
                    std::snprintf(cell, sizeof cell, ",%.10g", std::abs(v.get(c)) < 1e-9 ? 0.0 : v.get(c));
                out << cell;
            }
            out << "\n";
        }
        // After the last step the flight runs ten more seconds, then stops before the next model
        // frame.
        if (next == steps.size() && stopped_at < 0) stopped_at = t;
        if (stopped_at >= 0 && t > stopped_at + 10) break;
        model.frame(v);
    }
    // The rows written so far stay in the file; the message names the step still waiting.
    if (next < steps.size()) {
        std::cerr << "flightgen: the programme stopped at \"" << steps[next].what << "\"\n";
        return 1;
    }
    std::cout << "wrote " << out_path << "\n";
    return 0;
}
