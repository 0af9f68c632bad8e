#include "host/model/aircraft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/model/effects.h"
#include "host/model/ids.h"
#include "host/model/navaids.h"

namespace host::model {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr double FPS_PER_KT = 1.68781;
constexpr double LAT_UNITS = 40007000.0 / 360.0;          // latitude token per degree
constexpr double LON_UNITS = 281474976710656.0 / 360.0;   // longitude token per degree (2^48 / 360)
constexpr double WAYPOINT_LON_UNITS = 11930464.0;         // waypoint longitude token per degree
constexpr double KG_PER_GALLON = 3.04;                    // 6.7 pounds a gallon

// Rates of what moves, per second.
constexpr double GEAR_RATE = 16383.0 / 8.0;        // 8 s transit
constexpr double FLAP_RATE = 16384.0 / 6.0 / 4.0;  // 4 s a detent
constexpr double SPEED_BRAKE_RATE = 16383.0 / 2.0; // 2 s full travel
constexpr double TRIM_RATE = 0.02;
constexpr double BANK_RATE = 5.0;                  // degrees a second
constexpr double PITCH_RATE = 3.0;
constexpr double VS_ACCEL = 600.0;                 // feet a minute, a second
constexpr double LEVER_RATE = 16384.0 * 0.15;      // autothrottle lever travel
constexpr double N1_UP = 8.0, N1_DOWN = 10.0;      // percent a second
constexpr double STARTER_N2_RATE = 1.6;            // percent a second to 25 %
constexpr double LIGHT_OFF_N2 = 20.0, STARTER_CUTOUT_N2 = 50.0, IDLE_N1 = 21.0;

double rankine(double c) { return c * 9.0 / 5.0 + 492.0; }
double celsius(double r) { return (r - 492.0) * 5.0 / 9.0; }
double toward(double x, double target, double rate, double dt) {
    const double d = target - x;
    const double max = rate * dt;
    return std::abs(d) <= max ? target : x + (d > 0 ? max : -max);
}
double lag(double x, double target, double tau, double dt) { return x + (target - x) * std::min(1.0, dt / tau); }
bool on(const ValueStore& v, UINT32 token) { return v.get(token) == 1.0; }

struct Atmosphere {
    double sat_c;  // static air temperature
    double sigma;  // density ratio
    double sound_kt;
};
Atmosphere isa(double altitude_ft) {
    const double h = std::max(altitude_ft, -2000.0);
    const double t = std::max(288.15 - 0.0019812 * h, 216.65);
    const double sigma =
        h <= 36089 ? std::pow(t / 288.15, 4.2559) : 0.29707 * std::exp(-(h - 36089) / 20806.0);
    return {t - 273.15, sigma, 38.967854 * std::sqrt(t)};
}
double baro_correction_ft(const ValueStore& v) {
    const double baro = v.get(tok::barometer);
    return baro > 0 ? (baro - 29.92) * 1000.0 : 0.0;
}
// Level-flight N1 for an indicated airspeed, altitude and configuration.
double level_n1(double ias, double altitude_ft, double flaps, double gear) {
    return 22 + 0.12 * ias + 0.9 * altitude_ft / 1000 + 10 * flaps + 8 * gear;
}
// The lowest speed the autopilot keeps for the flap setting.
double minimum_speed(double flaps) { return 115 + (1 - flaps) * 85; }
// Oil pressure in the token's unit, pounds per square foot (144 to the psi):
// a running engine's pump gives 10 psi and half its N2 (44 psi at idle, 60 at
// full thrust), a stopped one a trace from windmilling. From 5,000 (35 psi)
// up the upper EICAS shows the status line "ENG OIL PRES", below it the red
// "ENG OIL PRES LOW"; the lower EICAS reads the token / 14.8 (390 to 590
// running, under 338 when low).
constexpr double PSF_PER_PSI = 144.0;
double oil_pressure_psf(bool running, double n2) { return PSF_PER_PSI * (running ? 10 + 0.5 * n2 : 0.6 * n2); }

}  // namespace

