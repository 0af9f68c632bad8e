// Stabiliser trim indicator: a lit face with two thin green tapes, A on the
// left and E on the right, each sliding behind its window as its trim value
// moves between its two bounds. Display only: no areas, no events, no state.
#include "trims.h"

#include "frame.h"

namespace {

using namespace trims;

constexpr UINT32 LEFT_TRIM = 0x311;   // full travel between 0.17 and -0.17
constexpr UINT32 RIGHT_TRIM = 0x30f;  // full travel between 0.42 and -0.42

using frame::lit_x;
using frame::lit_y;

// Element chain, in draw order. The host places each tape by its value's place
// between the y bounds in their stored order, first to second.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 28 x 81, black
ELEMENT_ICON face = frame::indicator(FACE, {0, 0}, frame::face);
ELEMENT_MOVING_IMAGE left_tape = frame::moving(LEFT_TAPE, LEFT_WINDOW, {0, 0, 0}, lit_x<ELEMENT_MOVING_IMAGE>,
                                               {LEFT_TRIM, 0.17, -0.17}, lit_y<ELEMENT_MOVING_IMAGE>);
ELEMENT_MOVING_IMAGE right_tape = frame::moving(RIGHT_TAPE, RIGHT_WINDOW, {0, 0, 0}, lit_x<ELEMENT_MOVING_IMAGE>,
                                                {RIGHT_TRIM, 0.42, -0.42}, lit_y<ELEMENT_MOVING_IMAGE>);
frame::Chain chain{background, face, left_tape, right_tape};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
