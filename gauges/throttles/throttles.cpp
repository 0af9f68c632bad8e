// Throttle quadrant: the two thrust levers, each drawn as one of eleven images
// chosen by the simulator's lever position and reverse value. Clicks above the
// levers push them one step forward and clicks below pull them one step back
// (left third: left lever, right third: right lever, middle third: both);
// dragging repeats the step on every call. The gauge keeps no lever position
// and plays no sound.
#include "throttles.h"

#include "frame.h"

namespace {

using namespace throttles;

MODULE_VAR right_reverse = frame::var(tok::right_reverse);    // above 0.26: reverse lever pulled
MODULE_VAR right_position = frame::var(tok::right_throttle);  // 0 to 16384; image bands are tenths
MODULE_VAR left_reverse = frame::var(tok::left_reverse);
MODULE_VAR left_position = frame::var(tok::left_throttle);

constexpr UINT32 LEFT_FORWARD = evt::left_throttle_forward;
constexpr UINT32 RIGHT_FORWARD = evt::right_throttle_forward;
constexpr UINT32 LEFT_BACK = evt::left_throttle_back;
constexpr UINT32 RIGHT_BACK = evt::right_throttle_back;

// Each image is shown while its condition holds, and hidden otherwise; every
// comparison is strict, and one with a value that is not a number fails. The
// source value (token 0) always chooses the base image.
template <MODULE_VAR& Reverse>
FLOAT64 reverse_pulled(ELEMENT_ICON* e) {
    return frame::show_unlit_if(e, Reverse.value > 0.26);
}

template <MODULE_VAR& Position, MODULE_VAR& Reverse>
FLOAT64 idle_stowed(ELEMENT_ICON* e) {
    return frame::show_unlit_if(e, Position.value < 1638 && Reverse.value < 0.27);
}

template <MODULE_VAR& Position, SINT32 Above, SINT32 Below>
FLOAT64 forward_step(ELEMENT_ICON* e) {
    return frame::show_unlit_if(e, Position.value > Above && Position.value < Below);
}

template <MODULE_VAR& Position>
FLOAT64 full_forward(ELEMENT_ICON* e) {
    return frame::show_unlit_if(e, Position.value > 14745);
}

// One lever image as an indicator icon at its place on the gauge.
constexpr ELEMENT_ICON right(int image, ICON_CALLBACK callback) {
    return frame::indicator(IMAGES[image].right, {RIGHT_X, IMAGES[image].y}, callback);
}
constexpr ELEMENT_ICON left(int image, ICON_CALLBACK callback) {
    return frame::indicator(IMAGES[image].left, {LEFT_X, IMAGES[image].y}, callback);
}

// Element chain, in draw order: the right lever's images, then the left's.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 117 x 175, black
ELEMENT_ICON right_0 = right(0, reverse_pulled<right_reverse>);
ELEMENT_ICON right_1 = right(1, idle_stowed<right_position, right_reverse>);
ELEMENT_ICON right_2 = right(2, forward_step<right_position, 1637, 3277>);
ELEMENT_ICON right_3 = right(3, forward_step<right_position, 3276, 4915>);
ELEMENT_ICON right_4 = right(4, forward_step<right_position, 4914, 6554>);
ELEMENT_ICON right_5 = right(5, forward_step<right_position, 6553, 8192>);
ELEMENT_ICON right_6 = right(6, forward_step<right_position, 8191, 9830>);
ELEMENT_ICON right_7 = right(7, forward_step<right_position, 9829, 11469>);
ELEMENT_ICON right_8 = right(8, forward_step<right_position, 11468, 13107>);
ELEMENT_ICON right_9 = right(9, forward_step<right_position, 13106, 14746>);
ELEMENT_ICON right_10 = right(10, full_forward<right_position>);
ELEMENT_ICON left_0 = left(0, reverse_pulled<left_reverse>);
ELEMENT_ICON left_1 = left(1, idle_stowed<left_position, left_reverse>);
ELEMENT_ICON left_2 = left(2, forward_step<left_position, 1637, 3277>);
ELEMENT_ICON left_3 = left(3, forward_step<left_position, 3276, 4915>);
ELEMENT_ICON left_4 = left(4, forward_step<left_position, 4914, 6554>);
ELEMENT_ICON left_5 = left(5, forward_step<left_position, 6553, 8192>);
ELEMENT_ICON left_6 = left(6, forward_step<left_position, 8191, 9830>);
ELEMENT_ICON left_7 = left(7, forward_step<left_position, 9829, 11469>);
ELEMENT_ICON left_8 = left(8, forward_step<left_position, 11468, 13107>);
ELEMENT_ICON left_9 = left(9, forward_step<left_position, 13106, 14746>);
ELEMENT_ICON left_10 = left(10, full_forward<left_position>);
namespace el = throttles::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::RIGHT_0>(right_0),
                   frame::at<el::RIGHT_1>(right_1), frame::at<el::RIGHT_2>(right_2), frame::at<el::RIGHT_3>(right_3),
                   frame::at<el::RIGHT_4>(right_4), frame::at<el::RIGHT_5>(right_5), frame::at<el::RIGHT_6>(right_6),
                   frame::at<el::RIGHT_7>(right_7), frame::at<el::RIGHT_8>(right_8), frame::at<el::RIGHT_9>(right_9),
                   frame::at<el::RIGHT_10>(right_10), frame::at<el::LEFT_0>(left_0), frame::at<el::LEFT_1>(left_1),
                   frame::at<el::LEFT_2>(left_2), frame::at<el::LEFT_3>(left_3), frame::at<el::LEFT_4>(left_4),
                   frame::at<el::LEFT_5>(left_5), frame::at<el::LEFT_6>(left_6), frame::at<el::LEFT_7>(left_7),
                   frame::at<el::LEFT_8>(left_8), frame::at<el::LEFT_9>(left_9), frame::at<el::LEFT_10>(left_10)};

// A lever area: sends its step events in order; no cue.
template <UINT32... Events>
SINT32 step(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    (frame::send(Events), ...);
    return 0;
}

constexpr UINT32 DRAG = MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG;

auto mouse_areas = frame::areas(
    frame::area({0, 1, 37, 56}, CURSOR_UPARROW, DRAG, step<LEFT_FORWARD>),
    frame::area({42, 0, 42, 57}, CURSOR_UPARROW, DRAG, step<LEFT_FORWARD, RIGHT_FORWARD>),
    frame::area({86, 0, 32, 58}, CURSOR_UPARROW, DRAG, step<RIGHT_FORWARD>),
    frame::area({0, 114, 39, 60}, CURSOR_DOWNARROW, DRAG, step<LEFT_BACK>),
    frame::area({43, 113, 41, 60}, CURSOR_DOWNARROW, DRAG, step<LEFT_BACK, RIGHT_BACK>),
    frame::area({88, 112, 29, 64}, CURSOR_DOWNARROW, DRAG, step<RIGHT_BACK>));

void update() { frame::lookup_all(right_reverse, right_position, left_reverse, left_position); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
