#include "host/link/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "frame/events.h"
#include "frame/tokens.h"
#include "host/base/text.h"
#include "host/model/effects.h"

namespace host::link {

namespace {

constexpr const char* VARIATION = "/environment/magnetic-variation-deg";
constexpr const char* TRUE_HEADING = "/orientation/heading-deg";
constexpr const char* OWN = "no FlightGear property";

#define E0 "/engines/engine[0]/"
#define E1 "/engines/engine[1]/"
#define C0 "/controls/engines/engine[0]/"
#define C1 "/controls/engines/engine[1]/"
#define NAV0 "/instrumentation/nav[0]/"
#define NAV1 "/instrumentation/nav[1]/"
#define LIGHT "/controls/lighting/"

// clang-format off
constexpr Feed FEEDS[] = {
    {tok::tick_counter, "/sim/time/elapsed-sec", Unit::scale, 18},
    {tok::ground_elevation, "/position/ground-elev-m", Unit::scale, 256},
    {tok::clock_hours, "/sim/time/utc/hour"},
    {tok::clock_minutes, "/sim/time/utc/minute"},
    {tok::clock_seconds, "/sim/time/utc/second"},
    {tok::panel_lights, LIGHT "panel-norm", Unit::flag},
    {tok::strobe_lights, LIGHT "strobe", Unit::flag},
    {tok::pitot_heat, "/controls/anti-ice/pitot-heat", Unit::flag},
    {tok::landing_lights, LIGHT "landing-lights", Unit::flag},
    {tok::adf_frequency, "/instrumentation/adf/frequencies/selected-khz", Unit::adf_main},
    {tok::adf_extension, "/instrumentation/adf/frequencies/selected-khz", Unit::adf_extra},
    {tok::radio_flag_b, nullptr, Unit::same, 1, nullptr, "the ADF identifier key is the panel's"},
    {tok::com1_active, "/instrumentation/comm[0]/frequencies/selected-mhz", Unit::bcd_mhz},
    {tok::nav1_active, NAV0 "frequencies/selected-mhz", Unit::bcd_mhz},
    {tok::radio_flag_a, nullptr, Unit::same, 1, nullptr, "the VOR identifier key is the panel's"},
    {tok::nav2_active, NAV1 "frequencies/selected-mhz", Unit::bcd_mhz},
    {tok::nav1_distance, NAV0 "nav-distance", Unit::scale, 1 / 1852.0},
    {tok::nav2_distance, NAV1 "nav-distance", Unit::scale, 1 / 1852.0},
    {tok::transponder_code, "/instrumentation/transponder/id-code", Unit::bcd_squawk},
    {tok::adf_bearing, "/instrumentation/adf/indicated-bearing-deg", Unit::degrees},
    {tok::localizer_deviation, NAV0 "heading-needle-deflection-norm", Unit::scale, 127},
    {tok::glideslope_deviation, NAV0 "gs-needle-deflection-norm", Unit::scale, -127},
    {tok::deviation_flag, NAV0 "nav-loc", Unit::flag},
    {tok::nav1_reception, NAV0 "in-range", Unit::in_range},
    {tok::nav2_reception, NAV1 "in-range", Unit::in_range},
    {tok::vor_bearing, NAV1 "heading-deg", Unit::relative, 1, TRUE_HEADING},
    {tok::autobrake_reset_flag, "/gear/gear[0]/wow", Unit::flag},
    {tok::airspeed, "/instrumentation/airspeed-indicator/indicated-speed-kt"},
    {tok::present_latitude, "/position/latitude-deg", Unit::latitude},
    {tok::present_longitude, "/position/longitude-deg", Unit::longitude},
    {tok::altitude, "/instrumentation/altimeter/indicated-altitude-ft"},
    {tok::barometer, "/instrumentation/altimeter/setting-inhg"},
    {tok::pitch, "/orientation/pitch-deg", Unit::scale, -1},
    {tok::bank, "/orientation/roll-deg", Unit::scale, -1},
    {tok::heading, "/orientation/heading-magnetic-deg", Unit::degrees},
    {tok::autopilot, HEADING_LOCK, Unit::lock_any, 1, ALTITUDE_LOCK},
    {tok::level_mode, HEADING_LOCK, Unit::lock_is, 1, nullptr, "wing-leveler"},
    {tok::nav_mode, HEADING_LOCK, Unit::lock_is, 1, nullptr, "nav1-hold"},
    {tok::heading_hold, HEADING_LOCK, Unit::lock_is, 1, nullptr, "dg-heading-hold"},
    {tok::selected_heading, "/autopilot/settings/heading-bug-deg", Unit::degrees},
    {tok::altitude_hold, ALTITUDE_LOCK, Unit::lock_is, 1, nullptr, "altitude-hold"},
    {tok::selected_altitude, "/autopilot/settings/target-altitude-ft"},
    {tok::approach_mode, ALTITUDE_LOCK, Unit::lock_is, 1, nullptr, "gs1-hold"},
    {tok::back_course, nullptr, Unit::same, 1, nullptr, "no back course mode in the generic autopilot"},
    {tok::yaw_damper, nullptr, Unit::same, 1, nullptr, "no generic yaw damper"},
    {tok::airspeed_hold, SPEED_LOCK, Unit::lock_is, 1, nullptr, "speed-with-throttle"},
    {tok::selected_airspeed, "/autopilot/settings/target-speed-kt"},
    {tok::mach_hold, nullptr, Unit::same, 1, nullptr, "no Mach hold in the generic autopilot"},
    {tok::selected_mach, nullptr, Unit::same, 1, nullptr, "no Mach target in the generic autopilot"},
    {tok::selected_vertical_speed, "/autopilot/settings/vertical-speed-fpm"},
    {tok::autothrottle_arm, nullptr, Unit::same, 1, nullptr, "no generic autothrottle arm switch"},
    {tok::go_around, nullptr, Unit::same, 1, nullptr, "no go-around mode in the generic autopilot"},
    {tok::left_throttle, C0 "throttle", Unit::scale, 16384},
    {tok::right_throttle, C1 "throttle", Unit::scale, 16384},
    {tok::right_tank, "/consumables/fuel/tank[1]/level-gal_us"},
    {tok::left_tank, "/consumables/fuel/tank[0]/level-gal_us"},
    {tok::centre_tank, "/consumables/fuel/tank[2]/level-gal_us"},
    {tok::parking_brake, "/controls/gear/brake-parking", Unit::flag},
    {tok::speed_brake_armed, nullptr, Unit::same, 1, nullptr, "no generic speed brake arming"},
    {tok::speed_brake_handle, "/controls/flight/speedbrake", Unit::scale, 16383},
    {tok::flap_handle, "/controls/flight/flaps", Unit::scale, 16383},
    {tok::gear_handle, "/controls/gear/gear-down", Unit::scale, 16384},
    {tok::gear_position, "/gear/gear[0]/position-norm", Unit::scale, 16383},
    {tok::clock_lower_window, nullptr, Unit::same, 1, nullptr, "the clock's lower window is set on the panel"},
    {tok::outside_air_temperature, "/environment/temperature-degc"},
    {tok::first_figure, "/environment/wind-speed-kt"},
    {tok::arrow_direction, "/environment/wind-from-heading-deg", Unit::magnetic, 1, VARIATION},
    {tok::total_air_temperature, "/fdm/jsbsim/propulsion/tat-c", Unit::scale, 1 / 256.0},
    {tok::battery_master, "/controls/electric/battery-switch", Unit::flag},
    {tok::beacon, LIGHT "beacon", Unit::flag},
    {tok::taxi_light, LIGHT "taxi-light", Unit::flag},
    {tok::total_fuel, "/consumables/fuel/total-fuel-gal_us"},
    {tok::vertical_speed, "/velocities/vertical-speed-fps"},
    {tok::autobrake_reset_enable, nullptr, Unit::same, 1, nullptr, "no generic autobrake"},
    {tok::left_oil_temperature, E0 "oil-temperature-degf", Unit::rankine},
    {tok::left_oil_pressure, E0 "oil-pressure-psi", Unit::scale, 144},
    {tok::left_starter, C0 "starter", Unit::flag},
    {tok::left_egt, E0 "egt-degf", Unit::rankine},
    {tok::right_oil_temperature, E1 "oil-temperature-degf", Unit::rankine},
    {tok::right_oil_pressure, E1 "oil-pressure-psi", Unit::scale, 144},
    {tok::right_starter, C1 "starter", Unit::flag},
    {tok::right_egt, E1 "egt-degf", Unit::rankine},
    {tok::com1_standby, "/instrumentation/comm[0]/frequencies/standby-mhz", Unit::bcd_mhz},
    {tok::nav_lights, LIGHT "nav-lights", Unit::flag},
    {tok::logo_lights, LIGHT "logo-lights", Unit::flag},
    {tok::wing_lights, LIGHT "wing-lights", Unit::flag},
    {tok::recognition_lights, LIGHT "recognition-lights", Unit::flag},
    {tok::left_n1, E0 "n1"},
    {tok::left_n2, E0 "n2"},
    {tok::left_epr, E0 "epr"},
    {tok::left_reverse, C0 "reverser", Unit::flag},
    {tok::right_n1, E1 "n1"},
    {tok::right_n2, E1 "n2"},
    {tok::right_epr, E1 "epr"},
    {tok::right_reverse, C1 "reverser", Unit::flag},
    {tok::trim_e, "/controls/flight/elevator-trim", Unit::scale, 0.42},
    {tok::trim_a, "/controls/flight/aileron-trim", Unit::scale, 0.17},
    {tok::flight_director, nullptr, Unit::same, 1, nullptr, "no generic flight director"},
    {tok::pitch_command, nullptr, Unit::same, 1, nullptr, "no generic flight director"},
    {tok::bank_command, nullptr, Unit::same, 1, nullptr, "no generic flight director"},
    {tok::altitude_metres, "/position/altitude-ft", Unit::scale, 0.3048},
    {tok::waypoint_latitude, nullptr, Unit::same, 1, nullptr, "the route's waypoints are the panel's"},
    {tok::waypoint_longitude, nullptr, Unit::same, 1, nullptr, "the route's waypoints are the panel's"},
    {tok::nav_source, nullptr, Unit::same, 1, nullptr, "the NAV/GPS switch is the panel's"},
    {tok::selected_course, NAV0 "radials/selected-deg", Unit::degrees},
    {tok::waypoint_bearing, "/autopilot/route-manager/wp/bearing-deg", Unit::magnetic, 1, VARIATION},
    {tok::ground_speed, "/velocities/groundspeed-kt"},
    {tok::waypoint_distance, "/autopilot/route-manager/wp/dist"},
    {tok::door_open, nullptr, Unit::same, 1, nullptr, "no generic cabin door"},
    {tok::com2_active, "/instrumentation/comm[1]/frequencies/selected-mhz", Unit::bcd_mhz},
    {tok::com2_standby, "/instrumentation/comm[1]/frequencies/standby-mhz", Unit::bcd_mhz},
    {tok::nav1_standby, NAV0 "frequencies/standby-mhz", Unit::bcd_mhz},
    {tok::nav2_standby, NAV1 "frequencies/standby-mhz", Unit::bcd_mhz},
    {tok::left_anti_ice, "/controls/anti-ice/engine[0]/inlet-heat", Unit::flag},
    {tok::right_anti_ice, "/controls/anti-ice/engine[1]/inlet-heat", Unit::flag},
    {tok::left_fuel_control, C0 "cutoff", Unit::flag_not},
    {tok::right_fuel_control, C1 "cutoff", Unit::flag_not},
};
// clang-format on

constexpr bool one_row_a_token() {
    if (std::size(FEEDS) != std::size(tok::TOKENS)) return false;
    for (std::size_t i = 0; i < std::size(FEEDS); ++i)
        if (FEEDS[i].token != tok::TOKENS[i].id) return false;
    return true;
}
static_assert(one_row_a_token(), "the feed table has one row for every token, in token order");

const char* const THROTTLE[2] = {C0 "throttle", C1 "throttle"};
constexpr const char* NO_GENERIC_AUTOPILOT = "the generic autopilot has no such mode: the panel's own";

// The events that are not the model's effect, in event order.
const Command COMMANDS[] = {
    {evt::approach_button, Do::mode, ALTITUDE_LOCK, tok::approach_mode, 0, 0, 0, "gs1-hold", HEADING_LOCK,
     "nav1-hold"},
    {evt::altitude_hold_button, Do::mode, ALTITUDE_LOCK, tok::altitude_hold, 0, 0, 0, "altitude-hold"},
    {evt::level_button, Do::mode, HEADING_LOCK, tok::level_mode, 0, 0, 0, "wing-leveler"},
    {evt::back_course_button, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, NO_GENERIC_AUTOPILOT},
    {evt::nav_button, Do::mode, HEADING_LOCK, tok::nav_mode, 0, 0, 0, "nav1-hold"},
    {evt::parking_brake, Do::toggle, "/controls/gear/brake-parking", tok::parking_brake},
    {evt::clock_rightmost_area, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "the clock's lower window is set on the panel"},
    {evt::clock_lower_right_area, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "the clock's lower window is set on the panel"},
    {evt::autopilot_disengage, Do::disengage},
    {evt::autopilot_button, Do::engage},
    {evt::heading_hold_button, Do::mode, HEADING_LOCK, tok::heading_hold, 0, 0, 0, "dg-heading-hold"},
    {evt::airspeed_hold_button, Do::mode, SPEED_LOCK, tok::airspeed_hold, 0, 0, 0, "speed-with-throttle"},
    {evt::go_around_button, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, NO_GENERIC_AUTOPILOT},
    {evt::toggle_gps_display, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "the map display is the panel's"},
    {evt::mach_hold_button, Do::panel, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, NO_GENERIC_AUTOPILOT},
    {evt::select_crossfeed, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "tank selection is each aircraft's own in FlightGear"},
    {evt::select_left_tank, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "tank selection is each aircraft's own in FlightGear"},
    {evt::select_right_tank, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "tank selection is each aircraft's own in FlightGear"},
    {evt::select_centre_tank, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "tank selection is each aircraft's own in FlightGear"},
    {evt::left_throttle_forward, Do::step, THROTTLE[0], tok::left_throttle, 1 / 16.0, 0, 1, nullptr, nullptr,
     nullptr, "the reverser is not stowed by the lever"},
    {evt::left_throttle_back, Do::step, THROTTLE[0], tok::left_throttle, -1 / 16.0, 0, 1, nullptr, nullptr,
     nullptr, "the reverser is not deployed by the lever"},
    {evt::right_throttle_forward, Do::step, THROTTLE[1], tok::right_throttle, 1 / 16.0, 0, 1, nullptr, nullptr,
     nullptr, "the reverser is not stowed by the lever"},
    {evt::right_throttle_back, Do::step, THROTTLE[1], tok::right_throttle, -1 / 16.0, 0, 1, nullptr, nullptr,
     nullptr, "the reverser is not deployed by the lever"},
    {evt::gear_up, Do::set, "/controls/gear/gear-down", 0, 0, 0, 0, "false"},
    {evt::gear_down, Do::set, "/controls/gear/gear-down", 0, 0, 0, 0, "true"},
    {evt::autobrake_toward_max, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, "no generic autobrake"},
    {evt::autobrake_toward_rto, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, "no generic autobrake"},
    {evt::fuel_controls_at_start, Do::none, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr,
     "the panel's start-up event: FlightGear's fuel controls stay as they are"},
};

// The flap and speed brake handles' events carry the position: the property
// is the parameter x amount, within lo..hi.
const Command HANDLES[] = {
    {evt::set_flap_handle, Do::set, "/controls/flight/flaps", 0, 1 / 16383.0, 0, 1},
    {evt::set_speed_brake_handle, Do::set, "/controls/flight/speedbrake", 0, 1 / 16383.0, 0, 1},
};

FieldType type_of(const Feed& f) {
    switch (f.unit) {
        case Unit::lock_is:
        case Unit::lock_any:
            return FieldType::text;
        case Unit::flag:
        case Unit::flag_not:
        case Unit::in_range:
            return FieldType::boolean;
        case Unit::bcd_squawk:
            return FieldType::integer;
        default:
            return f.token == tok::gear_handle ? FieldType::boolean : FieldType::number;
    }
}

double wrap360(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360 : d;
}

UINT32 digit(UINT32 bcd, int k) { return (bcd >> (4 * k)) & 0xF; }

// The ADF's frequency from its two tokens, kHz (tenths included).
double adf_frequency(double main, double extra) {
    const auto x = static_cast<UINT32>(extra);
    return model::adf_khz(static_cast<UINT32>(main), x) + digit(x, 0) / 10.0;
}

std::optional<std::size_t> field_index(const char* property) {
    const auto& all = fields();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].property == property) return i;
    return std::nullopt;
}

}  // namespace

