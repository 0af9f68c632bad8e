// Battery switch: the "BAT" push-button of the overhead panel. Its amber bar is
// lit while the simulator's battery master reads exactly 1.0; a click sends the
// battery toggle and plays the switch cue. The gauge keeps no switch state.
#include "battery_switch.h"

#include "frame.h"

namespace {

MODULE_VAR battery_master = frame::var(tok::battery_master);

// Element chain, in draw order.
using namespace battery_switch;
ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND_BITMAP);
ELEMENT_ICON bar = frame::indicator(BAR_BITMAP, BAR_POSITION, frame::show_while_on<battery_master>);
ELEMENT_STRING label = frame::string({6, 0}, {19, 12}, frame::LABEL, frame::print_label<"BAT%100.0f">);
namespace el = battery_switch::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::BAR>(bar), frame::at<el::LABEL>(label)};

// Mouse areas: the button below the label row.
auto mouse_areas = frame::areas(
    frame::area({0, 9, 22, 25}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::send_with_cue<evt::toggle_battery, frame::sound::switch_>));

void update() { frame::lookup(battery_master); }
void initial_state() { frame::send(evt::toggle_battery); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
