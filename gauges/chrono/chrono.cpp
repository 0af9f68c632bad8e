// Clock: hour, minute and second hands driven by the simulator's clock, a
// two-digit readout in the lower window, and a chronometer of minutes and
// seconds in the upper window that the gauge counts itself on the simulator's
// tick counter. The start button starts the chronometer and, pressed again,
// stops it at 00 : 00; two small areas send one event each.
#include "chrono.h"

#include "frame.h"

namespace {

constexpr FLOAT64 TICKS_PER_SECOND = 18;
constexpr FLOAT64 TICKS_PER_MINUTE = 1080;

// ---- Module variables, looked up at every update ------------------------------------

MODULE_VAR clock_minutes = frame::var(tok::clock_minutes);
MODULE_VAR tick_counter = frame::var(tok::tick_counter);

// ---- State ------------------------------------------------------------------------------

SINT32 chrono_running;    // 0 stopped, 1 running
SINT32 chrono_seconds;    // 0 to 59
SINT32 chrono_minutes;    // 0 to 59
SINT32 next_second_tick;  // tick value at which the next second is counted
SINT32 next_minute_tick;  // tick value at which the next minute is counted

// Counts one unit when the tick counter stands exactly on its schedule, and
// schedules the next one `period` ticks on. A tick stepped over stops the unit.
void count(SINT32& counter, SINT32& next_tick, FLOAT64 period) {
    const FLOAT64 t = tick_counter.value;
    if (t != next_tick) return;
    ++counter;
    next_tick = frame::truncated(t + period);
}

void wrap_at_sixty(SINT32& counter) {
    if (counter > 59) counter -= 60;
}

void update() {
    frame::lookup_all(clock_minutes, tick_counter);
    count(chrono_seconds, next_second_tick, TICKS_PER_SECOND);
    count(chrono_minutes, next_minute_tick, TICKS_PER_MINUTE);
    wrap_at_sixty(chrono_seconds);
    wrap_at_sixty(chrono_minutes);
}

void stop_and_zero() {
    chrono_running = 0;
    chrono_seconds = 0;
    chrono_minutes = 0;
    next_second_tick = 0;
    next_minute_tick = 0;
}

// ---- Element callbacks ------------------------------------------------------------------

// The hour plus the fraction of the hour the clock minutes have reached, in
// sixths of the dial's hour step; each band strict at both ends.
struct HourFraction {
    frame::Band minutes;
    FLOAT64 fraction;
};
constexpr HourFraction HOUR_FRACTIONS[] = {
    {{0, 10}, 0.167}, {{9, 20}, 0.333}, {{19, 30}, 0.5}, {{29, 40}, 0.667}, {{39, 50}, 0.833}, {{49, 60}, 0.917},
};

FLOAT64 hour_hand(ELEMENT_NEEDLE* e) {
    FLOAT64 hour = e->source.value;
    for (const HourFraction& f : HOUR_FRACTIONS)
        if (f.minutes.holds(clock_minutes.value)) hour += f.fraction;
    frame::light(e);
    return hour;
}

FLOAT64 lower_window(ELEMENT_STRING* e) { return frame::print_lit(e, "%02.0f", frame::narrowed(e->source[0].value)); }
FLOAT64 seconds_readout(ELEMENT_STRING* e) { return frame::print_lit(e, ": %02.0f", chrono_seconds); }
FLOAT64 minutes_readout(ELEMENT_STRING* e) { return frame::print_lit(e, "%02.0f", chrono_minutes); }

FLOAT64 start_button(ELEMENT_ICON* /*e*/) { return chrono_running; }

// ---- Element chain, in draw order ---------------------------------------------------------

constexpr frame::TextStyle WHITE_ORANGE = frame::arial(frame::text::WHITE, frame::text::ORANGE);

NONLINEARITY hour_calibration[] = {{{73, 18}, 0, 0},   {{129, 73}, 3, 0},  {{18, 73}, 9, 0}, {{72, 18}, 12, 0},
                                   {{72, 130}, 18, 0}, {{18, 72}, 21, 0},  {{45, 25}, 23, 0}};
NONLINEARITY minute_calibration[] = {{{72, 19}, 0, 0}, {{129, 72}, 15, 0}, {{72, 129}, 30, 0}, {{17, 73}, 45, 0}};
NONLINEARITY second_calibration[] = {{{72, 18}, 0, 0}, {{127, 72}, 15, 0}, {{72, 130}, 30, 0}, {{17, 73}, 45, 0}};

// The hour hand declares one flag more than the other elements.
ELEMENT_NEEDLE with_host_flag(ELEMENT_NEEDLE n) {
    n.header.image_flags |= IMAGE_HOST_4000;
    return n;
}

using chrono::DIAL_CENTRE;

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(0x100);                      // 142 x 141 case
ELEMENT_ICON dial = frame::indicator(0x1200, {0, 0}, frame::light_own);               // 142 x 141 markings
ELEMENT_STRING lower_readout = frame::string({63, 86}, {81, 20}, frame::LABEL, lower_window, {tok::clock_lower_window});
ELEMENT_STRING chrono_seconds_text = frame::string({70, 42}, {74, 20}, frame::LABEL, seconds_readout);
ELEMENT_STRING chrono_minutes_text = frame::string({49, 42}, {95, 20}, WHITE_ORANGE, minutes_readout);
ELEMENT_NEEDLE hour = with_host_flag(frame::needle(0x1300, DIAL_CENTRE, chrono::HOUR_PIVOT, tok::clock_hours, hour_calibration, hour_hand));
ELEMENT_NEEDLE minute = frame::needle(0x1400, DIAL_CENTRE, chrono::MINUTE_PIVOT, tok::clock_minutes, minute_calibration, frame::light_own);
ELEMENT_NEEDLE second = frame::needle(0x1500, DIAL_CENTRE, chrono::SECOND_PIVOT, tok::clock_seconds, second_calibration, frame::light_own);
ELEMENT_ICON button = frame::icon(0x1600, chrono::BUTTON, 0, 2, start_button);  // 0x1600 stopped, 0x1601 running
// clang-format on

namespace el = chrono::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::DIAL>(dial),
                   frame::at<el::LOWER_READOUT>(lower_readout),
                   frame::at<el::CHRONO_SECONDS_TEXT>(chrono_seconds_text),
                   frame::at<el::CHRONO_MINUTES_TEXT>(chrono_minutes_text), frame::at<el::HOUR>(hour),
                   frame::at<el::MINUTE>(minute), frame::at<el::SECOND>(second), frame::at<el::BUTTON>(button)};

// ---- Mouse areas ----------------------------------------------------------------------------

// Starts the chronometer from 00 : 00, or stops it and sets it back to zero.
SINT32 start_or_stop(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (chrono_running == 0) {
        chrono_running = 1;
        next_second_tick = frame::truncated(tick_counter.value + TICKS_PER_SECOND);
        next_minute_tick = frame::truncated(tick_counter.value + TICKS_PER_MINUTE);
    } else {
        stop_and_zero();
    }
    frame::cue(frame::sound::click);
    return 0;
}

auto mouse_areas = frame::areas(
    frame::area({8, 110, 25, 25}, CURSOR_HAND, MOUSE_LEFTSINGLE, start_or_stop),
    frame::area({107, 114, 12, 21}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, frame::send_only<evt::clock_lower_right_area>),
    frame::area({125, 115, 14, 21}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, frame::send_only<evt::clock_rightmost_area>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = stop_and_zero};
