// Transponder: the four-digit code window, shown while the head's own switch is
// on, and the two double knobs whose halves step the simulator's code digits up
// (upper row) and down (lower row), whether the switch is on or off. The switch
// changes nothing in the simulator.
#include "transponder.h"

#include "frame.h"

namespace {

using namespace transponder;

SINT32 transponder_on;  // 0 off, 1 on

// The code passes through a number, so leading zeros do not show.
FLOAT64 code_readout(ELEMENT_STRING* e) {
    const FLOAT32 code = frame::bcd_code(frame::bcd(e->source[0]));
    frame::print(e, "%.0f", static_cast<FLOAT64>(code));
    frame::light(e);
    frame::show_if(e, transponder_on == 1);
    return 13.0;
}

FLOAT64 switch_image(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(transponder_on); }

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND);  // 104 x 65 panel
ELEMENT_STRING code = frame::string({35, 12}, {71, 18}, {"Quartz", 200, 0xFFFFFF, 0xFFFF80}, code_readout, {tok::transponder_code});
ELEMENT_STRING label = frame::string({34, -2}, {72, 12}, frame::LABEL, frame::print_label<"TRANSP%200.0f">);
ELEMENT_ICON on_off = frame::icon(SWITCH, SWITCH_AT, 0, 2, switch_image);
namespace el = transponder::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::CODE>(code), frame::at<el::LABEL>(label),
                   frame::at<el::ON_OFF>(on_off)};

constexpr UINT32 REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
using frame::send_with_cue;
using frame::sound::click;

// Mouse areas. Only the leftmost lower area shows the down arrow.
auto mouse_areas = frame::areas(
    frame::area({5, 31, 17, 16}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_3_up, click>),
    frame::area({24, 32, 16, 17}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_2_up, click>),
    frame::area({62, 31, 21, 16}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_1_up, click>),
    frame::area({85, 31, 16, 18}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_0_up, click>),
    frame::area({14, 1, 13, 14}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::toggle_with_cue<transponder_on, frame::sound::switch_>),
    frame::area({5, 48, 16, 15}, CURSOR_DOWNARROW, REPEAT, send_with_cue<evt::transponder_digit_3_down, click>),
    frame::area({24, 50, 17, 14}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_2_down, click>),
    frame::area({62, 49, 21, 15}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_1_down, click>),
    frame::area({85, 50, 18, 15}, CURSOR_UPARROW, REPEAT, send_with_cue<evt::transponder_digit_0_down, click>));

void initial_state() { transponder_on = 0; }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.initial_state = initial_state};
