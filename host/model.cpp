/*
 * Wraps the aircraft model in an on/off switch and a preset flag, passing it gauge events and
 * per-frame steps against the shared ValueStore. Loading a preset writes its token values, lets
 * the aircraft adopt them, and from then on drops start-up events, so they cannot undo the
 * preset's state. Each frame steps the aircraft only while it is enabled, but the player and the
 * recorder run every frame. tokens() gives the fixed token list plus both engines' tokens, sorted
 * and without duplicates.
 */
#include "model.h"

#include <algorithm>

#include "model/ids.h"
#include "model/presets.h"

namespace host {

void Model::enable(bool on) {
    // Turning off forgets the preset, so after the next enable the start-up events act again.
    if (!on) preset_ = false;
    enabled_ = on;
}

void Model::load_preset(const std::string& name, ValueStore& values) {
    const model::TokenValues tokens = model::read_state_file(model::preset_file(name));  // throws before any change
    for (const auto& [token, v] : tokens) values.set(token, v);
    // Adopt runs only after every value is written, so the flap target, lit engines and nearest
    // waypoint come from the preset.
    aircraft_.adopt(values);
    preset_ = true;
}

void Model::on_event(UINT32 event_id, UINT32 param, ValueStore& values, model::EventSource source) {
    if (!enabled_) return;
    // After a preset, start-up events are ignored so they do not overwrite its state.
    if (source == model::EventSource::start_up && preset_) return;
    aircraft_.on_event(event_id, param, values);
}

void Model::frame(ValueStore& values) {
    if (enabled_) aircraft_.step(values);
    // The player and recorder run even while the model is off.
    player_.frame(values, model::FRAME_SECONDS);
    recorder_.frame(values, model::FRAME_SECONDS);
}

std::vector<UINT32> Model::tokens() {
    namespace t = model::tok;
    std::vector<UINT32> list = {
        t::tick, t::clock_hours, t::clock_minutes, t::clock_seconds, t::clock_window, t::battery, t::panel_lights,
        t::strobe_lights, t::pitot_heat, t::landing_lights, t::beacon, t::taxi_light, t::nav_lights, t::logo_lights,
        t::wing_lights, t::recognition_lights, t::anti_ice_left, t::anti_ice_right, t::doors_open, t::airspeed,
        t::altitude, t::baro, t::pitch, t::bank, t::heading, t::vertical_speed, t::altitude_m, t::ground_elevation,
        t::on_ground, t::latitude, t::longitude, t::ground_speed, t::oat, t::tat, t::wind_speed, t::wind_direction,
        t::ap_master, t::ap_wing_leveler, t::ap_nav, t::ap_heading_hold, t::ap_heading, t::ap_altitude_hold,
        t::ap_altitude, t::ap_approach, t::ap_back_course, t::yaw_damper, t::ap_airspeed_hold, t::ap_airspeed,
        t::ap_mach_hold, t::ap_mach, t::ap_vertical_speed, t::autothrottle_arm, t::go_around, t::flight_director,
        t::fd_pitch, t::fd_bank, t::adf_frequency, t::adf_extension, t::adf_sound, t::com1, t::nav1, t::nav1_sound,
        t::nav2, t::nav1_distance, t::nav2_distance, t::transponder, t::adf_bearing, t::nav1_deviation,
        t::nav1_glideslope, t::nav1_has_ils, t::nav1_signal, t::nav2_signal, t::nav2_bearing, t::com1_standby,
        t::gps_drives_nav, t::course, t::com2, t::com2_standby, t::nav1_standby, t::nav2_standby,
        t::waypoint_latitude, t::waypoint_longitude, t::waypoint_bearing, t::waypoint_distance, t::throttle_left,
        t::throttle_right, t::reverser_left, t::reverser_right, t::parking_brake, t::spoilers_armed, t::speed_brake,
        t::flaps, t::gear_handle, t::gear, t::elevator_trim, t::aileron_trim, t::fuel_control_left,
        t::fuel_control_right, t::fuel_left, t::fuel_centre, t::fuel_right, t::fuel_total};
    // Engines 0 and 1 each add seven tokens.
    for (int i = 0; i < 2; ++i)
        for (UINT32 x : {t::n1[i], t::n2[i], t::egt[i], t::epr[i], t::oil_temperature[i], t::oil_pressure[i], t::starter[i]})
            list.push_back(x);
    // std::unique only removes adjacent repeats, so the list has to be sorted first.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

}  // namespace host
