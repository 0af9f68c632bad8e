// Engine start panel: the L and R start buttons with the starter bars read
// back from the simulator, and the engine selector (centre, "1", "2"), this
// gauge's own state. A start button sends its engine's starter event, again at
// every repeat while held, only while the APU selector (bound as "apu") stands
// at START and the selector points at that engine.
#include "engine_start.h"

#include "frame.h"

namespace {

using namespace engine_start;

// Module variables, looked up at every update, left then right.
MODULE_VAR left_starter = frame::var(tok::left_starter);
MODULE_VAR right_starter = frame::var(tok::right_starter);

MODULE_VAR apu = frame::var(0);  // bound to "apu", the APU selector
SINT32 engine_selector;          // 0 centre, 1 engine 1 (left), 2 engine 2 (right)

FLOAT64 selector_knob(ELEMENT_ICON* /*e*/) { return engine_selector; }

using frame::show_while_on;

constexpr frame::TextStyle ORANGE_LABEL = frame::arial(frame::text::WHITE, frame::text::ORANGE);

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // tan panel, button frames, centre mark
ELEMENT_ICON knob = frame::icon(KNOB, KNOB_AT, 0, 3, selector_knob);
ELEMENT_ICON left_bar = frame::indicator(BAR, LEFT_BAR, show_while_on<left_starter>);
ELEMENT_ICON right_bar = frame::indicator(BAR, RIGHT_BAR, show_while_on<right_starter>);
ELEMENT_STRING title = frame::string({38, 0}, {92, 14}, frame::LABEL, frame::print_label<"ENG START%200.0f">);
ELEMENT_STRING l_label = frame::string({10, 7}, {120, 12}, frame::LABEL, frame::print_label<"L%200.0f">);
ELEMENT_STRING r_label = frame::string({108, 7}, {22, 12}, ORANGE_LABEL, frame::print_label<"R%200.0f">);
ELEMENT_STRING one_label = frame::string({45, 15}, {85, 12}, frame::LABEL, frame::print_label<"1%200.0f">);
ELEMENT_STRING two_label = frame::string({78, 15}, {52, 12}, ORANGE_LABEL, frame::print_label<"2%200.0f">);
namespace el = engine_start::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::KNOB>(knob),
                   frame::at<el::LEFT_BAR>(left_bar), frame::at<el::RIGHT_BAR>(right_bar),
                   frame::at<el::TITLE>(title), frame::at<el::L_LABEL>(l_label), frame::at<el::R_LABEL>(r_label),
                   frame::at<el::ONE_LABEL>(one_label), frame::at<el::TWO_LABEL>(two_label)};

// A start button: its starter event, only with the APU at START and the
// selector on this engine's side. No cue.
template <UINT32 Event, SINT32 Engine>
SINT32 start(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (frame::shared(apu) == named::apu::START && engine_selector == Engine) frame::send(Event);
    return 0;
}

// A click on a selector position: the selector goes there, and the cue plays.
template <SINT32 Position>
SINT32 select(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    engine_selector = Position;
    frame::cue(frame::sound::switch_);
    return 0;
}

constexpr UINT32 REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;

auto mouse_areas = frame::areas(frame::area(LEFT_BUTTON, CURSOR_HAND, REPEAT, start<evt::left_starter, ENGINE_1>),
                                frame::area(RIGHT_BUTTON, CURSOR_HAND, REPEAT, start<evt::right_starter, ENGINE_2>),
                                frame::area({39, 10, 14, 12}, CURSOR_HAND, REPEAT, select<ENGINE_1>),
                                frame::area({56, 1, 17, 15}, CURSOR_HAND, REPEAT, select<CENTRE>),
                                frame::area({77, 10, 18, 17}, CURSOR_HAND, REPEAT, select<ENGINE_2>));

void initialize() { frame::bind(apu, named::apu::NAME); }
void update() { frame::lookup_all(left_starter, right_starter); }

// The first draw also turns the APU panel's selector to OFF.
void initial_state() {
    engine_selector = CENTRE;
    frame::reset_shared(apu);
}

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{
    .initialize = initialize, .update = update, .initial_state = initial_state};
