// APU panel: the OFF / ON / START selector, this gauge's own state, published
// as "apu". Turning from OFF to ON runs a timed start of 198 counts of the
// simulator's tick counter, with the APU cue restarted at every update until
// the amber "ON" shows; START shows the amber "RUN" at once.
#include "apu_panel.h"

#include "frame.h"

namespace {

using namespace apu_panel;
using namespace named::apu;

constexpr FLOAT64 START_TICKS = 198.0;

MODULE_VAR tick_counter = frame::var(tok::tick_counter);

SINT32 apu_selector;         // published as "apu": 0 OFF, 1 ON, 2 START
SINT32 start_complete_tick;  // the tick counter's value at which the timed start ends
SINT32 apu_running;          // 1 once the timed start has ended

// An amber status word: lit, shown only while `shown`, its text the word after
// a wide field of the first source value in single precision.
FLOAT64 amber_word(ELEMENT_STRING* e, bool shown, const char* format) {
    frame::show_if(e, shown);
    return frame::print_lit(e, format, frame::narrowed(e->source[0].value));
}

FLOAT64 amber_on(ELEMENT_STRING* e) { return amber_word(e, apu_selector == ON && apu_running == 1, "ON%200.0f"); }
FLOAT64 amber_run(ELEMENT_STRING* e) { return amber_word(e, apu_selector == START, "RUN%200.0f"); }
FLOAT64 selector_knob(ELEMENT_ICON* /*e*/) { return static_cast<UINT32>(apu_selector); }

constexpr frame::TextStyle AMBER_ON = frame::arial(0xFD9336);
constexpr frame::TextStyle AMBER_RUN = frame::arial_narrow(0xFD9336, frame::text::ORANGE);

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 108 x 40, plain black
ELEMENT_STRING amber_on_word = frame::string({6, 19}, {104, 12}, AMBER_ON, amber_on);
ELEMENT_STRING amber_run_word = frame::string({5, 18}, {105, 12}, AMBER_RUN, amber_run);
ELEMENT_STRING start_label = frame::string({83, 9}, {27, 12}, frame::NARROW_LABEL, frame::print_label<"START%200.0f">);
ELEMENT_STRING on_label = frame::string({70, 2}, {40, 12}, frame::NARROW_LABEL, frame::print_label<"ON%200.0f">);
ELEMENT_STRING off_label = frame::string({51, 9}, {59, 12}, frame::NARROW_LABEL, frame::print_label<"OFF%200.0f">);
ELEMENT_STRING apu_label = frame::string({28, 2}, {82, 14}, frame::LABEL, frame::print_label<"APU%200.0f">);
ELEMENT_ICON knob = frame::icon(KNOB, KNOB_AT, 0, 3, selector_knob);
namespace el = apu_panel::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::AMBER_ON_WORD>(amber_on_word),
                   frame::at<el::AMBER_RUN_WORD>(amber_run_word), frame::at<el::START_LABEL>(start_label),
                   frame::at<el::ON_LABEL>(on_label), frame::at<el::OFF_LABEL>(off_label),
                   frame::at<el::APU_LABEL>(apu_label), frame::at<el::KNOB>(knob)};

// A click on OFF: the selector and the timed start go back to zero.
SINT32 turn_off(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    apu_selector = OFF;
    start_complete_tick = 0;
    apu_running = 0;
    frame::cue(frame::sound::switch_);
    return 0;
}

// A click on ON: from OFF only, the timed start begins at the tick counter's
// last value; from ON or START the knob stays. The cue plays in every case.
SINT32 turn_on(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (apu_selector == OFF) {
        start_complete_tick = frame::truncated(START_TICKS + tick_counter.value);
        apu_selector = ON;
    }
    frame::cue(frame::sound::switch_);
    return 0;
}

// A click on START: "RUN" at once; the start-complete tick is kept.
SINT32 turn_to_start(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    apu_selector = START;
    apu_running = 0;
    frame::cue(frame::sound::switch_);
    return 0;
}

auto mouse_areas = frame::areas(frame::area({53, 2, 14, 14}, CURSOR_HAND, MOUSE_LEFTSINGLE, turn_off),
                                frame::area({69, 1, 16, 13}, CURSOR_HAND, MOUSE_LEFTSINGLE, turn_on),
                                frame::area({89, 4, 16, 17}, CURSOR_HAND, MOUSE_LEFTSINGLE, turn_to_start));

void install() { frame::publish(apu_selector, NAME); }

// The timed start: the APU cue again at every update while it runs; it ends at
// the update whose tick counter equals the start-complete tick exactly, also
// while the selector stands elsewhere.
void update() {
    frame::lookup(tick_counter);
    if (apu_selector == ON && apu_running == 0) frame::cue(frame::sound::apu);
    if (static_cast<FLOAT64>(start_complete_tick) == tick_counter.value) apu_running = 1;
}

void initial_state() {
    apu_selector = OFF;
    start_complete_tick = 0;
    apu_running = 0;
}

void kill() { frame::withdraw(NAME); }

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{
    .install = install, .update = update, .initial_state = initial_state, .kill = kill};
