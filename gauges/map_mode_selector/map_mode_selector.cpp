// Map mode selector: a three-position knob that chooses how the HSI draws its
// compass (ARCH, ROSE, GPS map). The position is this gauge's own state and is
// published as "rose"; moving into or out of GPS sends the GPS display toggle.
#include "map_mode_selector.h"

#include "frame.h"

namespace {

using namespace map_mode_selector;
using namespace named::rose;

SINT32 map_mode;  // published as "rose": 0 arc, 1 rose, 2 GPS

FLOAT64 knob(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(map_mode); }

constexpr frame::TextStyle ROSE_STYLE = frame::arial_narrow(frame::text::WHITE, frame::text::ORANGE);

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 60 x 56, black
ELEMENT_ICON knob_icon = frame::icon(KNOB, {0, 0}, 0, 3, knob);  // 56 x 56: pointer up, right, left
ELEMENT_STRING gps_label = frame::string({0, 24}, {62, 12}, frame::NARROW_LABEL, frame::print_label<"GPS%200.0f">);
ELEMENT_STRING rose_label = frame::string({42, 24}, {20, 12}, ROSE_STYLE, frame::print_label<"ROSE%200.0f">);
ELEMENT_STRING arch_label = frame::string({19, 5}, {43, 12}, frame::NARROW_LABEL, frame::print_label<"ARCH%200.0f">);
namespace el = map_mode_selector::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::KNOB_ICON>(knob_icon),
                   frame::at<el::GPS_LABEL>(gps_label), frame::at<el::ROSE_LABEL>(rose_label),
                   frame::at<el::ARCH_LABEL>(arch_label)};

// A click on a position: the map mode becomes that position; a move into or
// out of GPS then sends the GPS display toggle once. The cue plays on every
// click, also on the position already selected.
template <SINT32 Position>
SINT32 select(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (map_mode != Position) {
        const bool gps_crossed = (map_mode == GPS) != (Position == GPS);
        map_mode = Position;
        if (gps_crossed) frame::send(evt::toggle_gps_display);
    }
    frame::cue(frame::sound::switch_);
    return 0;
}

auto mouse_areas = frame::areas(frame::area({0, 13, 18, 25}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<GPS>),
                                frame::area({17, 0, 24, 14}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<ARC>),
                                frame::area({40, 16, 15, 23}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<ROSE>));

void install() { frame::publish(map_mode, NAME); }
void initial_state() { map_mode = ARC; }
void kill() { frame::withdraw(NAME); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge("vortane", chain, mouse_areas);
const frame::Services frame::module_services{.install = install, .initial_state = initial_state, .kill = kill};