void Aircraft::adopt(const ValueStore& v) {
    flap_target = v.get(tok::flap_handle);
    flap_position_ = flap_target;
    speed_brake_target = v.get(tok::speed_brake_handle);
    for (int i = 0; i < 2; ++i) lit_[i] = on(v, engine::fuel_control[i]) && v.get(engine::n2[i]) >= STARTER_CUTOUT_N2;
    written_altitude_ = std::nan("");
    captured_ = glideslope_ = false;
    speed_integral_ = 0;
    landed_ = false;
    // The next waypoint: the nearest one ahead on the route.
    const GeoPoint here{v.get(tok::present_latitude) / LAT_UNITS, v.get(tok::present_longitude) / LON_UNITS};
    waypoint = 0;
    double best = 1e9;
    for (std::size_t i = 0; i < model::route().size(); ++i) {
        const double d = distance_nm(here, model::route()[i].where);
        if (d < best) {
            best = d;
            waypoint = i;
        }
    }
}

bool Aircraft::on_event(UINT32 event, UINT32 param, ValueStore& values) {
    const Effect* e = find_effect(event);
    if (e == nullptr) return false;
    apply(*e, param, *this, values);
    return true;
}

void Aircraft::step(ValueStore& v, double dt) {
    clock(v, dt);
    // The indicated altitude written from outside (a scenario, a state file,
    // a flight) is taken as the aircraft's altitude.
    const double indicated = v.get(tok::altitude);
    if (!(indicated == written_altitude_)) true_altitude_ft_ = indicated - baro_correction_ft(v);
    engines(v, dt);
    fuel(v, dt);
    flight(v, dt);
    radios(v);
    follow_route(v);
}

void Aircraft::clock(ValueStore& v, double dt) {
    v.set(tok::tick_counter, v.get(tok::tick_counter) + 1);
    sub_second_ += dt;
    if (sub_second_ + 1e-9 < 1.0) return;
    sub_second_ -= 1.0;
    double s = v.get(tok::clock_seconds) + 1, m = v.get(tok::clock_minutes), h = v.get(tok::clock_hours);
    if (s >= 60) s = 0, m += 1;
    if (m >= 60) m = 0, h += 1;
    if (h >= 24) h = 0;
    v.set(tok::clock_seconds, s);
    v.set(tok::clock_minutes, m);
    v.set(tok::clock_hours, h);
}

