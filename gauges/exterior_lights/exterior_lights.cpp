// Exterior lights panel: the taxi light, beacon and strobe light levers. Each
// lever shows its simulator token; a click sends its toggle and plays the
// switch cue. The gauge keeps no switch state.
#include "exterior_lights.h"

#include "frame.h"

namespace {

using namespace exterior_lights;

constexpr char LEVERS_LABEL[] = "TAXI    BCN   STB%200.0f";  // one label over all three levers

// Element chain, in draw order. A lever stands as its own token reads: image 0
// up, image 1 down.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 77 x 40 panel, lever bases, OFF and ON
ELEMENT_STRING label = frame::string({2, 0}, {77, 12}, frame::LABEL, frame::print_label<LEVERS_LABEL>);
ELEMENT_ICON taxi = frame::icon(LEVER, TAXI_LEVER, tok::taxi_light, 2, frame::pass_own);
ELEMENT_ICON beacon = frame::icon(LEVER, BEACON_LEVER, tok::beacon, 2, frame::pass_own);
ELEMENT_ICON strobe = frame::icon(LEVER, STROBE_LEVER, tok::strobe_lights, 2, frame::pass_own);
namespace el = exterior_lights::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LABEL>(label), frame::at<el::TAXI>(taxi),
                   frame::at<el::BEACON>(beacon), frame::at<el::STROBE>(strobe)};

using frame::send_with_cue;
using frame::sound::switch_;

auto mouse_areas = frame::areas(
    frame::area({0, 1, 20, 36}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_taxi_light, switch_>),
    frame::area({25, 2, 23, 38}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_beacon, switch_>),
    frame::area({57, 1, 19, 38}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_strobe_lights, switch_>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
