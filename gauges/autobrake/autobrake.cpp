// Autobrake selector: a six-position knob. The simulator's setting moves only
// by single steps and is never read back, so the gauge keeps the position it
// last commanded and reaches a new one by stepping against the end of the
// range nearer the target (five steps reach it from anywhere), then back from
// that end to the target. The same sequence sets "0" at the first draw and on
// every update while the automatic reset condition holds.
#include "autobrake.h"

#include "frame.h"

namespace {

using namespace autobrake;

MODULE_VAR reset_flag = frame::var(tok::autobrake_reset_flag);      // must be exactly 1.0 for the reset
MODULE_VAR airspeed = frame::var(tok::airspeed);                    // strictly between 50 and 60 for the reset
MODULE_VAR reset_enable = frame::var(tok::autobrake_reset_enable);  // below 0.1 for the reset

constexpr UINT32 TOWARD_RTO = evt::autobrake_toward_rto;
constexpr UINT32 TOWARD_MAX = evt::autobrake_toward_max;

SINT32 autobrake_position;  // the position last commanded, see autobrake.h

// How a position is reached: five steps to one end of the range, then
// `back` steps the other way.
struct Setting {
    SINT32 position;
    UINT32 to_end;
    UINT32 from_end;
    int back;
};
constexpr Setting SET_RTO{RTO, TOWARD_RTO, TOWARD_MAX, 0};
constexpr Setting SET_OFF{OFF, TOWARD_RTO, TOWARD_MAX, 1};
constexpr Setting SET_ONE{ONE, TOWARD_RTO, TOWARD_MAX, 2};
constexpr Setting SET_TWO{TWO, TOWARD_MAX, TOWARD_RTO, 2};
constexpr Setting SET_THREE{THREE, TOWARD_MAX, TOWARD_RTO, 1};
constexpr Setting SET_MAX{MAX, TOWARD_MAX, TOWARD_RTO, 0};

constexpr int STEPS_TO_END = 5;

void command(const Setting& s) {
    for (int i = 0; i < STEPS_TO_END; ++i) frame::send(s.to_end);
    for (int i = 0; i < s.back; ++i) frame::send(s.from_end);
    autobrake_position = s.position;
}

FLOAT64 knob(ELEMENT_ICON* /*e*/) { return autobrake_position; }

using frame::print_label;

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 67 x 74, black
ELEMENT_ICON scale = frame::indicator(SCALE, {0, 0}, frame::light_own);
ELEMENT_ICON knob_icon = frame::icon(KNOB, KNOB_POSITION, 0, 6, knob);
ELEMENT_STRING max_label = frame::string({53, 41}, {16, 10}, frame::LABEL, print_label<"MAX%200.0f">);
ELEMENT_STRING three_label = frame::string({48, 21}, {21, 10}, frame::LABEL, print_label<"3%200.0f">);
ELEMENT_STRING two_label = frame::string({31, 17}, {38, 10}, frame::LABEL, print_label<"2%200.0f">);
ELEMENT_STRING one_label = frame::string({15, 21}, {54, 10}, frame::LABEL, print_label<"1%200.0f">);
ELEMENT_STRING off_label = frame::string({7, 41}, {62, 10}, frame::LABEL, print_label<"0%200.0f">);
ELEMENT_STRING rto_label = frame::string({9, 61}, {60, 10}, frame::LABEL, print_label<"RTO%200.0f">);
ELEMENT_STRING heading = frame::string({7, 0}, {62, 12}, frame::LABEL, print_label<"AUTOBRAKES%200.0f">);
namespace el = autobrake::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::SCALE>(scale),
                   frame::at<el::KNOB_ICON>(knob_icon), frame::at<el::MAX_LABEL>(max_label),
                   frame::at<el::THREE_LABEL>(three_label), frame::at<el::TWO_LABEL>(two_label),
                   frame::at<el::ONE_LABEL>(one_label), frame::at<el::OFF_LABEL>(off_label),
                   frame::at<el::RTO_LABEL>(rto_label), frame::at<el::HEADING>(heading)};

// A click on a position: from any other position its sequence is sent and the
// knob moves there; from the position itself nothing is sent. The cue plays
// on every click.
template <const Setting& S>
SINT32 select(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (autobrake_position != S.position) command(S);
    frame::cue(frame::sound::switch_);
    return 0;
}

auto mouse_areas = frame::areas(frame::area({2, 56, 15, 16}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_RTO>),
                                frame::area({0, 35, 15, 15}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_OFF>),
                                frame::area({1, 14, 17, 18}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_ONE>),
                                frame::area({23, 3, 18, 21}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_TWO>),
                                frame::area({48, 14, 18, 20}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_THREE>),
                                frame::area({51, 35, 16, 17}, CURSOR_HAND, MOUSE_LEFTSINGLE, select<SET_MAX>));

// The automatic reset: flag exactly 1.0, airspeed strictly between 50 and 60
// and the enable value below 0.1; a value that is not a number fails.
void update() {
    frame::lookup_all(reset_flag, airspeed, reset_enable);
    if (reset_flag.value == 1.0 && airspeed.value > 50 && airspeed.value < 60 && reset_enable.value < 0.1)
        command(SET_OFF);
}

void initial_state() { command(SET_OFF); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
