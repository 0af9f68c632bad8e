// Parking brake: one handle drawn released or set from the simulator's parking
// brake on every draw; a click on the handle sends the parking brake event.
// No sound; the gauge keeps no state of its own.
#include "park_brake.h"

#include "frame.h"

namespace {

using namespace park_brake;

MODULE_VAR parking_brake = frame::var(tok::parking_brake);  // 0 released, any other value set

// Image 0 released only at exactly 0; anything else, also not a number, is set.
FLOAT64 handle(ELEMENT_ICON* /*e*/) { return parking_brake.value == 0.0 ? 0.0 : 1.0; }

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 39 x 60, black
ELEMENT_ICON handle_icon = frame::icon(HANDLE_BITMAP, {0, 0}, 0, 2, handle);
namespace el = park_brake::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::HANDLE_ICON>(handle_icon)};

auto mouse_areas =
    frame::areas(frame::area(HANDLE_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::send_only<evt::parking_brake>));

void update() { frame::lookup(parking_brake); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