std::string number_text(double v) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

std::span<const Feed> feeds() { return FEEDS; }

const Feed* find_feed(UINT32 token) {
    const auto it = std::lower_bound(std::begin(FEEDS), std::end(FEEDS), token,
                                     [](const Feed& f, UINT32 t) { return f.token < t; });
    return it != std::end(FEEDS) && it->token == token ? &*it : nullptr;
}

const std::vector<Field>& fields() {
    static const std::vector<Field> list = [] {
        std::vector<Field> out;
        const auto add = [&](const char* property, FieldType type) {
            for (const Field& f : out)
                if (f.property == property) return;
            out.push_back({property, type});
        };
        for (const Feed& f : FEEDS) {
            if (f.property == nullptr) continue;
            add(f.property, type_of(f));
            if (f.property2 != nullptr) add(f.property2, f.unit == Unit::lock_any ? FieldType::text : FieldType::number);
        }
        return out;
    }();
    return list;
}

std::string protocol_xml() {
    std::string out =
        "<?xml version=\"1.0\"?>\n"
        "<!-- The live panel's link to FlightGear (panelhost serve, option link): one\n"
        "     line of fields a datagram, separated by commas, in the order of the\n"
        "     panel's feed table. Written by panelhost link-table, option protocol:\n"
        "     do not edit. (No two hyphens in a row in an XML comment.) -->\n"
        "<PropertyList>\n"
        " <generic>\n"
        "  <output>\n"
        "   <line_separator>newline</line_separator>\n"
        "   <var_separator>,</var_separator>\n";
    for (const Field& f : fields()) {
        static constexpr const char* TYPE[] = {"double", "int", "bool", "string"};
        static constexpr const char* FORMAT[] = {"%.8f", "%d", "%d", "%s"};
        const auto t = static_cast<std::size_t>(f.type);
        out += "   <chunk><type>" + std::string(TYPE[t]) + "</type><format>" + FORMAT[t] + "</format><node>" +
               f.property + "</node></chunk>\n";
    }
    out += "  </output>\n </generic>\n</PropertyList>\n";
    return out;
}

