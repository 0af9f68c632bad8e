// Landing lights panel: the left and right landing light levers, which both
// show and toggle the one landing lights flag, and the panel light lever. Each
// lever shows its simulator token; a click sends its toggle and plays the
// switch cue. The gauge keeps no switch state.
#include "landing_lights.h"

#include "frame.h"

namespace {

using namespace landing_lights;

constexpr UINT32 LANDING_LIGHTS = 0xe;  // 0 off, 1 on
constexpr UINT32 PANEL_LIGHTS_ON = 0xa;  // 0 off, 1 on
constexpr UINT32 TOGGLE_LANDING_LIGHTS = 0x100d7;
constexpr UINT32 TOGGLE_PANEL_LIGHTS = 0x100d6;

// A lever stands as its own token reads: image 0 up, image 1 down.
FLOAT64 lever(ELEMENT_ICON* e) { return e->source.value; }

constexpr char LANDING_LABEL[] = "LANDING%200.0f";
constexpr char PNL_LABEL[] = "PNL%200.0f";
constexpr frame::TextStyle LABEL{"Arial", 500, 0xFFFFFF, 0xFFFF80};

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 130 x 44 panel, lever bases, OFF and ON
ELEMENT_STRING landing_label = frame::string({23, 9}, {109, 12}, LABEL, frame::label<LANDING_LABEL>);
ELEMENT_STRING panel_label = frame::string({107, 9}, {25, 12}, LABEL, frame::label<PNL_LABEL>);
ELEMENT_ICON panel_lever = frame::icon(PANEL_LEVER, PANEL_LIGHTS, PANEL_LIGHTS_ON, 2, lever);
ELEMENT_ICON left_landing = frame::icon(LANDING_LEVER, LEFT_LANDING, LANDING_LIGHTS, 2, lever);
ELEMENT_ICON right_landing = frame::icon(LANDING_LEVER, RIGHT_LANDING, LANDING_LIGHTS, 2, lever);
frame::Chain chain{background, landing_label, panel_label, panel_lever, left_landing, right_landing};

using frame::send_with_cue;
using frame::sound::switch_;

auto mouse_areas = frame::areas(
    frame::area({1, 8, 24, 34}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<TOGGLE_LANDING_LIGHTS, switch_>),
    frame::area({56, 7, 28, 36}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<TOGGLE_LANDING_LIGHTS, switch_>),
    frame::area({107, 11, 16, 30}, CURSOR_HAND, MOUSE_LEFTSINGLE, send_with_cue<TOGGLE_PANEL_LIGHTS, switch_>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
