// Landing gear lever: the handle slides down its slot as the simulator's gear
// handle position grows; a click on the upper part sends gear up, on the lower
// part gear down. No sound; the gauge keeps no state.
#include "gear_lever.h"

#include "frame.h"

namespace {

using namespace gear_lever;

constexpr FLOAT64 PIXELS_PER_UNIT = TRAVEL / 16384.0;  // a gear handle position of 16384: TRAVEL pixels down

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 29 x 130, black with the slot
ELEMENT_STRING gear_label = frame::string({1, 1}, {30, 14}, frame::LABEL, frame::print_label<"GEAR%200.0f">);
ELEMENT_STRING up_label = frame::string({7, 20}, {24, 14}, frame::LABEL, frame::print_label<"UP%200.0f">);
ELEMENT_STRING dn_label = frame::string({7, 96}, {24, 14}, frame::LABEL, frame::print_label<"DN%200.0f">);
ELEMENT_SLIDER handle = frame::slider(HANDLE_BITMAP, HANDLE_UP, {0, 0.0}, frame::light_own_x,
                                      {tok::gear_handle, PIXELS_PER_UNIT}, frame::light_own_y);
namespace el = gear_lever::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::GEAR_LABEL>(gear_label),
                   frame::at<el::UP_LABEL>(up_label), frame::at<el::DN_LABEL>(dn_label), frame::at<el::HANDLE>(handle)};

auto mouse_areas =
    frame::areas(frame::area({2, 2, 20, 37}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, frame::send_only<evt::gear_up>),
                 frame::area({1, 50, 23, 34}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, frame::send_only<evt::gear_down>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