std::optional<double> convert(const Feed& f, std::span<const FieldValue> values) {
    if (f.property == nullptr) return std::nullopt;
    const auto i = field_index(f.property);
    if (!i || *i >= values.size()) return std::nullopt;
    const FieldValue& a = values[*i];
    const FieldValue* b = nullptr;
    if (f.property2 != nullptr) {
        const auto j = field_index(f.property2);
        if (!j || *j >= values.size()) return std::nullopt;
        b = &values[*j];
    }
    const double x = a.number;
    double out = 0;
    switch (f.unit) {
        case Unit::same:
            out = x;
            break;
        case Unit::degrees:
            out = wrap360(x);
            break;
        case Unit::scale:
            out = x * f.factor;
            break;
        case Unit::rankine:
            out = x + 460;
            break;
        case Unit::bcd_mhz: {
            if (!(x >= 100 && x < 200)) return std::nullopt;
            out = model::khz_to_bcd(static_cast<int>(std::lround(x * 1000)));
            break;
        }
        case Unit::bcd_squawk: {
            if (!(x >= 0 && x <= 7777)) return std::nullopt;
            const auto code = static_cast<UINT32>(std::lround(x));
            out = ((code / 1000 % 10) << 12) | ((code / 100 % 10) << 8) | ((code / 10 % 10) << 4) | (code % 10);
            break;
        }
        case Unit::adf_main:
        case Unit::adf_extra: {
            if (!(x >= 0 && x < 10000)) return std::nullopt;
            const auto tenths = static_cast<UINT32>(std::lround(x * 10));
            const UINT32 khz = tenths / 10;
            out = f.unit == Unit::adf_main ? ((khz / 100 % 10) << 8) | ((khz / 10 % 10) << 4) | (khz % 10)
                                           : ((khz / 1000 % 10) << 8) | (tenths % 10);
            break;
        }
        case Unit::latitude:
            out = x / 360.0 * 40007000.0;
            break;
        case Unit::longitude:
            out = x / 360.0 * 281474976710656.0;
            break;
        case Unit::flag:
            out = x != 0 ? 1 : 0;
            break;
        case Unit::flag_not:
            out = x != 0 ? 0 : 1;
            break;
        case Unit::in_range:
            out = x != 0 ? 1000 : 0;
            break;
        case Unit::lock_is:
            out = a.text == f.text ? 1 : 0;
            break;
        case Unit::lock_any:
            out = !a.text.empty() || !b->text.empty() ? 1 : 0;
            break;
        case Unit::magnetic:
            out = wrap360(x - b->number);
            break;
        case Unit::relative:
            out = wrap360(x - b->number);
            break;
    }
    if (!std::isfinite(out)) return std::nullopt;
    return out;
}

