// Primary flight display: attitude sphere with bank pointer and flight
// director bars, airspeed and altitude tapes with their readouts and selected
// markers, vertical speed, compass rose with the heading marker, deviation
// scales, flap dial, mode annunciations, and a blank screen while the battery
// master is off. Display only: no mouse areas, no events, no shared variables.
#include "pfd.h"

#include <cmath>
#include <cstdio>

#include "frame.h"

namespace {

// ---- Module variables, looked up in this order at every update ----------------------------

MODULE_VAR vertical_speed = frame::var(tok::vertical_speed);  // times 60: feet per minute
MODULE_VAR selected_heading = frame::var(tok::selected_heading);
MODULE_VAR heading = frame::var(tok::heading);
MODULE_VAR deviation_flag = frame::var(tok::deviation_flag);  // localizer and glideslope scales
MODULE_VAR mach_mode = frame::var(tok::mach_hold);
MODULE_VAR ias_mode = frame::var(tok::airspeed_hold);
MODULE_VAR altitude_hold = frame::var(tok::altitude_hold);
MODULE_VAR flight_director = frame::var(tok::flight_director);
MODULE_VAR selected_altitude = frame::var(tok::selected_altitude);
MODULE_VAR heading_hold = frame::var(tok::heading_hold);
MODULE_VAR selected_airspeed = frame::var(tok::selected_airspeed);
MODULE_VAR airspeed = frame::var(tok::airspeed);
MODULE_VAR altitude = frame::var(tok::altitude);
MODULE_VAR autopilot = frame::var(tok::autopilot);
MODULE_VAR nav_mode = frame::var(tok::nav_mode);
MODULE_VAR approach = frame::var(tok::approach_mode);
MODULE_VAR altitude_metres = frame::var(tok::altitude_metres);
MODULE_VAR ground_elevation = frame::var(tok::ground_elevation);  // 1/256 metres
MODULE_VAR bank = frame::var(tok::bank);
MODULE_VAR bank_command = frame::var(tok::bank_command);
MODULE_VAR pitch_command = frame::var(tok::pitch_command);
MODULE_VAR pitch = frame::var(tok::pitch);
MODULE_VAR battery_master = frame::var(tok::battery_master);

// Refreshes every module variable in one call. The callbacks below read only these variables'
// `value` fields, so each variable they use must appear in this call as well as above. The last
// line of the file registers this function as the module's update service.
void update() {
    frame::lookup_all(vertical_speed, selected_heading, heading, deviation_flag, mach_mode, ias_mode, altitude_hold,
                      flight_director, selected_altitude, heading_hold, selected_airspeed, airspeed, altitude,
                      autopilot, nav_mode, approach, altitude_metres, ground_elevation, bank, bank_command,
                      pitch_command, pitch, battery_master);
}

// A simulator flag is on only at exactly 1.0.
bool on(const MODULE_VAR& flag) { return flag.value == 1.0; }

// Every string readout passes its value through this cast. In `flap_readout` it also selects the
// `FLOAT32` instantiation of `flap_label`.
FLOAT32 narrow(FLOAT64 v) { return static_cast<FLOAT32>(v); }

// ---- Callbacks: attitude, tapes, heading, vertical speed ------------------------------------------

FLOAT64 bank_pointer(ELEMENT_NEEDLE* e) {
    // Shifts the bank by `pfd::BANK_ZERO` and clamps the sum to 0..120. A sum of -5 returns 0, and
    // a sum of 130 returns 120.
    FLOAT64 v = pfd::BANK_ZERO + bank.value;
    if (v < 0) v = 0;
    if (v > 120) v = 120;
    frame::light(e);
    return v;
}

// Converts to feet per minute and clamps symmetrically at `pfd::VS_LIMIT`. For example, a raw 20
// becomes 1200, and it is cut to `VS_LIMIT` if that is lower.
FLOAT64 vs_pointer(ELEMENT_MOVING_IMAGE* e) {
    FLOAT64 v = 60 * vertical_speed.value;
    if (v > pfd::VS_LIMIT) v = pfd::VS_LIMIT;
    if (v < -pfd::VS_LIMIT) v = -pfd::VS_LIMIT;
    frame::light(e);
    return v;
}

// The marker's angle from the lubber line, turned with the rotation scale -1.
FLOAT64 heading_marker(ELEMENT_SPRITE* e) {
    // Adds 360 so the difference is not negative, then folds once. Selected 90 with heading 30
    // gives 420, which folds to 60. Selected 10 with heading 350 gives 20, which stays. Equal
    // values give 360, which folds to 0.
    FLOAT64 r = 360 + selected_heading.value - heading.value;
    if (r > 359) r = r - 360;
    frame::light(e);
    return r;
}

// Deviation scales and pointers: all four shown together while the flag is on.
FLOAT64 deviation_scale(ELEMENT_ICON* e) { return frame::show_lit_if(e, on(deviation_flag)); }
// Each deviation slider uses both `deviation_x` and `deviation_y`, so its visibility is set twice
// per update from the same flag.
FLOAT64 deviation_x(ELEMENT_SLIDER* e) {
    frame::show_if(e, on(deviation_flag));
    return frame::light_own_x(e);
}
FLOAT64 deviation_y(ELEMENT_SLIDER* e) {
    frame::show_if(e, on(deviation_flag));
    return frame::light_own_y(e);
}

// Markers and flight director bars: lit, shown only while their flag is
// exactly 1.0; each returns `v`.
FLOAT64 shown_while(ELEMENT_MOVING_IMAGE* e, const MODULE_VAR& flag, FLOAT64 v) {
    // `v` is evaluated by the caller before this call, so a hidden marker or bar still has its
    // offset computed each update.
    frame::show_if(e, on(flag));
    frame::light(e);
    return v;
}

// Selected-speed and selected-altitude markers: the difference from the
// current value, kept short of the window's ends (strict comparisons).
FLOAT64 kept_within(FLOAT64 d, FLOAT64 low, FLOAT64 high) {
    // Tests the upper bound first, then the lower one. If `low` exceeded `high`, every input would
    // end at `low`; the callers pass `low` below `high`.
    if (d > high) d = high;
    if (d < low) d = low;
    return d;
}
// The markers move only along the tape, so their x callback returns 0 and only sets visibility and
// lighting.
FLOAT64 speed_marker_x(ELEMENT_MOVING_IMAGE* e) { return shown_while(e, ias_mode, 0); }
FLOAT64 speed_marker_y(ELEMENT_MOVING_IMAGE* e) {
    // Selected 250 with airspeed 180 gives 70, which is held at 55. Selected 150 with airspeed 180
    // gives -30, which passes through unchanged.
    return shown_while(e, ias_mode, kept_within(selected_airspeed.value - airspeed.value, -58, 55));
}
FLOAT64 altitude_marker_x(ELEMENT_MOVING_IMAGE* e) { return shown_while(e, altitude_hold, 0); }
FLOAT64 altitude_marker_y(ELEMENT_MOVING_IMAGE* e) {
    // Selected 5000 with altitude 8000 gives -3000, which is held at -1000. Selected 8500 gives
    // 500, which passes through unchanged.
    return shown_while(e, altitude_hold, kept_within(selected_altitude.value - altitude.value, -1000, 700));
}

// Flight director bars: command minus attitude, not clamped.
FLOAT64 fd_zero(ELEMENT_MOVING_IMAGE* e) { return shown_while(e, flight_director, 0); }
// Pitch command 5 with pitch 2 returns 3. The bar's y range in its element is -15..15.
FLOAT64 fd_pitch(ELEMENT_MOVING_IMAGE* e) {
    return shown_while(e, flight_director, pitch_command.value - pitch.value);
}
// Bank command 10 with bank 25 returns -15. The bar's x range in its element is 25..-25.
FLOAT64 fd_roll(ELEMENT_MOVING_IMAGE* e) { return shown_while(e, flight_director, bank_command.value - bank.value); }

// ---- Callbacks: readouts -------------------------------------------------------------------

using frame::print_lit;

// Reads the element's own source (airspeed, set in its element definition), not the module
// variable. `%03.0f` pads to three digits, so 85.4 prints as "085".
FLOAT64 airspeed_readout(ELEMENT_STRING* e) { return print_lit(e, "%03.0f", narrow(e->source[0].value)); }

// Altitude in three elements side by side: ten-thousands, thousands, the last three digits.
FLOAT64 altitude_hundreds(ELEMENT_STRING* e) {
    // `fmod` keeps the last three digits: 12345 prints as "345", and 12050 prints as "050". `fmod`
    // keeps the sign, so -250 prints as "-250".
    const FLOAT32 a = narrow(e->source[0].value);
    return print_lit(e, "%03.0f", narrow(std::fmod(a, 1000)));
}
// Subtracts the last three digits, divides by 1000 and keeps one digit. For 12345, t is 345, u is
// 12, and the element prints "2".
FLOAT64 altitude_thousands(ELEMENT_STRING* e) {
    const FLOAT32 a = narrow(e->source[0].value);
    const FLOAT64 t = std::fmod(a, 1000);
    const FLOAT32 u = narrow((a - t) / 1000);
    return print_lit(e, "%1.0f", narrow(std::fmod(u, 10)));
}
// Same scheme at 10000. For 12345, t is 2345, u is 1, and the element prints "1". For 123456, u is
// 12 and the element prints "2".
FLOAT64 altitude_ten_thousands(ELEMENT_STRING* e) {
    const FLOAT32 a = narrow(e->source[0].value);
    const FLOAT64 t = std::fmod(a, 10000);
    const FLOAT32 u = narrow((a - t) / 10000);
    return print_lit(e, "%1.0f", narrow(std::fmod(u, 10)));
}

// A source of 29.92 prints as "29.92 IN".
FLOAT64 barometer(ELEMENT_STRING* e) { return print_lit(e, "%.2f IN", narrow(e->source[0].value)); }

// Selected targets, each shown under its mode flag.
FLOAT64 selected_mach_readout(ELEMENT_STRING* e) {
    // Shares its place with the selected speed readout; each element follows its own mode flag.
    frame::show_if(e, on(mach_mode));
    return print_lit(e, "%.2f", narrow(e->source[0].value));
}
FLOAT64 selected_speed_readout(ELEMENT_STRING* e) {
    frame::show_if(e, on(ias_mode));
    return print_lit(e, "%03.0f", narrow(e->source[0].value));
}
// The thousands are not reduced modulo 10, so two digits appear. 35000 prints as "35", and 8000
// prints as " 8" under `%2.0f`.
FLOAT64 selected_altitude_thousands(ELEMENT_STRING* e) {
    const FLOAT32 a = narrow(e->source[0].value);
    const FLOAT64 t = std::fmod(a, 1000);
    frame::show_if(e, on(altitude_hold));
    return print_lit(e, "%2.0f", narrow((a - t) / 1000));
}
// 35500 prints as "500", and 35050 prints as "050".
FLOAT64 selected_altitude_hundreds(ELEMENT_STRING* e) {
    const FLOAT32 a = narrow(e->source[0].value);
    frame::show_if(e, on(altitude_hold));
    return print_lit(e, "%03.0f", narrow(std::fmod(a, 1000)));
}
FLOAT64 selected_heading_readout(ELEMENT_STRING* e) {
    frame::show_if(e, on(heading_hold));
    return print_lit(e, "%03.0f", narrow(e->source[0].value));
}

// Height above the ground in feet, shown below 2500.
FLOAT64 radio_altitude(ELEMENT_STRING* e) {
    // Subtracts the ground elevation, converted from 1/256 metres, and scales to feet. Altitude
    // 300 m with ground 25600 (100 m) gives 984 - 328 = 656, which is shown. The test against 2500
    // is strict, so exactly 2500 is hidden.
    const FLOAT32 r = narrow(3.28 * altitude_metres.value - 3.28 * ground_elevation.value / 256);
    frame::show_if(e, r < 2500);
    return print_lit(e, "%2.0f", r);
}

// ---- Callbacks: mode annunciations, label strings of width 200 -------------------------------

template <frame::Text Format, bool (*Shown)()>
FLOAT64 annunciation(ELEMENT_STRING* e) {
    // `Format` is fixed at compile time per label, and `Shown` is a flag test chosen at
    // instantiation. The label text itself never changes.
    frame::show_if(e, Shown());
    return frame::label_text(e, Format);
}

bool autopilot_on() { return on(autopilot); }
// The NAV and HDG labels occupy the same rectangle. NAV needs heading hold at exactly 0 and HDG
// needs it at exactly 1, so the two never show together.
bool nav_shown() { return on(nav_mode) && heading_hold.value == 0.0; }  // heading hold takes the place
bool heading_hold_on() { return on(heading_hold); }
bool approach_on() { return on(approach); }
bool flight_director_on() { return on(flight_director); }

// ---- Callbacks: flap dial ----------------------------------------------------------------------

// The flap position (0 to 16384, a detent every 16384 / 6) shown as the label
// of the detent it leads up to. The rows are tested in order on one working
// value, each seeing the result of those before it; all comparisons strict.
struct FlapStretch {
    // A row matches when the working value lies strictly between `above` and `below`. The value is
    // then replaced by `label`.
    FLOAT64 above, below, label;
};
// Adjacent bounds overlap by 0.01, so a boundary position matches the lower row. Once a row
// matches, the working value becomes a label of 30 or less, which is below every later `above`
// except the first row's 0. Later rows therefore leave it alone. A position of exactly 0 matches
// no row and is returned as 0.
constexpr FlapStretch FLAP_STRETCHES[] = {
    {0, 2730.68, 5},
    {2730.67, 5461.34, 10},
    {5461.33, 8192.01, 15},
    {8192, 10922.68, 20},
    {10922.67, 13653.34, 25},
    {13653.33, 16384.01, 30},  // the last stretch up to and including full flaps
};

// Used with `FLOAT64` by the needle and with `FLOAT32` by the readout. For example, 3000 fails row
// one (not below 2730.68), matches row two to become 10, and stays 10 through the rest.
template <class Value>
Value flap_label(Value x) {
    for (const FlapStretch& s : FLAP_STRETCHES)
        if (x > s.above && x < s.below) x = static_cast<Value>(s.label);
    return x;
}

// The needle receives the label (0, or 5 to 30), not the raw handle position, before
// `pfd::flap_calibration` is applied.
FLOAT64 flap_pointer(ELEMENT_NEEDLE* e) {
    frame::light(e);
    return flap_label(e->source.value);
}

// A handle position of 3000 prints as "10", and 16384 prints as "30".
FLOAT64 flap_readout(ELEMENT_STRING* e) { return print_lit(e, "%.0f", flap_label(narrow(e->source[0].value))); }

// ---- Element chain, in draw order ------------------------------------------------------------

constexpr frame::TextStyle TAPE_WHITE{"Arial Narrow", 600, 0xFFFFFF, 0xFFFF80};
constexpr frame::TextStyle TAPE_WHITE_YELLOW{"Arial Narrow", 600, 0xFFFFFF, 0xFFFF00};
constexpr frame::TextStyle TAPE_WHITE_ORANGE{"Arial Narrow", 600, 0xFFFFFF, 0xFF8040};
constexpr frame::TextStyle MAGENTA = frame::arial(0xFF00FF);
constexpr frame::TextStyle MAGENTA_ORANGE = frame::arial(0xFF00FF, frame::text::ORANGE);
constexpr frame::TextStyle GREEN = frame::arial(0x55E641);
constexpr frame::TextStyle GREEN_BOLD{"Arial", 600, 0x55E641, 0xFFFF80};
constexpr frame::TextStyle GREEN_BOLD_ORANGE{"Arial", 600, 0x55E641, 0xFF8040};
constexpr frame::TextStyle GREEN_BOLD_YELLOW{"Arial", 600, 0x55E641, 0xFFFF00};
constexpr frame::TextStyle HEADING_MAGENTA{"Arial", 600, 0xCD05CF, 0xFFFF80};
constexpr frame::TextStyle HEADING_MAGENTA_ORANGE{"Arial", 600, 0xCD05CF, 0xFF8000};
constexpr frame::TextStyle WHITE_YELLOW = frame::arial(frame::text::WHITE, frame::text::YELLOW);

using pfd::ALTITUDE_TAPE;
using pfd::SPEED_TAPE;
using pfd::VS_BOUND;

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 320 x 440, black
// Drawn second, over the background, and lit by `frame::light_own` with no moving parts.
ELEMENT_ICON face = frame::indicator(0x3800, {0, 0}, frame::light_own);  // 320 x 440 screen
// Rotates with heading at scale 1. The heading marker uses the same centre with scale -1, so the
// marker keeps its place on the rose.
ELEMENT_SPRITE compass_rose = frame::sprite(0x3900, {0, 0}, pfd::ROSE_CENTRE,
    {0, 0}, frame::light_own_x, {0, 0}, frame::light_own_y, {tok::heading, 1}, frame::light_own_rotation);
// Moves vertically by pitch times `pfd::PIXELS_PER_DEGREE` and rotates by bank at scale -1.
ELEMENT_SPRITE sphere = frame::sprite(0x1200, {0, 0}, pfd::SPHERE_CENTRE,
    {0, 0}, frame::light_own_x, {tok::pitch, pfd::PIXELS_PER_DEGREE}, frame::light_own_y, {tok::bank, -1}, frame::light_own_rotation);
// Only y follows airspeed, against `SPEED_TAPE.top_value`; x stays fixed.
ELEMENT_MOVING_IMAGE speed_tape = frame::moving(0x1400, SPEED_TAPE.position,
    {0, 0, 0}, frame::light_own_x, {tok::airspeed, SPEED_TAPE.top_value, 0}, frame::light_own_y);
ELEMENT_STRING speed_readout = frame::string({5, 157}, {317, 26}, TAPE_WHITE, airspeed_readout, {tok::airspeed});
ELEMENT_MOVING_IMAGE altitude_tape = frame::moving(0x1600, ALTITUDE_TAPE.position,
    {0, 0, 0}, frame::light_own_x, {tok::altitude, ALTITUDE_TAPE.top_value, 0}, frame::light_own_y);
// The three altitude digit groups have rectangles whose right edges all fall at x 322. They differ
// in left edge and style.
ELEMENT_STRING altitude_readout_hundreds = frame::string({278, 158}, {44, 22}, TAPE_WHITE, altitude_hundreds, {tok::altitude});
ELEMENT_STRING altitude_readout_ten_thousands = frame::string({260, 157}, {62, 24}, TAPE_WHITE_YELLOW, altitude_ten_thousands, {tok::altitude});
ELEMENT_STRING altitude_readout_thousands = frame::string({269, 157}, {53, 24}, TAPE_WHITE_ORANGE, altitude_thousands, {tok::altitude});
// Its source token is 0, so the needle angle comes only from `bank_pointer`.
ELEMENT_NEEDLE bank_needle = frame::needle(0x2000, pfd::BANK_PIVOT, {2, 5}, 0, pfd::bank_calibration, bank_pointer);  // 80 x 9
// The y range runs from `VS_BOUND` to `-VS_BOUND`. The value comes from `vs_pointer`, which clamps
// it first.
ELEMENT_MOVING_IMAGE vs_needle = frame::moving(0x1800, pfd::VS_WINDOW,
    {0, 0, 0}, frame::light_own_x, {0, VS_BOUND, -VS_BOUND}, vs_pointer);  // 20 x 3
ELEMENT_SPRITE heading_bug = frame::sprite(0x2200, {0, 0}, pfd::ROSE_CENTRE,
    {0, 0}, frame::light_own_x, {0, 0}, frame::light_own_y, {0, -1}, heading_marker);
// Both scales use the same callback, so they appear and vanish together with the two pointers.
ELEMENT_ICON localizer_scale = frame::indicator(0x2500, pfd::LOCALIZER_SCALE, deviation_scale);    // 125 x 16
ELEMENT_ICON glideslope_scale = frame::indicator(0x2600, pfd::GLIDESLOPE_SCALE, deviation_scale);  // 14 x 128
// Only x follows a token (localizer deviation), scaled by `pfd::LOCALIZER_PIXELS`. The glideslope
// pointer below moves only in y.
ELEMENT_SLIDER localizer_pointer = frame::slider(0x2700, pfd::LOCALIZER_POINTER,
    {tok::localizer_deviation, pfd::LOCALIZER_PIXELS}, deviation_x, {0, 0}, deviation_y);
ELEMENT_SLIDER glideslope_pointer = frame::slider(0x2800, pfd::GLIDESLOPE_POINTER,
    {0, 0}, deviation_x, {tok::glideslope_deviation, pfd::GLIDESLOPE_PIXELS}, deviation_y);
// Has no visibility test, so the selected vertical speed marker shows whenever the screen is
// drawn.
ELEMENT_MOVING_IMAGE selected_vs = frame::moving(0x2400, pfd::VS_WINDOW,
    {0, 0, 0}, frame::light_own_x, {tok::selected_vertical_speed, VS_BOUND, -VS_BOUND}, frame::light_own_y);  // 20 x 9
ELEMENT_STRING selected_mach = frame::string({6, 34}, {316, 24}, MAGENTA, selected_mach_readout, {tok::selected_mach});
ELEMENT_STRING selected_speed = frame::string({6, 34}, {316, 24}, MAGENTA_ORANGE, selected_speed_readout, {tok::selected_airspeed});
// Appears only while the flight director flag is exactly 1.
ELEMENT_STRING fd_label = frame::string({133, 58}, {189, 24}, GREEN, annunciation<"FD%200.0f", flight_director_on>);
ELEMENT_STRING baro = frame::string({245, 303}, {77, 20}, GREEN, barometer, {tok::barometer});
ELEMENT_STRING selected_alt_hundreds = frame::string({265, 36}, {57, 22}, MAGENTA_ORANGE, selected_altitude_hundreds, {tok::selected_altitude});
ELEMENT_STRING selected_alt_thousands = frame::string({243, 34}, {79, 24}, MAGENTA, selected_altitude_thousands, {tok::selected_altitude});
ELEMENT_STRING selected_hdg = frame::string({91, 336}, {231, 24}, HEADING_MAGENTA, selected_heading_readout, {tok::selected_heading});
ELEMENT_STRING h_label = frame::string({128, 339}, {194, 20}, HEADING_MAGENTA_ORANGE, annunciation<"H%200.0f", heading_hold_on>);
ELEMENT_MOVING_IMAGE speed_marker = frame::moving(0x3000, pfd::SPEED_MARKER.position,
    {0, 0, 0}, speed_marker_x, {0, pfd::SPEED_MARKER.first, pfd::SPEED_MARKER.second}, speed_marker_y);
ELEMENT_MOVING_IMAGE altitude_marker = frame::moving(0x3200, pfd::ALTITUDE_MARKER.position,
    {0, 0, 0}, altitude_marker_x, {0, pfd::ALTITUDE_MARKER.first, pfd::ALTITUDE_MARKER.second}, altitude_marker_y);
ELEMENT_STRING ap_label = frame::string({193, 8}, {129, 22}, GREEN_BOLD, annunciation<"AP 1%200.0f", autopilot_on>);
ELEMENT_STRING nav_label = frame::string({56, 8}, {266, 22}, GREEN_BOLD, annunciation<"NAV%200.0f", nav_shown>);
ELEMENT_STRING hdg_label = frame::string({56, 8}, {266, 22}, GREEN_BOLD_ORANGE, annunciation<"HDG%200.0f", heading_hold_on>);
ELEMENT_STRING apr_label = frame::string({128, 8}, {194, 22}, GREEN_BOLD_YELLOW, annunciation<"APR%200.0f", approach_on>);
ELEMENT_STRING radio_alt = frame::string({127, 235}, {195, 22}, WHITE_YELLOW, radio_altitude);
// The pitch bar is fixed in x and moves in y over -15..15. `fd_zero` and `fd_pitch` both set its
// visibility from the flight director flag.
ELEMENT_MOVING_IMAGE fd_pitch_bar = frame::moving(0x3400, pfd::FD_WINDOW, {0, 0, 0}, fd_zero, {0, -15, 15}, fd_pitch);  // 90 x 3
// The roll bar moves in x over 25..-25 and is fixed in y, mirroring the pitch bar.
ELEMENT_MOVING_IMAGE fd_roll_bar = frame::moving(0x3600, pfd::FD_WINDOW, {0, 25, -25}, fd_roll, {0, 0, 0}, fd_zero);   // 3 x 91
// Unlike the bank needle, it carries the flap handle token, which `flap_pointer` reads as
// `e->source.value`.
ELEMENT_NEEDLE flap_needle = frame::needle(0x4000, pfd::FLAP_PIVOT, {2, 2}, tok::flap_handle, pfd::flap_calibration, flap_pointer);  // 24 x 2
ELEMENT_STRING flap_text = frame::string({184, 62}, {138, 20}, frame::LABEL, flap_readout, {tok::flap_handle});
// Placed last in the chain, so while the battery master is off it covers every earlier element.
ELEMENT_ICON battery_mask = frame::indicator(0x4100, {0, 0}, frame::mask_while_off<battery_master>);  // 320 x 440 blank screen
// clang-format on

namespace el = pfd::element;
// Each element is bound to its index from `pfd::element`, and the order of this list is the order
// in which the elements are listed in the chain.
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::FACE>(face),
                   frame::at<el::ROSE>(compass_rose), frame::at<el::SPHERE>(sphere),
                   frame::at<el::SPEED_TAPE>(speed_tape), frame::at<el::SPEED_READOUT>(speed_readout),
                   frame::at<el::ALTITUDE_TAPE>(altitude_tape),
                   frame::at<el::ALT_HUNDREDS>(altitude_readout_hundreds),
                   frame::at<el::ALT_TEN_THOUSANDS>(altitude_readout_ten_thousands),
                   frame::at<el::ALT_THOUSANDS>(altitude_readout_thousands), frame::at<el::BANK_POINTER>(bank_needle),
                   frame::at<el::VS_POINTER>(vs_needle), frame::at<el::HEADING_MARKER>(heading_bug),
                   frame::at<el::LOC_SCALE>(localizer_scale), frame::at<el::GS_SCALE>(glideslope_scale),
                   frame::at<el::LOC_POINTER>(localizer_pointer), frame::at<el::GS_POINTER>(glideslope_pointer),
                   frame::at<el::SELECTED_VS>(selected_vs), frame::at<el::SELECTED_MACH>(selected_mach),
                   frame::at<el::SELECTED_SPEED>(selected_speed), frame::at<el::FD_LABEL>(fd_label),
                   frame::at<el::BARO>(baro), frame::at<el::SEL_ALT_HUNDREDS>(selected_alt_hundreds),
                   frame::at<el::SEL_ALT_THOUSANDS>(selected_alt_thousands),
                   frame::at<el::SELECTED_HEADING>(selected_hdg), frame::at<el::H_LABEL>(h_label),
                   frame::at<el::SPEED_MARKER>(speed_marker), frame::at<el::ALTITUDE_MARKER>(altitude_marker),
                   frame::at<el::AP_LABEL>(ap_label), frame::at<el::NAV_LABEL>(nav_label),
                   frame::at<el::HDG_LABEL>(hdg_label), frame::at<el::APR_LABEL>(apr_label),
                   frame::at<el::RADIO_ALTITUDE>(radio_alt), frame::at<el::FD_PITCH_BAR>(fd_pitch_bar),
                   frame::at<el::FD_ROLL_BAR>(fd_roll_bar), frame::at<el::FLAP_POINTER>(flap_needle),
                   frame::at<el::FLAP_READOUT>(flap_text), frame::at<el::BATTERY_MASK>(battery_mask)};

// Called with no arguments; the gauge header takes it alongside the chain.
auto mouse_areas = frame::areas();

}  // namespace

// Builds the gauge from its name, the element chain and the empty mouse areas.
GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
// Only `update` is set; every other service member takes its default value.
const frame::Services frame::module_services{.update = update};
