// Flap lever: seven detent labels; a click on one commands the simulator's
// flap handle straight to that detent. The handle image is chosen on every
// draw from the simulator's flap handle position: each detent's image is shown
// only inside its own band, and the bands leave gaps where no handle is drawn.
// No sound; the gauge keeps no lever state.
#include "flaps.h"

#include "frame.h"

namespace {

using namespace flaps;

MODULE_VAR flap_handle = frame::var(tok::flap_handle);

constexpr FLOAT64 NONE = frame::Band::INFINITE_BOUND;

template <frame::Band B>
FLOAT64 handle(ELEMENT_ICON* e) {
    return frame::shown_in_band(e, B, flap_handle.value);
}

constexpr ELEMENT_STRING detent_label(const Detent& d, STRING_CALLBACK callback) {
    return frame::string({LABEL_X, d.label_y}, LABEL_BOX, frame::LABEL, callback);
}
constexpr ELEMENT_ICON handle_image(const Detent& d, ICON_CALLBACK callback) {
    return frame::indicator(d.image, d.position, callback);
}
using frame::print_label;

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 43 x 299, black
ELEMENT_STRING label_0 = detent_label(DETENTS[0], print_label<"0%100.0f">);
ELEMENT_STRING label_5 = detent_label(DETENTS[1], print_label<"5%100.0f">);
ELEMENT_STRING label_10 = detent_label(DETENTS[2], print_label<"10%100.0f">);
ELEMENT_STRING label_15 = detent_label(DETENTS[3], print_label<"15%100.0f">);
ELEMENT_STRING label_20 = detent_label(DETENTS[4], print_label<"20%100.0f">);
ELEMENT_STRING label_25 = detent_label(DETENTS[5], print_label<"25%100.0f">);
ELEMENT_STRING label_30 = detent_label(DETENTS[6], print_label<"30%100.0f">);
ELEMENT_ICON handle_0 = handle_image(DETENTS[0], handle<frame::Band{-NONE, 1815}>);
ELEMENT_ICON handle_5 = handle_image(DETENTS[1], handle<frame::Band{1816, 4095}>);
ELEMENT_ICON handle_10 = handle_image(DETENTS[2], handle<frame::Band{4096, 6826}>);
ELEMENT_ICON handle_15 = handle_image(DETENTS[3], handle<frame::Band{6827, 9557}>);
ELEMENT_ICON handle_20 = handle_image(DETENTS[4], handle<frame::Band{9558, 12287}>);
ELEMENT_ICON handle_25 = handle_image(DETENTS[5], handle<frame::Band{12288, 15018}>);
ELEMENT_ICON handle_30 = handle_image(DETENTS[6], handle<frame::Band{15019, NONE}>);
namespace el = flaps::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LABEL_0>(label_0),
                   frame::at<el::LABEL_5>(label_5), frame::at<el::LABEL_10>(label_10),
                   frame::at<el::LABEL_15>(label_15), frame::at<el::LABEL_20>(label_20),
                   frame::at<el::LABEL_25>(label_25), frame::at<el::LABEL_30>(label_30),
                   frame::at<el::HANDLE_0>(handle_0), frame::at<el::HANDLE_5>(handle_5),
                   frame::at<el::HANDLE_10>(handle_10), frame::at<el::HANDLE_15>(handle_15),
                   frame::at<el::HANDLE_20>(handle_20), frame::at<el::HANDLE_25>(handle_25),
                   frame::at<el::HANDLE_30>(handle_30)};

// Mouse areas, each over its detent label: one event with the detent's position.
template <int D>
constexpr MOUSERECT detent(PIXBOX box) {
    return frame::area(box, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::send_only<evt::set_flap_handle, DETENTS[D].command>);
}
auto mouse_areas = frame::areas(detent<0>({21, 51, 20, 16}), detent<1>({21, 78, 23, 22}), detent<2>({22, 112, 20, 21}),
                                detent<3>({21, 138, 22, 28}), detent<4>({21, 174, 21, 25}),
                                detent<5>({20, 207, 25, 30}), detent<6>({20, 244, 22, 25}));

void update() { frame::lookup(flap_handle); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
