// Stabiliser trim indicator: a lit face with two thin green tapes, A on the
// left and E on the right, each sliding behind its window as its trim value
// moves between its two bounds. Display only: no areas, no events, no state.
#include "trims.h"

#include "frame.h"

namespace {

using namespace trims;

using frame::light_own_x;
using frame::light_own_y;

// Element chain, in draw order. The host places each tape by its value's place
// between the y bounds in their stored order, first to second.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 28 x 81, black
ELEMENT_ICON face = frame::indicator(FACE, {0, 0}, frame::light_own);
ELEMENT_MOVING_IMAGE left_tape = frame::moving(LEFT_TAPE, LEFT_WINDOW, {0, 0, 0}, light_own_x,
                                               {tok::trim_a, 0.17, -0.17}, light_own_y);
ELEMENT_MOVING_IMAGE right_tape = frame::moving(RIGHT_TAPE, RIGHT_WINDOW, {0, 0, 0}, light_own_x,
                                                {tok::trim_e, 0.42, -0.42}, light_own_y);
namespace el = trims::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::FACE>(face),
                   frame::at<el::LEFT_TAPE>(left_tape), frame::at<el::RIGHT_TAPE>(right_tape)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