std::optional<std::string> property_text(const Feed& f, double v, double other) {
    if (f.property == nullptr) return std::nullopt;
    switch (f.unit) {
        case Unit::same:
            return number_text(v);
        case Unit::degrees:
            return number_text(wrap360(v));
        case Unit::scale:
            if (f.token == tok::gear_handle) return v > 8192 ? "true" : "false";
            return number_text(v / f.factor);
        case Unit::rankine:
            return number_text(v - 460);
        case Unit::bcd_mhz:
            return number_text(model::bcd_to_khz(static_cast<UINT32>(v)) / 1000.0);
        case Unit::bcd_squawk: {
            const auto bcd = static_cast<UINT32>(v);
            return std::to_string(digit(bcd, 3) * 1000 + digit(bcd, 2) * 100 + digit(bcd, 1) * 10 + digit(bcd, 0));
        }
        case Unit::adf_main:
            return number_text(adf_frequency(v, other));
        case Unit::adf_extra:
            return number_text(adf_frequency(other, v));
        case Unit::flag:
            return v != 0 ? "true" : "false";
        case Unit::flag_not:
            return v != 0 ? "false" : "true";
        default:
            return std::nullopt;  // positions, receptions, locks and bearings are FlightGear's
    }
}

std::vector<Command> commands() {
    std::vector<Command> out;
    for (const evt::Event& e : evt::EVENTS) out.push_back(command_for(e.id));
    return out;
}

