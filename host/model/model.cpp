/*
 * Passes the host's calls to the aircraft, the flight player and the recorder, with the enabled
 * flag gating the aircraft. preset_ records that the aircraft came from a preset, so the gauges'
 * start-up events leave it alone; turning the model off clears the flag.
 */
#include "host/model/model.h"

#include "host/model/presets.h"
#include "frame/tokens.h"

namespace host {

void Model::enable(bool on) {
    if (!on) preset_ = false;
    enabled_ = on;
}

void Model::load_preset(const model::Preset& preset, ValueStore& values) {
    load_state(preset, values);
    preset_ = true;
}

void Model::load_state(const model::Preset& state, ValueStore& values) {
    // Tokens are written before adopt, so the aircraft takes its state from the values just set.
    for (const auto& [token, value] : state.tokens) values.set(token, value);
    clicks_ = state.clicks;
    aircraft_.adopt(values);
}

void Model::on_event(UINT32 event_id, UINT32 param, ValueStore& values, model::EventSource source) {
    if (!enabled_) return;
    if (source == model::EventSource::start_up && preset_) return;
    aircraft_.on_event(event_id, param, values);
}

void Model::frame(ValueStore& values) {
    if (enabled_) aircraft_.step(values);
    // The player and the recorder run even with the model off. The recorder goes last, so each row
    // holds this frame's final values.
    player_.frame(values, model::FRAME_SECONDS);
    recorder_.frame(values, model::FRAME_SECONDS);
}

std::vector<UINT32> Model::tokens() {
    std::vector<UINT32> list;
    for (const tok::Token& t : tok::TOKENS) list.push_back(t.id);
    return list;
}

}  // namespace host
