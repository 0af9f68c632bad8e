// Fuel control switches: the two engine fuel control levers of the pedestal,
// each drawn from its simulator flag (up for run, down for cut off). A click on
// a lever sends its flip event and plays the switch cue; the gauge keeps no
// switch state. The first draw sends the panel's start-up fuel event once.
#include "fuel_cutoff.h"

#include "frame.h"

namespace {

using namespace fuel_cutoff;

// Element chain, in draw order. A lever shows its own flag: image 0 down, image 1 up.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 75 x 50, black
ELEMENT_ICON left_lever = frame::icon(LEVER, LEFT_LEVER, tok::left_fuel_control, 2, frame::pass_own);
ELEMENT_ICON right_lever = frame::icon(LEVER, RIGHT_LEVER, tok::right_fuel_control, 2, frame::pass_own);
ELEMENT_STRING heading = frame::string({5, 2}, {72, 12}, frame::NARROW_LABEL, frame::print_label<"L  FUEL CONTROL  R%100.0f">);
ELEMENT_STRING run_label = frame::string({30, 16}, {47, 10}, frame::NARROW_LABEL, frame::print_label<"RUN%100.0f">);
ELEMENT_STRING cut_off_label = frame::string({25, 38}, {52, 10}, frame::NARROW_LABEL, frame::print_label<"CUT OFF%100.0f">);
namespace el = fuel_cutoff::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LEFT_LEVER>(left_lever),
                   frame::at<el::RIGHT_LEVER>(right_lever), frame::at<el::HEADING>(heading),
                   frame::at<el::RUN_LABEL>(run_label), frame::at<el::CUT_OFF_LABEL>(cut_off_label)};

using frame::send_with_cue;
using frame::sound::switch_;

auto mouse_areas = frame::areas(
    frame::area({2, 14, 22, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::flip_left_fuel_control, switch_>),
    frame::area({53, 13, 19, 38}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::flip_right_fuel_control, switch_>));

void initial_state() { frame::send(evt::fuel_controls_at_start); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.initial_state = initial_state};