Command command_for(UINT32 event) {
    for (const Command& c : COMMANDS)
        if (c.event == event) return c;
    for (const Command& c : HANDLES)
        if (c.event == event) return c;
    return Command{event};
}

std::string describe_tables() {
    static constexpr const char* UNIT[] = {
        "as it is",         "degrees 0..360",  "x ",                "Fahrenheit to Rankine", "MHz to BCD",
        "squawk to BCD",    "kHz to BCD",      "kHz to BCD (1000s, tenths)", "degrees to raw",
        "degrees to raw",   "1.0 when set",    "1.0 when not set",  "1000 when received",
        "1.0 when \"",      "1.0 when either lock is set", "true less variation", "bearing less heading"};
    std::string out = "| Token | Name | FlightGear property | Conversion |\n|---|---|---|---|\n";
    for (const Feed& f : FEEDS) {
        const tok::Token* t = nullptr;
        for (const tok::Token& k : tok::TOKENS)
            if (k.id == f.token) t = &k;
        out += "| " + hex_string(f.token) + " | " + t->name + " | ";
        if (f.property == nullptr) {
            out += "(the panel's own) | " + std::string(f.text) + " |\n";
            continue;
        }
        out += "`" + std::string(f.property) + "`";
        if (f.property2 != nullptr) out += ", `" + std::string(f.property2) + "`";
        std::string unit = UNIT[static_cast<std::size_t>(f.unit)];
        if (f.unit == Unit::scale) unit += number_text(f.factor);
        if (f.unit == Unit::lock_is) unit += std::string(f.text) + "\"";
        out += " | " + unit + " |\n";
    }
    out += "\n| Event | Name | FlightGear command |\n|---|---|---|\n";
    for (const evt::Event& e : evt::EVENTS) {
        const Command c = command_for(e.id);
        std::string what;
        switch (c.what) {
            case Do::model: {
                const model::Effect* effect = model::find_effect(e.id);
                const Feed* f = effect != nullptr ? find_feed(effect->token) : nullptr;
                what = "the panel's effect (" + std::string(effect != nullptr ? effect->what : "none") + ")";
                if (f != nullptr && f->property != nullptr)
                    what += " sent as `set " + std::string(f->property) + "`";
                else
                    what += " on the panel's own value";
                break;
            }
            case Do::set:
                what = "`set " + std::string(c.property) + " " +
                       (c.value != nullptr ? c.value : "PARAM x " + number_text(c.amount)) + "`";
                break;
            case Do::step:
                what = "`set " + std::string(c.property) + "` " + (c.amount > 0 ? "+" : "") + number_text(c.amount) +
                       " within " + number_text(c.lo) + ".." + number_text(c.hi);
                break;
            case Do::toggle:
                what = "`set " + std::string(c.property) + "` true <-> false";
                break;
            case Do::mode:
                what = "`set " + std::string(c.property) + "` \"" + c.value + "\" <-> \"\"";
                if (c.property2 != nullptr) what += ", with `" + std::string(c.property2) + "` \"" + c.value2 + "\"";
                break;
            case Do::engage:
                what = "engaged: every lock \"\"; else heading \"dg-heading-hold\", altitude \"altitude-hold\"";
                break;
            case Do::disengage:
                what = "every lock `/autopilot/locks/*` \"\"";
                break;
            case Do::panel:
                what = "the panel's own: " + std::string(c.note);
                break;
            case Do::none:
                what = "nothing: " + std::string(c.note);
                break;
        }
        if (c.what == Do::step && c.note != nullptr) what += " (" + std::string(c.note) + ")";
        out += "| " + hex_string(e.id) + " | " + e.name + " | " + what + " |\n";
    }
    return out;
}

}  // namespace host::link
