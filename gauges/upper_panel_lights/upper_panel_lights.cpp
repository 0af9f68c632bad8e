// Upper panel lights: the PITOT, NAV, LOGO, WING and REC push buttons with
// their amber bars, and the TAXI, BCN, STB, landing and panel light levers.
// The gauge keeps no switch state: every bar and lever shows the simulator's
// value, and every click sends one toggle and plays a cue.
#include "upper_panel_lights.h"

#include "frame.h"

namespace {

using namespace upper_panel_lights;

// Module variables, looked up at every update in this order.
MODULE_VAR pitot_heat = frame::var(tok::pitot_heat);
// Together with pitot_heat, these give the five bars their state: update() looks all five up, and
// each is read only by the indicator whose show_while_on callback names it; the levers have no
// variable here, since each lever icon carries its own token.
MODULE_VAR nav_lights = frame::var(tok::nav_lights);
MODULE_VAR logo_lights = frame::var(tok::logo_lights);
MODULE_VAR wing_lights = frame::var(tok::wing_lights);
MODULE_VAR recognition_lights = frame::var(tok::recognition_lights);

using frame::show_while_on;

// Arial with WHITE and ORANGE as its two colours, given to the WING and NAV labels; every other
// label takes frame::LABEL.
constexpr frame::TextStyle ORANGE_LABEL = frame::arial(frame::text::WHITE, frame::text::ORANGE);

// Element chain, in draw order. A lever shows its own token: 0 up (off), 1 down
// (on); not lit.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // panel, button frames, lever bases
// Every label's box ends at the same right edge, x = 193: here 1 + 192, for LANDING PNL 105 + 88,
// for REC 170 + 23 and for PITOT 24 + 169.
ELEMENT_STRING taxi_bcn_stb = frame::string({1, 41}, {192, 10}, frame::LABEL, frame::print_label<"TAXI  BCN    STB%200.0f">);
ELEMENT_STRING landing_pnl = frame::string({105, 48}, {88, 10}, frame::LABEL, frame::print_label<"LANDING               PNL%200.0f">);
// The PITOT bar is drawn before the levers and the other four bars after them; the five button
// labels come last in the chain, so they draw over every bar.
ELEMENT_ICON pitot_bar = frame::indicator(BAR, PITOT_BAR, show_while_on<pitot_heat>);
// The 2 is the lever's image count, the header's LEVER and LEVER + 1, one image for each token
// value.
ELEMENT_ICON taxi = frame::icon(LEVER, TAXI_LEVER, tok::taxi_light, 2, frame::pass_own);
ELEMENT_ICON beacon = frame::icon(LEVER, BEACON_LEVER, tok::beacon, 2, frame::pass_own);
ELEMENT_ICON strobe = frame::icon(LEVER, STROBE_LEVER, tok::strobe_lights, 2, frame::pass_own);
// Both landing levers show tok::landing_lights, and their two mouse areas send the same toggle, so
// the pair always moves together.
ELEMENT_ICON left_landing = frame::icon(LANDING_LEVER, LEFT_LANDING_LEVER, tok::landing_lights, 2, frame::pass_own);
ELEMENT_ICON right_landing = frame::icon(LANDING_LEVER, RIGHT_LANDING_LEVER, tok::landing_lights, 2, frame::pass_own);
ELEMENT_ICON panel = frame::icon(LEVER, PANEL_LEVER, tok::panel_lights, 2, frame::pass_own);
ELEMENT_ICON nav_bar = frame::indicator(BAR, NAV_BAR, show_while_on<nav_lights>);
ELEMENT_ICON logo_bar = frame::indicator(BAR, LOGO_BAR, show_while_on<logo_lights>);
ELEMENT_ICON wing_bar = frame::indicator(BAR, WING_BAR, show_while_on<wing_lights>);
ELEMENT_ICON rec_bar = frame::indicator(BAR, REC_BAR, show_while_on<recognition_lights>);
ELEMENT_STRING rec_label = frame::string({170, 8}, {23, 10}, frame::LABEL, frame::print_label<"REC%200.0f">);
ELEMENT_STRING wing_label = frame::string({144, 8}, {49, 10}, ORANGE_LABEL, frame::print_label<"WING%200.0f">);
ELEMENT_STRING logo_label = frame::string({118, 8}, {75, 10}, frame::LABEL, frame::print_label<"LOGO%200.0f">);
ELEMENT_STRING nav_label = frame::string({92, 8}, {101, 10}, ORANGE_LABEL, frame::print_label<"NAV%200.0f">);
ELEMENT_STRING pitot_label = frame::string({24, 6}, {169, 10}, frame::LABEL, frame::print_label<"PITOT%200.0f">);
namespace el = upper_panel_lights::element;
// Each entry sits at its element::Element number, in the enum's order, so a new element goes into
// the enum and into this list at the same place.
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::TAXI_BCN_STB>(taxi_bcn_stb),
                   frame::at<el::LANDING_PNL>(landing_pnl), frame::at<el::PITOT_BAR>(pitot_bar),
                   frame::at<el::TAXI>(taxi), frame::at<el::BEACON>(beacon), frame::at<el::STROBE>(strobe),
                   frame::at<el::LEFT_LANDING>(left_landing), frame::at<el::RIGHT_LANDING>(right_landing),
                   frame::at<el::PANEL>(panel), frame::at<el::NAV_BAR>(nav_bar), frame::at<el::LOGO_BAR>(logo_bar),
                   frame::at<el::WING_BAR>(wing_bar), frame::at<el::REC_BAR>(rec_bar),
                   frame::at<el::REC_LABEL>(rec_label), frame::at<el::WING_LABEL>(wing_label),
                   frame::at<el::LOGO_LABEL>(logo_label), frame::at<el::NAV_LABEL>(nav_label),
                   frame::at<el::PITOT_LABEL>(pitot_label)};

using frame::send_with_cue;
using frame::sound::click;
using frame::sound::switch_;

// Mouse areas: the five buttons, then the six levers.
auto mouse_areas = frame::areas(
    frame::area(PITOT_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_pitot_heat, click>),
    frame::area(NAV_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_nav_lights, click>),
    frame::area(LOGO_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_logo_lights, click>),
    frame::area(WING_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_wing_lights, click>),
    frame::area(REC_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_recognition_lights, click>),
    frame::area({0, 42, 15, 26}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_taxi_light, switch_>),
    frame::area({19, 42, 16, 27}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_beacon, switch_>),
    frame::area({38, 41, 17, 28}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_strobe_lights, switch_>),
    frame::area({89, 49, 18, 32}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_landing_lights, switch_>),
    frame::area({127, 49, 18, 32}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_landing_lights, switch_>),
    frame::area({167, 48, 17, 34}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_panel_lights, switch_>));

// Looks up the five button variables on each update; nothing else changes here, since every click
// only sends an event and a cue.
void update() { frame::lookup_all(pitot_heat, nav_lights, logo_lights, wing_lights, recognition_lights); }

}  // namespace

// The gauge: its name, the element chain in draw order, and the eleven mouse areas.
GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
// Only update is set; every other service keeps its default.
const frame::Services frame::module_services{.update = update};
