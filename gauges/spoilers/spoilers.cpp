// Speed brake lever: five handle attitudes chosen on every draw from the
// simulator's speed brake handle position, five areas along the slot that
// command the handle to a position, and the arming button whose light shows
// ON while the simulator reports the speed brakes armed. The gauge keeps no
// state of its own.
#include "spoilers.h"

#include "frame.h"

namespace {

using namespace spoilers;

MODULE_VAR speed_brake_handle = frame::var(tok::speed_brake_handle);
MODULE_VAR speed_brake_armed = frame::var(tok::speed_brake_armed);

constexpr FLOAT64 NONE = frame::Band::INFINITE_BOUND;

template <frame::Band B>
FLOAT64 handle(ELEMENT_ICON* e) {
    return frame::shown_in_band(e, B, speed_brake_handle.value);
}

// Image 1 (ON) while armed, image 0 (OFF) otherwise, also for a value that is not a number.
FLOAT64 arming_light(ELEMENT_ICON* /*e*/) { return speed_brake_armed.value > 0 ? 1.0 : 0.0; }

constexpr ELEMENT_ICON handle_image(const Attitude& a, ICON_CALLBACK callback) {
    return frame::indicator(a.image, a.position, callback);
}

// Element chain, in draw order. From forward to back the bands are
// forward, second, upright, fourth, back.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 63 x 268, slot and button face
ELEMENT_ICON arming = frame::icon(ARMING_LIGHT, ARMING_POSITION, 0, 2, arming_light);
ELEMENT_ICON forward = handle_image(FORWARD, handle<frame::Band{-NONE, 2048}>);
ELEMENT_ICON back = handle_image(BACK, handle<frame::Band{14335, NONE}>);
ELEMENT_ICON second = handle_image(SECOND, handle<frame::Band{2047, 6112}>);
ELEMENT_ICON fourth = handle_image(FOURTH, handle<frame::Band{10207, 14335}>);
ELEMENT_ICON upright = handle_image(UPRIGHT, handle<frame::Band{6111, 10208}>);
ELEMENT_STRING spoiler_label = frame::string({8, 113}, {57, 12}, frame::NARROW_LABEL, frame::print_label<"SPOILER%150.0f">);
ELEMENT_STRING arm_label = frame::string({14, 164}, {51, 12}, frame::NARROW_LABEL, frame::print_label<"ARM%150.0f">);
namespace el = spoilers::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::ARMING>(arming),
                   frame::at<el::FORWARD>(forward), frame::at<el::BACK>(back), frame::at<el::SECOND>(second),
                   frame::at<el::FOURTH>(fourth), frame::at<el::UPRIGHT>(upright),
                   frame::at<el::SPOILER_LABEL>(spoiler_label), frame::at<el::ARM_LABEL>(arm_label)};

// Mouse areas: the lever positions along the right of the slot, then the button.
template <UINT32 Position>
constexpr MOUSERECT lever(PIXBOX box) {
    return frame::area(box, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::send_only<evt::set_speed_brake_handle, Position>);
}
auto mouse_areas =
    frame::areas(lever<0x0>({37, 69, 27, 22}), lever<0x1000>({39, 94, 24, 21}), lever<0x2000>({35, 125, 28, 29}),
                 lever<0x3000>({39, 158, 27, 25}), lever<0x3fff>({40, 193, 25, 33}),
                 frame::area({10, 129, 22, 28}, CURSOR_HAND, MOUSE_LEFTSINGLE,
                             frame::send_with_cue<evt::toggle_speed_brake_arm, frame::sound::click>));

void update() { frame::lookup_all(speed_brake_handle, speed_brake_armed); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