void Aircraft::engines(ValueStore& v, double dt) {
    const Atmosphere air = isa(true_altitude_ft_);
    const bool ground = on(v, role::on_ground);
    const double tanks = v.get(tok::left_tank) + v.get(tok::centre_tank) + v.get(tok::right_tank);
    for (int i = 0; i < 2; ++i) {
        const bool fuel_on = on(v, engine::fuel_control[i]) && tanks > 0;
        const bool starter = on(v, engine::starter[i]);
        double n1 = v.get(engine::n1[i]), n2 = v.get(engine::n2[i]);
        double egt = celsius(v.get(engine::egt[i]));
        double oil_t = celsius(v.get(engine::oil_temperature[i]));
        double oil_p = v.get(engine::oil_pressure[i]);
        if (!fuel_on) lit_[i] = false;
        double egt_target = air.sat_c;
        if (lit_[i] && n2 < 58) {  // light-off to idle
            n2 = toward(n2, 68, 1.5, dt);
            n1 = lag(n1, std::max(0.0, (n2 - 20) * 0.45), 1.0, dt);
            egt_target = 470;
            fuel_flow_[i] = 350;
        } else if (lit_[i]) {
            const double lever = std::clamp(v.get(engine::throttle[i]) / 16384.0, 0.0, 1.0);
            const bool reverse = v.get(engine::reverser[i]) > 0.26;
            const double command = reverse ? 70.0 : IDLE_N1 + (100 - IDLE_N1) * lever;
            n1 = toward(n1, lag(n1, command, 1.2, dt), n1 < command ? N1_UP : N1_DOWN, dt);
            n2 = lag(n2, 60 + 0.4 * n1, 1.0, dt);
            egt_target = 380 + 3.3 * (n1 - IDLE_N1) + (on(v, i == 0 ? tok::left_anti_ice : tok::right_anti_ice) ? 12 : 0);
            const double x = std::clamp((n1 - IDLE_N1) / (100 - IDLE_N1), 0.0, 1.0);
            fuel_flow_[i] = (450 + 4200 * x * x) * (0.45 + 0.55 * air.sigma);
        } else {
            const double windmill = ground ? 0.0 : 0.03 * v.get(tok::airspeed);
            n2 = starter ? toward(n2, 25, STARTER_N2_RATE, dt) : lag(n2, windmill, 8.0, dt);
            n1 = lag(n1, n2 * 0.3, 2.0, dt);
            fuel_flow_[i] = 0;
            if (fuel_on && starter && n2 >= LIGHT_OFF_N2) lit_[i] = true;
        }
        if (starter && n2 >= STARTER_CUTOUT_N2) v.set(engine::starter[i], 0);
        egt = lag(egt, egt_target, egt_target > egt ? 3.0 : 25.0, dt);
        const double x = std::clamp((n1 - IDLE_N1) / (100 - IDLE_N1), 0.0, 1.0);
        const double epr = lit_[i] ? 1.0 + 0.40 * x * x : 1.0;
        oil_p = lag(oil_p, oil_pressure_psf(lit_[i], n2), 1.0, dt);
        oil_t = lag(oil_t, lit_[i] ? 60 + 0.4 * n2 : air.sat_c, 40.0, dt);
        v.set(engine::n1[i], n1);
        v.set(engine::n2[i], n2);
        v.set(engine::egt[i], rankine(egt));
        v.set(engine::epr[i], lag(v.get(engine::epr[i]), epr, 1.0, dt));
        v.set(engine::oil_pressure[i], oil_p);
        v.set(engine::oil_temperature[i], rankine(oil_t));
    }
}

void Aircraft::fuel(ValueStore& v, double dt) {
    constexpr UINT32 TANKS[] = {tok::left_tank, tok::centre_tank, tok::right_tank};
    for (int i = 0; i < 2; ++i) {
        double gallons = fuel_flow_[i] * dt / 3600.0 / KG_PER_GALLON;
        const int own = feed == 3 ? (i == 0 ? 0 : 2) : feed;
        for (int k = 0; k < 3 && gallons > 0; ++k) {  // the fed tank first, then any with fuel
            const UINT32 tank = TANKS[(own + k) % 3];
            const double q = v.get(tank);
            const double take = std::min(q, gallons);
            if (take > 0) v.set(tank, q - take);
            gallons -= take;
        }
    }
    v.set(tok::total_fuel, v.get(tok::left_tank) + v.get(tok::centre_tank) + v.get(tok::right_tank));
}

