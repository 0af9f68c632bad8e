// Battery switch: the "BAT" push-button of the overhead panel. Its amber bar is
// lit while the simulator's battery master reads exactly 1.0; a click sends the
// battery toggle and plays the switch cue. The gauge keeps no switch state.
#include "frame.h"

namespace {

MODULE_VAR battery_master = frame::var(tok::battery_master);

constexpr char BAT_LABEL[] = "BAT%100.0f";
constexpr frame::TextStyle LABEL_STYLE{"Arial", 500, 0xFFFFFF, 0xFFFF80};

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);                        // 23 x 35, black
ELEMENT_ICON bar = frame::indicator(0x1100, {3, 28}, frame::show_while_on<battery_master>);                 // 18 x 7 amber bar
ELEMENT_STRING label = frame::string({6, 0}, {19, 12}, LABEL_STYLE, frame::print_label<BAT_LABEL>);
frame::Chain chain{background, bar, label};

// Mouse areas: the button below the label row.
auto mouse_areas = frame::areas(
    frame::area({0, 9, 22, 25}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::send_with_cue<evt::toggle_battery, frame::sound::switch_>));

void update() { frame::lookup(battery_master); }
void initial_state() { frame::send(evt::toggle_battery); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
