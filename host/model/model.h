// The aircraft model as the host sees it: acts on the events the gauges send,
// moves the aircraft one frame (1/18 s) at a time, loads presets, plays and
// records flights. Off by default, so scenarios see events only as recorded
// operations; `{"cmd":"model","on":true}` turns it on.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/model/aircraft.h"
#include "host/model/flight.h"
#include "host/model/presets.h"
#include "frame/records.h"
#include "host/model/values.h"

namespace host {

class Model {
public:
    void enable(bool on);
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Sets the tokens of a preset and takes the aircraft from them. The
    // preset's clicks wait for the host's next frame (take_clicks).
    void load_preset(const model::Preset& preset, ValueStore& values);
    // Sets the tokens of a state file over what the panel has, and queues its
    // clicks like a preset's; the aircraft is taken from the tokens.
    void load_state(const model::Preset& state, ValueStore& values);
    // The clicks of the preset loaded last, once: the host makes them on the
    // gauges' first draw (after their initial state).
    std::vector<model::PanelClick> take_clicks() { return std::exchange(clicks_, {}); }
    // Acts on one event if the model is on. The gauges' start-up events (sent
    // from their first draw) leave a preset's aircraft as the preset has it.
    void on_event(UINT32 event_id, UINT32 param, ValueStore& values,
                  model::EventSource source = model::EventSource::control);
    // One frame: the aircraft moves (model on), the flight being played sets
    // its tokens, the recorder writes a row.
    void frame(ValueStore& values);
    // Whether `frame` has anything to do.
    [[nodiscard]] bool active() const { return enabled_ || player_.playing() || recorder_.recording(); }

    model::Aircraft& aircraft() { return aircraft_; }
    model::FlightPlayer& player() { return player_; }
    model::FlightRecorder& recorder() { return recorder_; }
    // Every token of the simulator catalogue (the recorder's columns).
    static std::vector<UINT32> tokens();

private:
    bool enabled_ = false;
    bool preset_ = false;
    model::Aircraft aircraft_;
    model::FlightPlayer player_;
    model::FlightRecorder recorder_;
    std::vector<model::PanelClick> clicks_;
};

}  // namespace host
