// Second navigation page: green text over a display screen giving the present
// position and the next waypoint's position in degrees, minutes and hundredths
// of a minute with their hemisphere letters, and the height above the ground.
// Every update turns the simulator's raw coordinates into whole hundredths of
// a minute of arc. A button on the bezel switches the page; while it is off or
// the battery master reads 0, a dark mask covers the text.
#include "nav_computer_2.h"

#include "frame.h"

namespace {

constexpr FLOAT64 FEET_PER_METRE = 3.28;
constexpr FLOAT64 METRES_PER_ELEVATION_UNIT = 0.00390625;  // 1/256 metre
constexpr SINT32 HUNDREDTHS_PER_DEGREE = 6000;
constexpr SINT32 HUNDREDTHS_PER_MINUTE = 100;

// ---- Module variables, looked up in this order at every update ----------------------

MODULE_VAR present_latitude = frame::var(tok::present_latitude);      // positive north
MODULE_VAR present_longitude = frame::var(tok::present_longitude);    // positive east
MODULE_VAR waypoint_latitude = frame::var(tok::waypoint_latitude);    // positive north
MODULE_VAR waypoint_longitude = frame::var(tok::waypoint_longitude);  // positive east
MODULE_VAR ground_elevation = frame::var(tok::ground_elevation);      // 1/256 metre
MODULE_VAR altitude_metres = frame::var(tok::altitude_metres);
MODULE_VAR battery_master = frame::var(tok::battery_master);

// ---- State ------------------------------------------------------------------------------

struct Coordinate {
    SINT32 hundredths;  // absolute value in hundredths of a minute of arc
    SINT32 degrees;
    SINT32 remainder;   // hundredths past the whole degrees, 0 to 5999
    SINT32 minutes;     // 0 to 59
};

SINT32 display_on;  // 0 off (masked), any other value on
Coordinate present_lat, present_lon, waypoint_lat, waypoint_lon;

// Each coordinate's conversion of the raw value to degrees.
FLOAT64 latitude_degrees(FLOAT64 v) { return v / 40007000 * 360; }
FLOAT64 present_longitude_degrees(FLOAT64 v) { return v * 3.552713678800501e-15 * 360; }
FLOAT64 waypoint_longitude_degrees(FLOAT64 v) { return v / 11930464; }

// Splits the degrees into whole hundredths of a minute: the full product is
// truncated, then made positive. The most negative integer has no positive
// counterpart and is held at the largest one.
Coordinate converted(FLOAT64 degrees) {
    SINT32 h = frame::truncated(degrees * 60 * 100);
    if (h < 0) h = h == -2147483647 - 1 ? 2147483647 : -h;
    Coordinate c{};
    c.hundredths = h;
    c.degrees = (h - h % HUNDREDTHS_PER_DEGREE) / HUNDREDTHS_PER_DEGREE;
    c.remainder = h - HUNDREDTHS_PER_DEGREE * c.degrees;
    c.minutes = (c.remainder - c.remainder % HUNDREDTHS_PER_MINUTE) / HUNDREDTHS_PER_MINUTE;
    return c;
}

void update() {
    frame::lookup_all(present_latitude, present_longitude, waypoint_latitude, waypoint_longitude, ground_elevation,
                      altitude_metres, battery_master);
    present_lat = converted(latitude_degrees(present_latitude.value));
    present_lon = converted(present_longitude_degrees(present_longitude.value));
    waypoint_lat = converted(latitude_degrees(waypoint_latitude.value));
    waypoint_lon = converted(waypoint_longitude_degrees(waypoint_longitude.value));
}

void initial_state() {
    display_on = 0;
    present_lat = present_lon = waypoint_lat = waypoint_lon = Coordinate{};
}

// ---- Element callbacks ------------------------------------------------------------------

using frame::print_lit;  // the readouts are never hidden

template <const Coordinate& C>
FLOAT64 degrees_readout(ELEMENT_STRING* e) {
    return print_lit(e, "%.0f", C.degrees);
}
template <const Coordinate& C>
FLOAT64 minutes_readout(ELEMENT_STRING* e) {
    return print_lit(e, "%02.0f", C.minutes);
}
template <const Coordinate& C>
FLOAT64 hundredths_readout(ELEMENT_STRING* e) {
    return print_lit(e, ".%02.0f'", C.hundredths - HUNDREDTHS_PER_DEGREE * C.degrees - HUNDREDTHS_PER_MINUTE * C.minutes);
}

// A hemisphere label: lit, shown only while the raw coordinate lies on its
// side of 0 (strictly), so at exactly 0 neither label of a row shows.
template <frame::Text Format, const MODULE_VAR& Raw, int Side>
FLOAT64 hemisphere(ELEMENT_STRING* e) {
    frame::light(e);
    frame::show_if(e, Side > 0 ? Raw.value > 0 : Raw.value < 0);
    return frame::label_text(e, Format);
}

FLOAT64 height_above_ground(ELEMENT_STRING* e) {
    const FLOAT64 metres = ground_elevation.value * METRES_PER_ELEVATION_UNIT;
    return print_lit(e, "ALT F. GND   %.0f FT",
                   static_cast<FLOAT32>(FEET_PER_METRE * altitude_metres.value - metres * FEET_PER_METRE));
}

// The mask: shown while the page is off or the battery master reads exactly 0.
FLOAT64 page_mask(ELEMENT_ICON* e) { return frame::show_unlit_if(e, display_on == 0 || battery_master.value == 0.0); }

// ---- Element chain, in draw order ---------------------------------------------------------

constexpr frame::TextStyle GREEN = frame::arial(0x00FF00);
constexpr frame::TextStyle GREEN_ORANGE = frame::arial(0x00FF00, frame::text::ORANGE);

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(0x1600);  // 178 x 160, transparent
ELEMENT_STRING pos_lat_n = frame::string({32, 19}, {148, 16}, GREEN, hemisphere<"POS LAT N%200.0f", present_latitude, 1>);
ELEMENT_STRING pos_lat_s = frame::string({32, 19}, {148, 16}, GREEN_ORANGE, hemisphere<"POS LAT S%200.0f", present_latitude, -1>);
ELEMENT_STRING pos_lat_deg = frame::string({118, 19}, {62, 16}, GREEN, degrees_readout<present_lat>);
ELEMENT_STRING pos_lat_min = frame::string({135, 19}, {45, 16}, GREEN_ORANGE, minutes_readout<present_lat>);
ELEMENT_STRING pos_lat_hun = frame::string({149, 19}, {31, 16}, GREEN, hundredths_readout<present_lat>);
ELEMENT_STRING pos_lon_e = frame::string({32, 31}, {148, 16}, GREEN, hemisphere<"POS LON E%200.0f", present_longitude, 1>);
ELEMENT_STRING pos_lon_w = frame::string({32, 31}, {148, 16}, GREEN_ORANGE, hemisphere<"POS LON W%200.0f", present_longitude, -1>);
ELEMENT_STRING pos_lon_deg = frame::string({118, 31}, {62, 16}, GREEN, degrees_readout<present_lon>);
ELEMENT_STRING pos_lon_min = frame::string({135, 31}, {45, 16}, GREEN_ORANGE, minutes_readout<present_lon>);
ELEMENT_STRING pos_lon_hun = frame::string({149, 31}, {31, 16}, GREEN, hundredths_readout<present_lon>);
ELEMENT_STRING wp_lat_n = frame::string({32, 44}, {148, 16}, GREEN, hemisphere<"NXT WP LT N%200.0f", waypoint_latitude, 1>);
ELEMENT_STRING wp_lat_s = frame::string({32, 44}, {148, 16}, GREEN_ORANGE, hemisphere<"NXT WP LT S%200.0f", waypoint_latitude, -1>);
ELEMENT_STRING wp_lat_deg = frame::string({118, 44}, {62, 16}, GREEN, degrees_readout<waypoint_lat>);
ELEMENT_STRING wp_lat_min = frame::string({135, 44}, {45, 16}, GREEN_ORANGE, minutes_readout<waypoint_lat>);
ELEMENT_STRING wp_lat_hun = frame::string({149, 44}, {31, 16}, GREEN, hundredths_readout<waypoint_lat>);
ELEMENT_STRING wp_lon_e = frame::string({32, 57}, {148, 16}, GREEN, hemisphere<"NXT WP LN E%200.0f", waypoint_longitude, 1>);
ELEMENT_STRING wp_lon_w = frame::string({32, 57}, {148, 16}, GREEN_ORANGE, hemisphere<"NXT WP LN W%200.0f", waypoint_longitude, -1>);
ELEMENT_STRING wp_lon_deg = frame::string({118, 57}, {62, 16}, GREEN, degrees_readout<waypoint_lon>);
ELEMENT_STRING wp_lon_min = frame::string({135, 57}, {45, 16}, GREEN_ORANGE, minutes_readout<waypoint_lon>);
ELEMENT_STRING wp_lon_hun = frame::string({149, 57}, {31, 16}, GREEN, hundredths_readout<waypoint_lon>);
ELEMENT_STRING height_text = frame::string({32, 70}, {148, 16}, GREEN, height_above_ground);
ELEMENT_ICON mask = frame::indicator(0x1700, {0, 0}, page_mask);  // 178 x 160, dark over the text area
// clang-format on

namespace el = nav_computer_2::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::POS_LAT_N>(pos_lat_n),
                   frame::at<el::POS_LAT_S>(pos_lat_s), frame::at<el::POS_LAT_DEG>(pos_lat_deg),
                   frame::at<el::POS_LAT_MIN>(pos_lat_min), frame::at<el::POS_LAT_HUN>(pos_lat_hun),
                   frame::at<el::POS_LON_E>(pos_lon_e), frame::at<el::POS_LON_W>(pos_lon_w),
                   frame::at<el::POS_LON_DEG>(pos_lon_deg), frame::at<el::POS_LON_MIN>(pos_lon_min),
                   frame::at<el::POS_LON_HUN>(pos_lon_hun), frame::at<el::WP_LAT_N>(wp_lat_n),
                   frame::at<el::WP_LAT_S>(wp_lat_s), frame::at<el::WP_LAT_DEG>(wp_lat_deg),
                   frame::at<el::WP_LAT_MIN>(wp_lat_min), frame::at<el::WP_LAT_HUN>(wp_lat_hun),
                   frame::at<el::WP_LON_E>(wp_lon_e), frame::at<el::WP_LON_W>(wp_lon_w),
                   frame::at<el::WP_LON_DEG>(wp_lon_deg), frame::at<el::WP_LON_MIN>(wp_lon_min),
                   frame::at<el::WP_LON_HUN>(wp_lon_hun), frame::at<el::HEIGHT_TEXT>(height_text),
                   frame::at<el::MASK>(mask)};

// ---- Mouse areas ----------------------------------------------------------------------------

auto mouse_areas = frame::areas(
    frame::area({8, 3, 13, 11}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::toggle_with_cue<display_on, frame::sound::click>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
