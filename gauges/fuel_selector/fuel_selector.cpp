// Fuel selector: the "L", "C", "R" and "XFEED" push-buttons of the fuel tank
// selection. The selection is this gauge's own state: a click selects its
// button, sends the matching selection event and plays the click cue; the lit
// amber bar shows the gauge's selection, never a simulator value.
#include "fuel_selector.h"

#include "frame.h"

namespace {

using namespace fuel_selector;

SINT32 fuel_selection;  // LEFT, CENTRE, RIGHT or CROSSFEED

// The amber bar of one button: lit, shown while that button is selected.
template <SINT32 Selection>
FLOAT64 selection_bar(ELEMENT_ICON* e) {
    return frame::show_lit_if(e, fuel_selection == Selection);
}

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 105 x 69, black
ELEMENT_ICON left_bar = frame::indicator(BAR, BAR_AT[LEFT], selection_bar<LEFT>);
ELEMENT_ICON centre_bar = frame::indicator(BAR, BAR_AT[CENTRE], selection_bar<CENTRE>);
ELEMENT_ICON right_bar = frame::indicator(BAR, BAR_AT[RIGHT], selection_bar<RIGHT>);
ELEMENT_ICON crossfeed_bar = frame::indicator(BAR, BAR_AT[CROSSFEED], selection_bar<CROSSFEED>);
ELEMENT_STRING fuel_label = frame::string({44, 0}, {63, 12}, frame::NARROW_LABEL, frame::print_label<"FUEL%200.0f">);
ELEMENT_STRING xfeed_label = frame::string({41, 56}, {66, 12}, frame::NARROW_LABEL, frame::print_label<"XFEED%200.0f">);
ELEMENT_STRING r_label = frame::string({88, 25}, {19, 10}, frame::NARROW_LABEL, frame::print_label<"R%200.0f">);
ELEMENT_STRING c_label = frame::string({50, 25}, {57, 10}, frame::NARROW_LABEL, frame::print_label<"C%200.0f">);
ELEMENT_STRING l_label = frame::string({13, 25}, {94, 10}, frame::NARROW_LABEL, frame::print_label<"L%200.0f">);
namespace el = fuel_selector::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LEFT_BAR>(left_bar),
                   frame::at<el::CENTRE_BAR>(centre_bar), frame::at<el::RIGHT_BAR>(right_bar),
                   frame::at<el::CROSSFEED_BAR>(crossfeed_bar), frame::at<el::FUEL_LABEL>(fuel_label),
                   frame::at<el::XFEED_LABEL>(xfeed_label), frame::at<el::R_LABEL>(r_label),
                   frame::at<el::C_LABEL>(c_label), frame::at<el::L_LABEL>(l_label)};

// A click on a button: it becomes the selection, its event goes out (also when
// it was already selected) and the click cue plays.
template <SINT32 Selection, UINT32 Event>
SINT32 select(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    fuel_selection = Selection;
    frame::send(Event);
    frame::cue(frame::sound::click);
    return 0;
}

auto mouse_areas = frame::areas(
    frame::area({3, 12, 22, 23}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<LEFT, evt::select_left_tank>),
    frame::area({43, 13, 21, 23}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<CENTRE, evt::select_centre_tank>),
    frame::area({81, 12, 21, 21}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<RIGHT, evt::select_right_tank>),
    frame::area({40, 41, 27, 15}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<CROSSFEED, evt::select_crossfeed>));

void initial_state() { fuel_selection = LEFT; }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.initial_state = initial_state};
