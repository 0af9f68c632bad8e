// Passenger signs panel: the no-smoking and fasten-belts knobs. Each knob's
// position is this gauge's own state, published as "nosmoking" and
// "fastenbelts"; a click turns a knob to its other position and plays the
// signs cue. The gauge sends no events and reads no simulator variables.
#include "pass_signs.h"

#include "frame.h"

namespace {

using namespace pass_signs;

SINT32 no_smoking_switch;    // published as "nosmoking": 0 off, 1 on
SINT32 fasten_belts_switch;  // published as "fastenbelts": 0 off, 1 on

// The knobs show the published integers themselves; they leave their flags alone.
FLOAT64 no_smoking_knob(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(no_smoking_switch); }
FLOAT64 fasten_belts_knob(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(fasten_belts_switch); }

using frame::print_label;

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 118 x 46, black
ELEMENT_ICON no_smoking = frame::icon(KNOB, NO_SMOKING_KNOB, 0, 2, no_smoking_knob);
ELEMENT_ICON fasten_belts = frame::icon(KNOB, FASTEN_BELTS_KNOB, 0, 2, fasten_belts_knob);
ELEMENT_STRING title = frame::string({40, 0}, {80, 12}, frame::NARROW_LABEL, print_label<"PASS SIGNS%200.0f">);
ELEMENT_STRING fasten_belts_label = frame::string({80, 9}, {40, 12}, frame::NARROW_LABEL, print_label<"F. BELTS%200.0f">);
ELEMENT_STRING no_smoking_label = frame::string({19, 9}, {101, 12}, frame::NARROW_LABEL, print_label<"N. SMOKE%200.0f">);
ELEMENT_STRING fasten_belts_on = frame::string({108, 21}, {12, 10}, frame::NARROW_LABEL, print_label<"ON%200.0f">);
ELEMENT_STRING fasten_belts_off = frame::string({67, 21}, {53, 10}, frame::NARROW_LABEL, print_label<"OFF%200.0f">);
ELEMENT_STRING no_smoking_on = frame::string({50, 21}, {70, 10}, frame::NARROW_LABEL, print_label<"ON%200.0f">);
ELEMENT_STRING no_smoking_off = frame::string({6, 21}, {114, 10}, frame::NARROW_LABEL, print_label<"OFF%200.0f">);
namespace el = pass_signs::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::NO_SMOKING>(no_smoking),
                   frame::at<el::FASTEN_BELTS>(fasten_belts), frame::at<el::TITLE>(title),
                   frame::at<el::FASTEN_BELTS_LABEL>(fasten_belts_label),
                   frame::at<el::NO_SMOKING_LABEL>(no_smoking_label), frame::at<el::FASTEN_BELTS_ON>(fasten_belts_on),
                   frame::at<el::FASTEN_BELTS_OFF>(fasten_belts_off), frame::at<el::NO_SMOKING_ON>(no_smoking_on),
                   frame::at<el::NO_SMOKING_OFF>(no_smoking_off)};

using frame::toggle_with_cue;
using frame::sound::signs;

auto mouse_areas = frame::areas(
    frame::area({18, 15, 29, 30}, CURSOR_HAND, MOUSE_LEFTSINGLE, toggle_with_cue<no_smoking_switch, signs>),
    frame::area({77, 14, 31, 29}, CURSOR_HAND, MOUSE_LEFTSINGLE, toggle_with_cue<fasten_belts_switch, signs>));

void install() {
    frame::publish(no_smoking_switch, named::nosmoking::NAME);
    frame::publish(fasten_belts_switch, named::fastenbelts::NAME);
}
void initial_state() {
    no_smoking_switch = named::nosmoking::OFF;
    fasten_belts_switch = named::fastenbelts::OFF;
}
void kill() {
    frame::withdraw(named::nosmoking::NAME);
    frame::withdraw(named::fastenbelts::NAME);
}

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.install = install, .initial_state = initial_state, .kill = kill};
