// Landing lights panel: the left and right landing light levers, which both
// show and toggle the one landing lights flag, and the panel light lever. Each
// lever shows its simulator token; a click sends its toggle and plays the
// switch cue. The gauge keeps no switch state.
#include "landing_lights.h"

#include "frame.h"

namespace {

using namespace landing_lights;

// Element chain, in draw order. A lever stands as its own token reads: image 0
// up, image 1 down.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 130 x 44 panel, lever bases, OFF and ON
ELEMENT_STRING landing_label = frame::string({23, 9}, {109, 12}, frame::LABEL, frame::print_label<"LANDING%200.0f">);
ELEMENT_STRING panel_label = frame::string({107, 9}, {25, 12}, frame::LABEL, frame::print_label<"PNL%200.0f">);
ELEMENT_ICON panel_lever = frame::icon(PANEL_LEVER, PANEL_LIGHTS, tok::panel_lights, 2, frame::pass_own);
ELEMENT_ICON left_landing = frame::icon(LANDING_LEVER, LEFT_LANDING, tok::landing_lights, 2, frame::pass_own);
ELEMENT_ICON right_landing = frame::icon(LANDING_LEVER, RIGHT_LANDING, tok::landing_lights, 2, frame::pass_own);
namespace el = landing_lights::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LANDING_LABEL>(landing_label),
                   frame::at<el::PANEL_LABEL>(panel_label), frame::at<el::PANEL_LEVER>(panel_lever),
                   frame::at<el::LEFT_LANDING>(left_landing), frame::at<el::RIGHT_LANDING>(right_landing)};

using frame::send_with_cue;
using frame::sound::switch_;

auto mouse_areas = frame::areas(
    frame::area({1, 8, 24, 34}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_landing_lights, switch_>),
    frame::area({56, 7, 28, 36}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_landing_lights, switch_>),
    frame::area({107, 11, 16, 30}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<evt::toggle_panel_lights, switch_>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
