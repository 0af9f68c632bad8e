// First navigation page: green text over a display screen, a chronometer line
// (hours, minutes, seconds) and five lines of flight data. Two buttons on the
// screen's bezel restart the chronometer and switch the page on and off; the
// page shows only while it is on and the battery master reads exactly 1.0.
// The chronometer counts hours, minutes and seconds each on its own schedule
// of simulator ticks; the readouts fold their counters back into range.
#include "nav_computer_1.h"

#include "frame.h"

namespace {

constexpr FLOAT64 FEET_PER_METRE = 3.28;
constexpr FLOAT64 TICKS_PER_SECOND = 18;
constexpr FLOAT64 TICKS_PER_MINUTE = 1080;
constexpr FLOAT64 TICKS_PER_HOUR = 64800;

// ---- Module variables, looked up in this order at every update ----------------------

MODULE_VAR altitude_metres = frame::var(tok::altitude_metres);
MODULE_VAR tick_counter = frame::var(tok::tick_counter);
MODULE_VAR battery_master = frame::var(tok::battery_master);

// ---- State ------------------------------------------------------------------------------

SINT32 display_on;  // 1 on, anything else off
SINT32 chrono_hours;
SINT32 chrono_minutes;
SINT32 chrono_seconds;  // kept by the initial state: only a restart zeroes it
SINT32 next_second_tick;
SINT32 next_minute_tick;
SINT32 next_hour_tick;

// Counts one unit when the tick counter stands exactly on its schedule, and
// schedules the next one `period` ticks on. A tick stepped over stops the unit.
void count(SINT32& counter, SINT32& next_tick, FLOAT64 period) {
    const FLOAT64 t = tick_counter.value;
    if (t != next_tick) return;
    ++counter;
    next_tick = frame::truncated(t + period);
}

void update() {
    frame::lookup_all(altitude_metres, tick_counter, battery_master);
    count(chrono_seconds, next_second_tick, TICKS_PER_SECOND);
    count(chrono_minutes, next_minute_tick, TICKS_PER_MINUTE);
    count(chrono_hours, next_hour_tick, TICKS_PER_HOUR);
}

void initial_state() {
    display_on = 0;
    chrono_hours = 0;
    chrono_minutes = 0;
    next_second_tick = 0;
    next_minute_tick = 0;
    next_hour_tick = 0;
}

// ---- Element callbacks ------------------------------------------------------------------

// Every line: lit and shown only while the page is on and the battery master
// reads exactly 1.0, otherwise hidden; prints `v` and returns it.
FLOAT64 page_line(ELEMENT_STRING* e, const char* format, FLOAT64 v) {
    if (display_on == 1 && battery_master.value == 1.0) {
        frame::light(e);
        frame::show_if(e, true);
    } else {
        frame::show_if(e, false);
    }
    frame::print(e, format, v);
    return v;
}

using frame::narrowed;

template <frame::Text Format>
FLOAT64 data_line(ELEMENT_STRING* e) {
    return page_line(e, Format, narrowed(e->source[0].value));
}

FLOAT64 feet_line(ELEMENT_STRING* e) {
    return page_line(e, "POS ALT  %.0f  FT", narrowed(FEET_PER_METRE * altitude_metres.value));
}

// The chronometer readouts fold their counter back by one turn before printing it.
FLOAT64 folded(ELEMENT_STRING* e, const char* format, SINT32& counter, SINT32 turn) {
    if (counter > turn - 1) counter -= turn;
    return page_line(e, format, counter);
}

FLOAT64 hours_readout(ELEMENT_STRING* e) { return folded(e, "CHRONO  %02.0f", chrono_hours, 24); }
FLOAT64 minutes_readout(ELEMENT_STRING* e) { return folded(e, ": %02.0f", chrono_minutes, 60); }
FLOAT64 seconds_readout(ELEMENT_STRING* e) { return folded(e, ": %02.0f", chrono_seconds, 60); }

// ---- Element chain, in draw order ---------------------------------------------------------

constexpr frame::TextStyle GREEN = frame::arial(0x00FF00);

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(0x100);  // 178 x 160, transparent
ELEMENT_STRING altitude_line = frame::string({33, 48}, {147, 16}, GREEN, data_line<"POS ALT  %.0f M">, {tok::altitude_metres});
ELEMENT_STRING ground_speed_line = frame::string({33, 61}, {147, 16}, GREEN, data_line<"GRND SPEED    %.0f KT">, {tok::ground_speed});
ELEMENT_STRING bearing_line = frame::string({33, 74}, {147, 16}, GREEN, data_line<"BRG  TO WP  %03.0f">, {tok::waypoint_bearing});
ELEMENT_STRING distance_line = frame::string({33, 87}, {147, 16}, GREEN, data_line<"DIST TO WP  %.1f  nm">, {tok::waypoint_distance});
ELEMENT_STRING altitude_feet_line = frame::string({33, 35}, {147, 16}, GREEN, feet_line);
ELEMENT_STRING hours_text = frame::string({33, 22}, {147, 16}, GREEN, hours_readout);
ELEMENT_STRING minutes_text = frame::string({111, 22}, {69, 16}, GREEN, minutes_readout);
ELEMENT_STRING seconds_text = frame::string({132, 22}, {48, 16}, GREEN, seconds_readout);
// clang-format on

namespace el = nav_computer_1::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::ALTITUDE_LINE>(altitude_line),
                   frame::at<el::GROUND_SPEED_LINE>(ground_speed_line), frame::at<el::BEARING_LINE>(bearing_line),
                   frame::at<el::DISTANCE_LINE>(distance_line), frame::at<el::ALTITUDE_FEET_LINE>(altitude_feet_line),
                   frame::at<el::HOURS_TEXT>(hours_text), frame::at<el::MINUTES_TEXT>(minutes_text),
                   frame::at<el::SECONDS_TEXT>(seconds_text)};

// ---- Mouse areas ----------------------------------------------------------------------------

// Runs the chronometer from zero, each unit scheduled from the last tick seen.
SINT32 restart(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    const FLOAT64 t = tick_counter.value;
    next_second_tick = frame::truncated(t + TICKS_PER_SECOND);
    next_minute_tick = frame::truncated(t + TICKS_PER_MINUTE);
    next_hour_tick = frame::truncated(t + TICKS_PER_HOUR);
    chrono_seconds = 0;
    chrono_minutes = 0;
    chrono_hours = 0;
    frame::cue(frame::sound::click);
    return 0;
}

auto mouse_areas = frame::areas(
    frame::area({0, 26, 17, 11}, CURSOR_HAND, MOUSE_LEFTSINGLE, restart),
    frame::area({9, 4, 11, 10}, CURSOR_HAND, MOUSE_LEFTSINGLE, frame::toggle_with_cue<display_on, frame::sound::click>));

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