void Aircraft::flight(ValueStore& v, double dt) {
    // Moving surfaces.
    v.set(tok::gear_position, toward(v.get(tok::gear_position), v.get(tok::gear_handle) >= 8192 ? 16383 : 0, GEAR_RATE, dt));
    flap_position_ = toward(flap_position_, flap_target, FLAP_RATE, dt);
    // Between the last two detents the indication stays at the 25 detent until the flaps are at 30.
    v.set(tok::flap_handle, flap_position_ > 13653.33 && flap_position_ < 16384 ? 13653.33 : flap_position_);
    const double flaps = flap_position_ / 16384.0;
    const double gear = v.get(tok::gear_position) / 16383.0;

    const double field = FIELD_ELEVATION_FT;
    const Atmosphere air = isa(true_altitude_ft_);
    double ias = std::max(0.0, v.get(tok::airspeed));
    double heading = v.get(tok::heading);
    double vs = v.get(tok::vertical_speed) * 60.0;  // feet a minute
    double bank = -v.get(tok::bank);                 // right wing down positive
    double pitch = -v.get(tok::pitch);               // nose up positive
    bool ground = true_altitude_ft_ <= field + 0.01 && vs <= 0.0;
    const double tas = ias / std::sqrt(air.sigma);
    const double tas_fps = std::max(tas, 1.0) * FPS_PER_KT;
    const bool ap = on(v, tok::autopilot);

    // Speed brake: armed, it deploys on the ground with the levers at idle.
    const bool idle = v.get(tok::left_throttle) < 800 && v.get(tok::right_throttle) < 800;
    if (ground && on(v, tok::speed_brake_armed) && idle && ias > 60) speed_brake_target = 16383;
    v.set(tok::speed_brake_handle, toward(v.get(tok::speed_brake_handle), speed_brake_target, SPEED_BRAKE_RATE, dt));
    const double brake = v.get(tok::speed_brake_handle) / 16383.0;

    // Thrust as mean N1, reversers pulling back.
    double thrust = 0;
    for (int i = 0; i < 2; ++i) {
        const double n1 = v.get(engine::n1[i]);
        thrust += (v.get(engine::reverser[i]) > 0.26 ? -(n1 - IDLE_N1) : n1) / 2;
    }

    // Autothrottle: the levers follow the selected airspeed or Mach.
    const bool go_around = on(v, tok::go_around);
    const bool speed_mode = on(v, tok::airspeed_hold) || on(v, tok::mach_hold);
    const double gamma_decel = 32.17 * (vs / 60.0) / tas_fps / FPS_PER_KT;  // knots a second lost to the climb
    // In the flare of a landing (gear down, below 30 ft, descending) and on
    // the ground after the touchdown it retards the levers to idle, so the
    // aircraft lands and rolls out instead of keeping its approach thrust;
    // with the levers at idle on the ground it disarms (the arm switch trips
    // off), and the levers are the pilot's again.
    const double height_now = true_altitude_ft_ - field;
    const bool retard = !go_around && on(v, tok::autothrottle_arm) && gear > 0.99 &&
                        ((!ground && height_now < 30 && vs < 0 && speed_mode) || (ground && landed_));
    if (retard) {
        for (UINT32 lever : engine::throttle) v.set(lever, toward(v.get(lever), 0.0, LEVER_RATE, dt));
        if (ground && v.get(tok::left_throttle) == 0 && v.get(tok::right_throttle) == 0) v.set(tok::autothrottle_arm, 0);
    } else if (go_around || (!ground && on(v, tok::autothrottle_arm) && speed_mode)) {
        double lever_target = 16384 * 0.95;
        if (!go_around) {
            const double target = on(v, tok::airspeed_hold)
                                      ? v.get(tok::selected_airspeed)
                                      : v.get(tok::selected_mach) * air.sound_kt * std::sqrt(air.sigma);
            const double error = target - ias;
            speed_integral_ = std::clamp(speed_integral_ + error * dt * 0.05, -10.0, 10.0);
            const double n1 = level_n1(ias, true_altitude_ft_, flaps, gear) + (gamma_decel + 3.0 * brake) / 0.10 +
                              2.0 * error + speed_integral_;
            lever_target = std::clamp((n1 - IDLE_N1) / (100 - IDLE_N1), 0.0, 0.98) * 16384;
        }
        for (UINT32 lever : engine::throttle) v.set(lever, toward(v.get(lever), lever_target, LEVER_RATE, dt));
    }

    // Speed.
    if (ground) {
        double accel = 0.08 * (thrust - 30) - 1.5 * brake - (ias > 0 ? 0.3 : 0);
        if (v.get(tok::parking_brake) != 0) accel -= 5;
        if (landed_ && autobrake >= 2) accel -= autobrake == 5 ? 5.0 : 1.0 + 0.9 * (autobrake - 1);
        if (autobrake == 0 && !landed_ && idle && ias > 40) accel -= 6;  // rejected takeoff
        ias = std::max(0.0, ias + accel * dt);
    } else {
        const double accel = 0.10 * (thrust - level_n1(ias, true_altitude_ft_, flaps, gear)) - gamma_decel - 3.0 * brake;
        ias = std::max(0.0, ias + accel * dt);
    }

    // Vertical: the autopilot's mode, else the path the aircraft is on.
    const double selected_vs = v.get(tok::selected_vertical_speed);
    double vs_target = vs;
    const double error = v.get(tok::selected_altitude) - (true_altitude_ft_ + baro_correction_ft(v));
    if (ground) {
        climbing_out_ = ias >= 145 && thrust > 70 && !landed_;  // rotation on the takeoff run
        vs_target = climbing_out_ ? 1800 : 0;
    } else if (climbing_out_ && !ap) {
        // The climb-out until the autopilot takes over: pitched for about
        // 160 kt (takeoff safety speed and a margin), so the speed stays
        // within the takeoff flaps' limit.
        vs_target = std::clamp(1800 + (ias - 160) * 150, 1500.0, 3000.0);
    } else if (ap) {
        if (go_around) {
            vs_target = 2000;
        } else if (on(v, tok::approach_mode) && glideslope_) {
            const double dev = v.get(tok::glideslope_deviation) / 127.0 * 0.7;  // degrees above the path
            vs_target = -tas_fps * 60 * std::tan(3.0 * DEG) - 800 * dev;
        } else if (on(v, tok::altitude_hold)) {
            const double limit = std::max(std::abs(selected_vs), 500.0);
            vs_target = std::clamp(error * 4.0, -limit, limit);
        } else {
            vs_target = selected_vs;
        }
        const double vmin = minimum_speed(flaps);
        if (ias < vmin) vs_target = std::min(vs_target, (ias - vmin) * 100);
        if (ias > 350) vs_target = std::max(vs_target, (ias - 350) * 100);
    }
    // Below 40 ft with the gear down the aircraft flares: the descent eases to a touchdown.
    const double height = true_altitude_ft_ - field;
    if (!ground && vs < 0 && gear > 0.99 && height < 40) vs_target = std::max(vs_target, -150 - 15 * height);
    if (on(v, tok::approach_mode) && !glideslope_ && v.get(tok::deviation_flag) == 1.0 &&
        std::abs(v.get(tok::glideslope_deviation)) < 20 && std::abs(v.get(tok::localizer_deviation)) < 60) {
        glideslope_ = true;
        v.set(tok::altitude_hold, 0);
    }
    if (!on(v, tok::approach_mode)) glideslope_ = false;
    vs = toward(vs, lag(vs, vs_target, 1.5, dt), VS_ACCEL, dt);
    true_altitude_ft_ += vs / 60.0 * dt;
    // Altitude hold settles on the selected altitude itself rather than
    // creeping toward it: the altitude readouts show 3,000, not 2,999.7
    // (which the tape's digits would show as "2" and "1000").
    const double off = v.get(tok::selected_altitude) - (true_altitude_ft_ + baro_correction_ft(v));
    captured_ =
        ap && !go_around && !glideslope_ && on(v, tok::altitude_hold) && std::abs(off) < 1.0 && std::abs(vs) < 120.0;
    if (captured_) {
        true_altitude_ft_ += off;
        vs = 0;
    }
    if (true_altitude_ft_ <= field) {  // on the ground
        if (vs < 0) landed_ = true;    // came down onto the ground (also from within a hair of it)
        true_altitude_ft_ = field;
        vs = std::max(vs, 0.0);
    }
    ground = true_altitude_ft_ <= field + 0.01 && vs <= 0.0;
    if (!ground && ias > 150) landed_ = false;
    if (ap) climbing_out_ = false;

    // Lateral: the autopilot turns to the heading its mode asks for.
    double desired = heading;
    if (ap && !ground && !on(v, tok::level_mode)) {
        if (on(v, tok::heading_hold)) {
            desired = v.get(tok::selected_heading);
        } else if (on(v, tok::nav_mode) || on(v, tok::approach_mode) || on(v, tok::back_course)) {
            if (v.get(tok::nav_source) == 1.0) {
                desired = v.get(tok::waypoint_bearing);
            } else if (v.get(tok::nav1_reception) > 256) {
                const bool ils = v.get(tok::deviation_flag) == 1.0;
                const double offset = v.get(tok::localizer_deviation) / 127.0 * (ils ? 2.5 : 10.0);  // degrees
                const double course = ils ? nav1_course_ : v.get(tok::selected_course);
                desired = on(v, tok::back_course) ? course + 180 - std::clamp(offset * 10, -30.0, 30.0)
                                                     : course + std::clamp(offset * (ils ? 12.0 : 4.0), -30.0, 30.0);
            }
        }
    }
    const double bank_target = ground ? 0.0 : std::clamp(angle_diff(desired, heading) * 2.0, -25.0, 25.0);
    bank = toward(bank, bank_target, BANK_RATE, dt);
    if (!ground) heading = wrap360(heading + 1091.0 * std::tan(bank * DEG) / std::max(tas, 60.0) * dt);

    // Attitude: angle of attack from the lift needed, plus the flight path.
    const double alpha = ground ? 0.0 : 2.2 * std::pow(250.0 / std::max(ias, 80.0), 2) * (1 - 0.45 * flaps);
    const double path = std::asin(std::clamp(vs / 60.0 / tas_fps, -0.5, 0.5)) / DEG;
    const double rotation = ground && vs_target > 0 ? 8.0 : 0.0;
    pitch = toward(pitch, ground ? rotation : alpha + path, PITCH_RATE, dt);
    v.set(tok::trim_e,
          toward(v.get(tok::trim_e), std::clamp(0.05 * (alpha - 2.0) + 0.04 * flaps, -0.4, 0.4), TRIM_RATE, dt));

    // Position over the ground, with the wind.
    const double wind = v.get(role::wind_speed), from = v.get(role::wind_direction);
    double north = tas * std::cos(heading * DEG), east = tas * std::sin(heading * DEG);
    if (ground) {
        north = ias * std::cos(heading * DEG);
        east = ias * std::sin(heading * DEG);
    } else {
        north -= wind * std::cos(from * DEG);
        east -= wind * std::sin(from * DEG);
    }
    const double gs = std::hypot(north, east);
    const GeoPoint here{v.get(tok::present_latitude) / LAT_UNITS, v.get(tok::present_longitude) / LON_UNITS};
    const GeoPoint there = moved(here, std::atan2(east, north) / DEG, gs * dt / 3600.0);

    const double mach = tas / air.sound_kt;
    const double tat = (air.sat_c + 273.15) * (1 + 0.2 * mach * mach) - 273.15;
    written_altitude_ = true_altitude_ft_ + baro_correction_ft(v);
    v.set(tok::airspeed, ias);
    v.set(tok::altitude, written_altitude_);
    v.set(tok::altitude_metres, FIELD_ELEVATION_M + (true_altitude_ft_ - field) / FT_PER_M);
    v.set(tok::ground_elevation, FIELD_ELEVATION_M * 256.0);
    v.set(tok::vertical_speed, vs / 60.0);
    v.set(tok::bank, -bank);
    v.set(tok::pitch, -pitch);
    v.set(tok::heading, heading);
    v.set(tok::present_latitude, there.lat * LAT_UNITS);
    v.set(tok::present_longitude, there.lon * LON_UNITS);
    v.set(tok::ground_speed, gs);
    v.set(role::on_ground, ground ? 1 : 0);
    v.set(tok::outside_air_temperature, air.sat_c);
    v.set(tok::total_air_temperature, tat / 256.0);
    v.set(tok::bank_command, -bank_target);
    v.set(tok::pitch_command, -(ground ? rotation : alpha + std::asin(std::clamp(vs_target / 60.0 / tas_fps, -0.5, 0.5)) / DEG));
}

