// Mode control panel: the flight director and autothrottle arm switches, the
// mode buttons with their amber bars, the five target windows, the speed,
// heading and altitude knobs, the vertical speed thumbwheel and the "SEL"
// button. The gauge keeps no copy of any mode or target: every button and knob
// sends a simulator event, and the bars, levers, windows and knob images show
// the simulator's tokens. Its one state is the speed reference selector, which
// chooses between the airspeed and the Mach target.
#include "mode_control_panel.h"

#include "frame.h"

namespace {

using namespace mode_control_panel;

// Turns the simulator's autopilot tokens into panel images, and the panel's clicks into simulator
// events. Each update looks up the airspeed and Mach targets into module variables. Only the speed
// knob's turn reads those variables; every other element reads its own token through its element
// source. The speed reference is set by initial_state and changed by the SEL area's toggle. It is
// read at draw time by the two speed windows and the speed knob, and at click time by the speed
// step areas.
constexpr SINT32 IAS = 0;
constexpr SINT32 MACH = 1;

// Refreshed together by update. Only speed_knob_turn reads them; the windows read the same tokens
// through their own element sources.
MODULE_VAR airspeed_target = frame::var(tok::selected_airspeed);
MODULE_VAR mach_target = frame::var(tok::selected_mach);

// The tests below differ on values other than IAS or MACH. The knob and the step areas treat
// anything but IAS as Mach, but mach_window shows only on exactly MACH, so such a value would hide
// both windows.
SINT32 speed_reference;  // IAS or MACH: the target the speed window and knob work on

// ---- Element callbacks ------------------------------------------------------------

// A target window: the simulator's value narrowed to single precision, printed
// lit as it is, never clamped or wrapped.
FLOAT64 window(ELEMENT_STRING* e, const char* format) {
    // The value is narrowed before printing, so the digits shown are those of the single-precision
    // value.
    return frame::print_lit(e, format, frame::narrowed(e->source[0].value));
}
FLOAT64 airspeed_window(ELEMENT_STRING* e) {
    frame::show_if(e, speed_reference == IAS);
    return window(e, "%03.0f");
}
FLOAT64 mach_window(ELEMENT_STRING* e) {
    frame::show_if(e, speed_reference == MACH);
    // A Mach target of 0.78 prints as 0.78: the width 3 is shorter than the four characters, so it
    // adds no padding.
    return window(e, "%03.2f");
}
FLOAT64 heading_window(ELEMENT_STRING* e) { return window(e, "%03.0f"); }
// %05.0f pads to five characters including the sign: a vertical speed of -500 prints -0500, and an
// altitude of 9000 prints 09000.
FLOAT64 vertical_speed_window(ELEMENT_STRING* e) { return window(e, "%05.0f"); }
FLOAT64 altitude_window(ELEMENT_STRING* e) { return window(e, "%05.0f"); }

// The wheel stops at its ends; a value that is not a number passes as it is.
FLOAT64 thumbwheel(ELEMENT_MOVING_IMAGE* e) {
    // For example, 5200 returns 4000, -4500 returns -4000, and 1200 passes unchanged.
    FLOAT64 v = e->source_y.value;
    if (v > WHEEL_LIMIT) v = WHEEL_LIMIT;
    if (v < -WHEEL_LIMIT) v = -WHEEL_LIMIT;
    return v;
}

// Ten degrees a knot, or ten degrees per 0.01 Mach.
FLOAT64 speed_knob_turn(ELEMENT_SPRITE* /*e*/) {
    // At 250 knots the knob turns 2500 degrees; at Mach 0.78 it turns 780, which is again ten
    // degrees per 0.01 Mach.
    return speed_reference == IAS ? 10.0 * airspeed_target.value : 1000.0 * mach_target.value;
}

// ---- Element records ----------------------------------------------------------------

constexpr frame::TextStyle WINDOW_YELLOW{"Arial", 600, 0xFFFFFF, 0xFFFF00};
constexpr frame::TextStyle WINDOW_ORANGE{"Arial", 600, 0xFFFFFF, 0xFF8040};
constexpr frame::TextStyle WINDOW_PALE{"Arial", 600, 0xFFFFFF, 0xFFFF80};
constexpr frame::TextStyle LABEL_YELLOW = frame::arial(frame::text::WHITE, frame::text::YELLOW);
constexpr frame::TextStyle LABEL_ORANGE = frame::arial(frame::text::WHITE, frame::text::ORANGE);

constexpr char SEL[] = "SEL%600.0f";

// A label whose box runs from its position to the panel's right edge.
template <frame::Text Format>
constexpr ELEMENT_STRING edge_label(PIXPOINT at, SINT32 height, frame::TextStyle style = frame::LABEL) {
    // The box width is RIGHT_EDGE minus x: a label at x 468 gets a box 70 wide.
    return frame::string(at, {RIGHT_EDGE - at.x, height}, style, frame::print_label<Format>);
}
constexpr ELEMENT_STRING target_window(PIXPOINT at, frame::TextStyle style, STRING_CALLBACK callback, UINT32 token) {
    // The token becomes the element's only source, which window reads back as source[0].
    return frame::string(at, {RIGHT_EDGE - at.x, WINDOW_H}, style, callback, {token});
}
// Each bar has two images, BAR blank and BAR + 1 amber, and frame::light_own picks between them
// from the token.
constexpr ELEMENT_ICON bar(PIXPOINT at, UINT32 token) { return frame::icon(BAR, at, token, 2, frame::light_own); }

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 536 x 108 panel
// The lever follows its token across two images: FD_LEVER shows it down, FD_LEVER + 1 shows it up.
ELEMENT_ICON fd_switch = frame::icon(FD_LEVER, FD_SWITCH, tok::flight_director, 2, frame::pass_own);
ELEMENT_ICON lvl_bar = bar(LVL_BAR, tok::level_mode);
ELEMENT_ICON ias_bar = bar(IAS_BAR, tok::airspeed_hold);
ELEMENT_ICON yd_bar = bar(YD_BAR, tok::yaw_damper);
ELEMENT_ICON mach_bar = bar(MACH_BAR, tok::mach_hold);
ELEMENT_ICON hdg_hold_bar = bar(HDG_HOLD_BAR, tok::heading_hold);
ELEMENT_ICON alt_hold_bar = bar(ALT_HOLD_BAR, tok::altitude_hold);
ELEMENT_ICON bc_bar = bar(BC_BAR, tok::back_course);
ELEMENT_ICON appr_bar = bar(APPR_BAR, tok::approach_mode);
ELEMENT_ICON ap_bar = bar(AP_BAR, tok::autopilot);
// Airspeed and Mach share SPEED_WINDOW; the show_if in each callback decides which one draws.
ELEMENT_STRING airspeed = target_window(SPEED_WINDOW, WINDOW_YELLOW, airspeed_window, tok::selected_airspeed);
ELEMENT_STRING mach = target_window(SPEED_WINDOW, WINDOW_ORANGE, mach_window, tok::selected_mach);
ELEMENT_STRING heading = target_window(HEADING_WINDOW, WINDOW_YELLOW, heading_window, tok::selected_heading);
ELEMENT_STRING vertical_speed = target_window(VS_WINDOW, WINDOW_PALE, vertical_speed_window, tok::selected_vertical_speed);
ELEMENT_STRING altitude = target_window(ALTITUDE_WINDOW, WINDOW_PALE, altitude_window, tok::selected_altitude);
ELEMENT_ICON nav_bar = bar(NAV_BAR, tok::nav_mode);
// The wheel's y source is the vertical speed target with the range ±WHEEL_LIMIT, and thumbwheel
// clamps the value to that same range before use.
ELEMENT_MOVING_IMAGE wheel = frame::moving(THUMBWHEEL, THUMBWHEEL_AT, {0, 0, 0}, frame::pass_own_x,
                                           {tok::selected_vertical_speed, -WHEEL_LIMIT, WHEEL_LIMIT}, thumbwheel);
// Both knobs turn according to the two-point calibration tables in the header, about the shared
// KNOB_PIVOT.
ELEMENT_NEEDLE altitude_knob = frame::needle(ALTITUDE_KNOB, ALTITUDE_KNOB_AT, KNOB_PIVOT, tok::selected_altitude, altitude_calibration, frame::pass_own);
ELEMENT_NEEDLE heading_knob = frame::needle(HEADING_KNOB, HEADING_KNOB_AT, KNOB_PIVOT, tok::selected_heading, heading_calibration, frame::pass_own);
// The sprite's rotation comes from speed_knob_turn, so the knob follows whichever target the
// selector names.
ELEMENT_SPRITE speed_knob = frame::sprite(SPEED_KNOB, {0, 0}, SPEED_KNOB_CENTRE, {0, 0}, frame::pass_own_x, {0, 0},
                                          frame::pass_own_y, {0, -1}, speed_knob_turn);
// The labels follow the windows and knobs in the chain, so they draw over them.
ELEMENT_STRING disengage_label = edge_label<"DISENGAGE%600.0f">({468, 76}, 12);
ELEMENT_STRING appr_label = edge_label<"APPR%600.0f">({417, 77}, 10);
ELEMENT_STRING ap_label = edge_label<"AP 1%600.0f">({449, 17}, 10);
ELEMENT_STRING nav_label = edge_label<"NAV%600.0f">({417, 17}, 10);
ELEMENT_STRING bc_label = edge_label<"BC%600.0f">({420, 48}, 10);
ELEMENT_STRING ap_engage_label = edge_label<"AP ENGAGE%600.0f">({450, 2}, 12);
ELEMENT_STRING alt_label = edge_label<"ALT%600.0f">({359, 4}, 12, LABEL_YELLOW);
ELEMENT_STRING vert_speed_label = edge_label<"VERT/SPEED%600.0f">({252, 4}, 12);
ELEMENT_STRING hdg_label = edge_label<"HDG%600.0f">({187, 4}, 12);
ELEMENT_STRING ias_mach_label = edge_label<"IAS / MACH%600.0f">({80, 4}, 12);
ELEMENT_STRING at_arm_label = edge_label<"A/T ARM%600.0f">({38, 4}, 12);
ELEMENT_STRING fd_label = edge_label<"F/D%600.0f">({12, 20}, 12);
ELEMENT_STRING fd_on_label = edge_label<"ON%600.0f">({13, 29}, 10);
ELEMENT_STRING fd_off_label = edge_label<"OFF%600.0f">({12, 56}, 10);
ELEMENT_STRING lvl_label = edge_label<"LVL%600.0f">({48, 49}, 10);
ELEMENT_STRING ias_label = edge_label<"IAS%600.0f">({48, 81}, 10);
ELEMENT_STRING sel_label = edge_label<SEL>({76, 39}, 10);
ELEMENT_STRING goa_label = edge_label<"GO/A%600.0f">({138, 45}, 10);
ELEMENT_STRING mach_label = edge_label<"MACH%600.0f">({137, 80}, 10);
ELEMENT_STRING hdg_hold_label = edge_label<"HLD%600.0f">({188, 80}, 10);
ELEMENT_STRING dn_label = edge_label<"DN%600.0f">({248, 48}, 10);
ELEMENT_STRING up_label = edge_label<"UP%600.0f">({248, 92}, 10);
ELEMENT_STRING alt_hold_label = edge_label<"HLD%600.0f">({360, 79}, 10);
ELEMENT_STRING at_off_label = edge_label<"OFF%600.0f">({48, 31}, 10);
// This lever comes after the labels in draw order. The box of its OFF label runs to the right edge
// across the lever's rows, so the lever must draw over it.
ELEMENT_ICON at_switch = frame::icon(AT_LEVER, AT_SWITCH, tok::autothrottle_arm, 2, frame::pass_own);
ELEMENT_STRING yd_label = edge_label<"Y/D%600.0f">({139, 18}, 10, LABEL_ORANGE);
ELEMENT_ICON goa_bar = bar(GOA_BAR, tok::go_around);
namespace el = mode_control_panel::element;
// Each frame::at pairs an element with its number in the header enum, which lists the elements in
// the same order. An added element needs an entry at the same place in both.
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::FD_SWITCH>(fd_switch),
                   frame::at<el::LVL_BAR>(lvl_bar), frame::at<el::IAS_BAR>(ias_bar), frame::at<el::YD_BAR>(yd_bar),
                   frame::at<el::MACH_BAR>(mach_bar), frame::at<el::HDG_HOLD_BAR>(hdg_hold_bar),
                   frame::at<el::ALT_HOLD_BAR>(alt_hold_bar), frame::at<el::BC_BAR>(bc_bar),
                   frame::at<el::APPR_BAR>(appr_bar), frame::at<el::AP_BAR>(ap_bar),
                   frame::at<el::AIRSPEED>(airspeed), frame::at<el::MACH>(mach), frame::at<el::HEADING>(heading),
                   frame::at<el::VERTICAL_SPEED>(vertical_speed), frame::at<el::ALTITUDE>(altitude),
                   frame::at<el::NAV_BAR>(nav_bar), frame::at<el::WHEEL>(wheel),
                   frame::at<el::ALTITUDE_KNOB>(altitude_knob), frame::at<el::HEADING_KNOB>(heading_knob),
                   frame::at<el::SPEED_KNOB>(speed_knob), frame::at<el::DISENGAGE_LABEL>(disengage_label),
                   frame::at<el::APPR_LABEL>(appr_label), frame::at<el::AP_LABEL>(ap_label),
                   frame::at<el::NAV_LABEL>(nav_label), frame::at<el::BC_LABEL>(bc_label),
                   frame::at<el::AP_ENGAGE_LABEL>(ap_engage_label), frame::at<el::ALT_LABEL>(alt_label),
                   frame::at<el::VERT_SPEED_LABEL>(vert_speed_label), frame::at<el::HDG_LABEL>(hdg_label),
                   frame::at<el::IAS_MACH_LABEL>(ias_mach_label), frame::at<el::AT_ARM_LABEL>(at_arm_label),
                   frame::at<el::FD_LABEL>(fd_label), frame::at<el::FD_ON_LABEL>(fd_on_label),
                   frame::at<el::FD_OFF_LABEL>(fd_off_label), frame::at<el::LVL_LABEL>(lvl_label),
                   frame::at<el::IAS_LABEL>(ias_label), frame::at<el::SEL_LABEL>(sel_label),
                   frame::at<el::GOA_LABEL>(goa_label), frame::at<el::MACH_LABEL>(mach_label),
                   frame::at<el::HDG_HOLD_LABEL>(hdg_hold_label), frame::at<el::DN_LABEL>(dn_label),
                   frame::at<el::UP_LABEL>(up_label), frame::at<el::ALT_HOLD_LABEL>(alt_hold_label),
                   frame::at<el::AT_OFF_LABEL>(at_off_label), frame::at<el::AT_SWITCH>(at_switch),
                   frame::at<el::YD_LABEL>(yd_label), frame::at<el::GOA_BAR>(goa_bar)};

