/*
 * Holds the built-in navaid and route tables and the flat-earth geometry used on them: a degree of
 * latitude counts as 60 nm, and a degree of longitude is shortened by the cosine of the latitude.
 */
#include "host/model/navaids.h"

#include <cmath>
#include <numbers>

namespace host::model {

namespace {
constexpr double DEG = std::numbers::pi / 180.0;

constexpr Navaid NAVAIDS[] = {
    {"IVRT", NavaidKind::ils, 110300, {46.5, 7.48}, 270, {46.5, 7.5158}, 30},
    {"VRT", NavaidKind::vor, 113900, {46.55, 7.40}, 0, {}, 130},
    {"BRN", NavaidKind::vor, 116100, {46.90, 7.50}, 0, {}, 130},
    {"VR", NavaidKind::ndb, 365, {46.5, 7.70}, 0, {}, 60},
};

constexpr Waypoint ROUTE[] = {
    {"VRT01", {46.5, 7.35}},   // climb-out, west of the field
    {"VRT02", {46.70, 7.38}},  // north turn
    {"VRT03", {46.66, 7.78}},  // downwind, north-east
    {"VRT04", {46.5, 7.76}},   // final approach fix, on the localizer
    {"VRT05", {46.5, 7.52}},   // runway 27 threshold
};
}  // namespace

std::span<const Navaid> navaids() { return NAVAIDS; }
std::span<const Waypoint> route() { return ROUTE; }

// Returns the first navaid, in table order, of the matching kind group and frequency that is
// within range. adf matches NDBs only; otherwise VORs and the ILS match.
const Navaid* tuned(int khz, bool adf, GeoPoint from) {
    for (const Navaid& n : NAVAIDS) {
        if ((n.kind == NavaidKind::ndb) != adf || n.khz != khz) continue;
        if (distance_nm(from, n.where) <= n.range_nm) return &n;
    }
    return nullptr;
}

double distance_nm(GeoPoint a, GeoPoint b) {
    const double north = (b.lat - a.lat) * 60.0;
    // The mean latitude of the two points scales east-west distances.
    const double east = (b.lon - a.lon) * 60.0 * std::cos((a.lat + b.lat) * 0.5 * DEG);
    return std::hypot(north, east);
}

double bearing_deg(GeoPoint from, GeoPoint to) {
    const double north = (to.lat - from.lat) * 60.0;
    const double east = (to.lon - from.lon) * 60.0 * std::cos((from.lat + to.lat) * 0.5 * DEG);
    // atan2(east, north) measures from north toward east, so due west gives -90, which wraps to
    // 270.
    return wrap360(std::atan2(east, north) / DEG);
}

GeoPoint moved(GeoPoint from, double track_deg, double nm) {
    const double north = nm * std::cos(track_deg * DEG);
    const double east = nm * std::sin(track_deg * DEG);
    // Only the starting latitude's cosine is used, so moved and bearing_deg agree closely over
    // short legs, but not exactly.
    return {from.lat + north / 60.0, from.lon + east / (60.0 * std::cos(from.lat * DEG))};
}

double angle_diff(double a, double b) {
    // fmod keeps the sign of a - b. For a = 10 and b = 350, -340 becomes 20; the results run over
    // -180..180, with -180 itself folded to 180.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

double wrap360(double a) {
    // A negative remainder is moved up one turn: -30 gives 330.
    double w = std::fmod(a, 360.0);
    return w < 0 ? w + 360 : w;
}

}  // namespace host::model
