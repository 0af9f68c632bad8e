// The built-in navigation world of the model: one airfield on flat ground,
// its ILS, two VORs, an NDB and a short route of waypoints. Enough for the
// presets and the demonstration flight; frequencies in kHz (NAV, COM in MHz x 1000).
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace host::model {

struct GeoPoint {
    double lat = 0;  // degrees, north positive
    double lon = 0;  // degrees, east positive
};

enum class NavaidKind { vor, ils, ndb };

struct Navaid {
    const char* ident;
    NavaidKind kind;
    int khz;             // 110300 for 110.30 MHz, 365 for an NDB on 365 kHz (tenths dropped)
    GeoPoint where;      // VOR, NDB: the station; ILS: the localizer antenna
    double course = 0;   // ILS: the localizer course, degrees
    GeoPoint glideslope{};  // ILS: the glideslope antenna (touchdown point)
    double range_nm = 0;
};

struct Waypoint {
    const char* ident;
    GeoPoint where;
};

// The airfield: flat ground at this elevation everywhere (about 1,400 ft).
// Metres first, a value that decimal files and 1/256 metre keep exactly, so
// that the radio altitude on the ground (altitude in metres less the ground
// elevation) is exactly 0, never a rounding below it.
inline constexpr double FT_PER_M = 3.28084;
inline constexpr double FIELD_ELEVATION_M = 426.75;
inline constexpr double FIELD_ELEVATION_FT = FIELD_ELEVATION_M * FT_PER_M;
inline constexpr GeoPoint RUNWAY_27_THRESHOLD{46.5, 7.52};  // east end, the takeoff and landing point
inline constexpr double RUNWAY_27_HEADING = 270;

std::span<const Navaid> navaids();
std::span<const Waypoint> route();
// The navaid of that kind group on that frequency within range, if any.
const Navaid* tuned(int khz, bool adf, GeoPoint from);

// Flat-earth geometry, good for the tens of miles the world spans.
double distance_nm(GeoPoint a, GeoPoint b);
double bearing_deg(GeoPoint from, GeoPoint to);  // 0..360
GeoPoint moved(GeoPoint from, double track_deg, double nm);
// The signed difference a - b folded into -180..180.
double angle_diff(double a, double b);
double wrap360(double a);

}  // namespace host::model
