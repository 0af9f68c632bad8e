// Anti-ice panel: the left and right push buttons. Each amber bar is lit while
// the simulator's anti-ice of its side reads exactly 1.0; a click sends that
// side's toggle and plays the click cue. The gauge keeps no switch state.
#include "anti_ice.h"

#include "frame.h"

namespace {

using namespace anti_ice;

// Module variables, looked up in this order.
MODULE_VAR left_anti_ice = frame::var(tok::left_anti_ice);
MODULE_VAR right_anti_ice = frame::var(tok::right_anti_ice);

constexpr char SIDES_LABEL[] = "L                  R%200.2f";  // both button letters in one label
constexpr frame::TextStyle SIDES_STYLE = frame::arial_narrow(frame::text::WHITE, frame::text::YELLOW);

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 58 x 48 panel with two framed buttons
ELEMENT_ICON left = frame::indicator(BAR, LEFT_BAR, frame::show_while_on<left_anti_ice>);
ELEMENT_ICON right = frame::indicator(BAR, RIGHT_BAR, frame::show_while_on<right_anti_ice>);
ELEMENT_STRING title = frame::string({12, 0}, {48, 12}, frame::NARROW_LABEL, frame::print_label<"ANTI-ICE%200.0f">);
ELEMENT_STRING sides = frame::string({10, 8}, {50, 12}, SIDES_STYLE, frame::print_label<SIDES_LABEL>);
namespace el = anti_ice::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LEFT>(left), frame::at<el::RIGHT>(right),
                   frame::at<el::TITLE>(title), frame::at<el::SIDES>(sides)};

using frame::send_with_cue;
using frame::sound::click;

auto mouse_areas = frame::areas(
    frame::area(LEFT_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_left_anti_ice, click>),
    frame::area(RIGHT_BUTTON, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_right_anti_ice, click>));

void update() { frame::lookup_all(left_anti_ice, right_anti_ice); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