// ---- Mouse areas ----------------------------------------------------------------------

// The speed knob steps whichever target the selector names, read at each call.
template <UINT32 AirspeedEvent, UINT32 MachEvent>
SINT32 speed_step(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    // With speed_reference set to MACH, the down area sends mach_down; the click cue plays in
    // either case.
    frame::send(speed_reference == IAS ? AirspeedEvent : MachEvent);
    frame::cue(frame::sound::click);
    return 0;
}

constexpr UINT32 SINGLE = MOUSE_LEFTSINGLE;
// MOUSE_DOWN_REPEAT makes a held arrow area keep stepping, while buttons and switches act once per
// click.
constexpr UINT32 REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
using frame::area;
using frame::send_with_cue;
using frame::sound::click;
using frame::sound::switch_;

// The buttons use the header boxes that the artwork also draws as caps; the switch and arrow areas
// use boxes given here. Only the SEL area changes gauge state, and every other area sends an
// event.
auto mouse_areas = frame::areas(
    area({13, 36, 11, 21}, CURSOR_HAND, SINGLE, send_with_cue<evt::flip_flight_director, switch_>),
    area({47, 14, 12, 33}, CURSOR_HAND, SINGLE, send_with_cue<evt::flip_autothrottle_arm, switch_>),
    area(LVL_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::level_button, click>),
    area(IAS_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::airspeed_hold_button, click>),
    area(SEL_BUTTON, CURSOR_HAND, SINGLE, frame::toggle_with_cue<speed_reference, click>),
    area({78, 66, 19, 31}, CURSOR_DOWNARROW, REPEAT, speed_step<evt::airspeed_down, evt::mach_down>),
    area({107, 62, 18, 33}, CURSOR_UPARROW, REPEAT, speed_step<evt::airspeed_up, evt::mach_up>),
    area(YD_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::yaw_damper_button, click>),
    area(MACH_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::mach_hold_button, click>),
    area(HDG_HOLD_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::heading_hold_button, click>),
    area({173, 37, 18, 30}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::heading_down, click>),
    area({201, 37, 20, 30}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::heading_up, click>),
    area({260, 35, 25, 32}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::vertical_speed_down, click>),
    area({259, 68, 27, 34}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::vertical_speed_up, click>),
    area({344, 37, 20, 29}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::altitude_down, click>),
    area({367, 37, 22, 31}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::altitude_up, click>),
    area(ALT_HOLD_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::altitude_hold_button, click>),
    area(BC_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::back_course_button, click>),
    area(APPR_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::approach_button, click>),
    area(AP_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::autopilot_button, click>),
    area(DISENGAGE_BAR, CURSOR_HAND, SINGLE, send_with_cue<evt::autopilot_disengage, click>),
    area(NAV_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::nav_button, click>),
    area(GOA_BUTTON, CURSOR_HAND, SINGLE, send_with_cue<evt::go_around_button, click>));

// The lookup happens once per update, so speed_knob_turn draws from the values of the current
// update.
void update() { frame::lookup_all(airspeed_target, mach_target); }
// The gauge starts on the airspeed target, so the airspeed window shows and the knob follows
// knots.
void initial_state() { speed_reference = IAS; }

}  // namespace

// The services give update and initial_state but no install or kill, as this gauge publishes
// nothing.
GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