void Aircraft::radios(ValueStore& v) {
    const GeoPoint here{v.get(tok::present_latitude) / LAT_UNITS, v.get(tok::present_longitude) / LON_UNITS};
    const double heading = v.get(tok::heading);
    const double height = true_altitude_ft_ - FIELD_ELEVATION_FT;

    const Navaid* n1 = tuned(bcd_to_khz(static_cast<UINT32>(v.get(tok::nav1_active))), false, here);
    double deviation = 0, glideslope = 0;
    if (n1 != nullptr) {
        const double to = bearing_deg(here, n1->where);
        if (n1->kind == NavaidKind::ils) {
            nav1_course_ = n1->course;
            deviation = std::clamp(angle_diff(to, n1->course) / 2.5 * 127, -127.0, 127.0);
            const double d_ft = std::max(distance_nm(here, n1->glideslope) * 6076.1, 1.0);
            const double above = std::atan2(height, d_ft) / DEG - 3.0;
            glideslope = std::clamp(above / 0.7 * 127, -127.0, 127.0);
        } else {
            const double course = v.get(tok::selected_course);
            const double off = std::abs(angle_diff(to, course)) <= 90 ? angle_diff(to, course)
                                                                     : angle_diff(course, wrap360(to + 180));
            deviation = std::clamp(off / 10.0 * 127, -127.0, 127.0);
        }
    }
    v.set(tok::nav1_reception, n1 != nullptr ? 1000 : 0);
    v.set(tok::nav1_distance, n1 != nullptr ? distance_nm(here, n1->where) : 0);
    v.set(tok::localizer_deviation, deviation);
    v.set(tok::glideslope_deviation, glideslope);
    v.set(tok::deviation_flag, n1 != nullptr && n1->kind == NavaidKind::ils ? 1 : 0);

    const Navaid* n2 = tuned(bcd_to_khz(static_cast<UINT32>(v.get(tok::nav2_active))), false, here);
    v.set(tok::nav2_reception, n2 != nullptr ? 1000 : 0);
    v.set(tok::nav2_distance, n2 != nullptr ? distance_nm(here, n2->where) : 0);
    v.set(tok::vor_bearing, n2 != nullptr ? wrap360(bearing_deg(here, n2->where) - heading) : 90);

    const Navaid* adf = tuned(adf_khz(static_cast<UINT32>(v.get(tok::adf_frequency)),
                                      static_cast<UINT32>(v.get(tok::adf_extension))),
                              true, here);
    v.set(tok::adf_bearing, adf != nullptr ? wrap360(bearing_deg(here, adf->where) - heading) : 90);
}

void Aircraft::follow_route(ValueStore& v) {
    const GeoPoint here{v.get(tok::present_latitude) / LAT_UNITS, v.get(tok::present_longitude) / LON_UNITS};
    const auto points = model::route();
    if (distance_nm(here, points[waypoint].where) < 1.0 && waypoint + 1 < points.size()) ++waypoint;
    const GeoPoint next = points[waypoint].where;
    v.set(tok::waypoint_latitude, next.lat * LAT_UNITS);
    v.set(tok::waypoint_longitude, next.lon * WAYPOINT_LON_UNITS);
    v.set(tok::waypoint_bearing, bearing_deg(here, next));
    v.set(tok::waypoint_distance, distance_nm(here, next));
}

}  // namespace host::model
