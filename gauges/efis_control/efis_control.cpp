// Display control panel: the BARO and CRS knobs with repeating arrows on each
// side, the VOR/ADF lever (this gauge's own state, published as "adfvor") and
// the NAV/GPS lever, which shows and toggles a simulator flag.
#include "efis_control.h"

#include "frame.h"

namespace {

using namespace efis_control;
using namespace named::adfvor;

// Written by initial_state and by the VOR/ADF mouse area's toggle, then published under NAME by
// install.
SINT32 vor_adf_switch;  // published as "adfvor": 0 VOR (lever up), 1 ADF (lever down)

// The returned value picks the lever's image: 0 draws LEVER (thrown up, VOR), 1 draws LEVER + 1
// (thrown down, ADF).
FLOAT64 vor_adf_lever(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(vor_adf_switch); }

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 158 x 106 panel
// The cap turns about KNOB_PIVOT with the barometer token, its angle set by the three points of
// baro_calibration.
ELEMENT_NEEDLE baro_knob = frame::needle(KNOB_CAP, BARO_KNOB, KNOB_PIVOT, tok::barometer, baro_calibration, frame::pass_own);
ELEMENT_STRING baro_label = frame::string({15, 3}, {145, 14}, frame::LABEL, frame::print_label<"BARO%200.0f">);
ELEMENT_STRING vor_label = frame::string({16, 54}, {144, 12}, frame::LABEL, frame::print_label<"VOR%200.0f">);
ELEMENT_STRING adf_label = frame::string({16, 72}, {144, 12}, frame::LABEL, frame::print_label<"ADF%200.0f">);
// Token 0: this lever reads no simulator value, so vor_adf_lever supplies its image from the
// gauge's own switch.
ELEMENT_ICON vor_adf = frame::icon(LEVER, VOR_ADF_LEVER, 0, 2, vor_adf_lever);
ELEMENT_NEEDLE crs_knob = frame::needle(KNOB_CAP, CRS_KNOB, KNOB_PIVOT, tok::selected_course, crs_calibration, frame::pass_own);
ELEMENT_STRING crs_label = frame::string({127, 3}, {33, 14}, frame::LABEL, frame::print_label<"CRS%200.0f">);
ELEMENT_STRING nav_label = frame::string({134, 51}, {26, 12}, frame::LABEL, frame::print_label<"NAV%200.0f">);
ELEMENT_STRING gps_label = frame::string({134, 71}, {26, 12}, frame::LABEL, frame::print_label<"GPS%200.0f">);
// Unlike the VOR/ADF lever, this one takes its image straight from the nav_source token.
ELEMENT_ICON nav_gps = frame::icon(LEVER, NAV_GPS_LEVER, tok::nav_source, 2, frame::pass_own);
namespace el = efis_control::element;
// Each element must sit at its element number, so this order has to match the Element enum in
// efis_control.h.
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::BARO_KNOB>(baro_knob),
                   frame::at<el::BARO_LABEL>(baro_label), frame::at<el::VOR_LABEL>(vor_label),
                   frame::at<el::ADF_LABEL>(adf_label), frame::at<el::VOR_ADF>(vor_adf),
                   frame::at<el::CRS_KNOB>(crs_knob), frame::at<el::CRS_LABEL>(crs_label),
                   frame::at<el::NAV_LABEL>(nav_label), frame::at<el::GPS_LABEL>(gps_label),
                   frame::at<el::NAV_GPS>(nav_gps)};

// The action fires on the click and again while the button stays held, so the knob keeps stepping.
constexpr UINT32 REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
using frame::send_with_cue;
using frame::sound::click;
using frame::sound::switch_;

// A decrease area lies left of each knob and an increase area right of it; the VOR/ADF area flips
// the local switch, while the NAV/GPS area only sends an event.
auto mouse_areas = frame::areas(
    frame::area({1, 9, 18, 33}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::barometer_decrease, click>),
    frame::area({29, 16, 14, 26}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::barometer_increase, click>),
    frame::area({16, 51, 14, 24}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::toggle_with_cue<vor_adf_switch, switch_>),
    frame::area({117, 16, 13, 25}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::course_decrease, click>),
    frame::area({133, 16, 16, 27}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::course_increase, click>),
    frame::area({135, 49, 13, 23}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_nav_source, switch_>));

// Publishes the switch under NAME; kill withdraws that name again.
void install() { frame::publish(vor_adf_switch, NAME); }
void initial_state() { vor_adf_switch = VOR; }
void kill() { frame::withdraw(NAME); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.install = install, .initial_state = initial_state, .kill = kill};
