// Radio tuning panel: one head for NAV 1, NAV 2, COM 1, COM 2 and the ADF. The
// panel keeps only which radio is selected and whether it is switched on; the
// windows show the selected radio's active and standby frequencies as the
// simulator holds them (BCD tokens), the transfer button and the tuning knob
// act on the selected radio, and while the panel is off its windows and bars
// are empty, the "VOR1" and "ADF" keys are dead and every update switches two
// simulator flags off.
#include "radio_panel.h"

#include "frame.h"

namespace {

using namespace radio_panel;

// ---- Module variables, in the order they are looked up --------------------------

MODULE_VAR adf_extension = frame::var(tok::adf_extension);
MODULE_VAR first_flag = frame::var(tok::radio_flag_a);   // switched off while the panel is off
MODULE_VAR second_flag = frame::var(tok::radio_flag_b);  // switched off while the panel is off

// ---- State ---------------------------------------------------------------------------

SINT32 radio_power;  // 0 off, 1 on
SINT32 nav1_selected;
SINT32 nav2_selected;
SINT32 com1_selected;
SINT32 com2_selected;
SINT32 adf_selected;

// The selection group, in the order every radio action checks it.
SINT32* const RADIOS[] = {&nav1_selected, &nav2_selected, &com1_selected, &com2_selected, &adf_selected};

template <SINT32& Selected>
bool shown() {
    return Selected == 1 && radio_power == 1;
}

// ---- Element callbacks ---------------------------------------------------------------

template <SINT32& Selected>
FLOAT64 bar(ELEMENT_ICON* e) {
    return frame::show_lit_if(e, shown<Selected>());
}

// A NAV or COM frequency in MHz, in "%.2f".
template <SINT32& Selected>
FLOAT64 mhz(ELEMENT_STRING* e) {
    const FLOAT32 value = frame::bcd_mhz(frame::bcd(e->source[0]));
    frame::print(e, "%.2f", static_cast<FLOAT64>(value));
    frame::light(e);
    frame::show_if(e, shown<Selected>());
    return 13.0;
}

// The ADF frequency in kHz from the token and the extension, in "%.1f".
FLOAT64 adf_khz(ELEMENT_STRING* e) {
    const FLOAT32 value = frame::bcd_adf_khz(frame::bcd(e->source[0]), frame::bcd(adf_extension));
    frame::print(e, "%.1f", static_cast<FLOAT64>(value));
    frame::light(e);
    frame::show_if(e, shown<adf_selected>());
    return 13.0;
}

constexpr UINT32 YELLOW = 0xFFFF80, ORANGE = 0xFF8040;
constexpr frame::TextStyle digits_in(UINT32 second) { return {"Quartz", 500, 0xFBFDB5, second}; }
constexpr frame::TextStyle button(SINT32 weight, UINT32 second) { return {"Arial Narrow", weight, 0xFFFFFF, second}; }
constexpr frame::TextStyle CAPTION = frame::arial(frame::text::WHITE, YELLOW);
using frame::print_label;

// ---- Element chain, in draw order ------------------------------------------------------

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND);  // 136 x 70 panel
ELEMENT_ICON nav1_bar = frame::indicator(INDICATOR, NAV1_BAR, bar<nav1_selected>);
ELEMENT_ICON nav2_bar = frame::indicator(INDICATOR, NAV2_BAR, bar<nav2_selected>);
ELEMENT_ICON com1_bar = frame::indicator(INDICATOR, COM1_BAR, bar<com1_selected>);
ELEMENT_ICON com2_bar = frame::indicator(INDICATOR, COM2_BAR, bar<com2_selected>);
ELEMENT_ICON adf_bar = frame::indicator(INDICATOR, ADF_BAR, bar<adf_selected>);
ELEMENT_STRING nav1_active = frame::string({12, 11}, {126, 18}, digits_in(YELLOW), mhz<nav1_selected>, {tok::nav1_active});
ELEMENT_STRING nav1_standby = frame::string({80, 11}, {58, 18}, digits_in(ORANGE), mhz<nav1_selected>, {tok::nav1_standby});
ELEMENT_STRING nav2_active = frame::string({12, 11}, {126, 18}, digits_in(YELLOW), mhz<nav2_selected>, {tok::nav2_active});
ELEMENT_STRING nav2_standby = frame::string({80, 11}, {58, 18}, digits_in(YELLOW), mhz<nav2_selected>, {tok::nav2_standby});
ELEMENT_STRING com1_active = frame::string({12, 11}, {126, 18}, digits_in(YELLOW), mhz<com1_selected>, {tok::com1_active});
ELEMENT_STRING com1_standby = frame::string({80, 11}, {58, 18}, digits_in(YELLOW), mhz<com1_selected>, {tok::com1_standby});
ELEMENT_STRING com2_active = frame::string({12, 11}, {126, 18}, digits_in(YELLOW), mhz<com2_selected>, {tok::com2_active});
ELEMENT_STRING com2_standby = frame::string({80, 11}, {58, 18}, digits_in(YELLOW), mhz<com2_selected>, {tok::com2_standby});
ELEMENT_STRING adf_frequency = frame::string({13, 11}, {125, 18}, digits_in(ORANGE), adf_khz, {tok::adf_frequency});
ELEMENT_STRING nav1_label = frame::string({28, 39}, {110, 12}, button(600, YELLOW), print_label<"NAV1%200.0f">);
ELEMENT_STRING nav2_label = frame::string({52, 39}, {86, 12}, button(600, ORANGE), print_label<"NAV2%200.0f">);
ELEMENT_STRING adf_label = frame::string({80, 55}, {58, 12}, button(600, YELLOW), print_label<"ADF%200.0f">);
ELEMENT_STRING com2_label = frame::string({52, 55}, {86, 12}, button(600, ORANGE), print_label<"COM2%200.0f">);
ELEMENT_STRING com1_label = frame::string({28, 55}, {110, 12}, button(600, YELLOW), print_label<"COM1%200.0f">);
ELEMENT_STRING vor1_key_label = frame::string({4, 30}, {134, 10}, button(400, YELLOW), print_label<"VOR1%200.0f">);
ELEMENT_STRING adf_key_label = frame::string({103, 29}, {35, 10}, button(400, YELLOW), print_label<"ADF%200.0f">);
ELEMENT_STRING active_label = frame::string({12, -2}, {126, 14}, CAPTION, print_label<"ACTIVE%200.0f">);
ELEMENT_STRING standby_label = frame::string({74, -2}, {64, 14}, CAPTION, print_label<"STANDBY%200.0f">);
// clang-format on

namespace el = radio_panel::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::NAV1_BAR>(nav1_bar),
                   frame::at<el::NAV2_BAR>(nav2_bar), frame::at<el::COM1_BAR>(com1_bar),
                   frame::at<el::COM2_BAR>(com2_bar), frame::at<el::ADF_BAR>(adf_bar),
                   frame::at<el::NAV1_ACTIVE>(nav1_active), frame::at<el::NAV1_STANDBY>(nav1_standby),
                   frame::at<el::NAV2_ACTIVE>(nav2_active), frame::at<el::NAV2_STANDBY>(nav2_standby),
                   frame::at<el::COM1_ACTIVE>(com1_active), frame::at<el::COM1_STANDBY>(com1_standby),
                   frame::at<el::COM2_ACTIVE>(com2_active), frame::at<el::COM2_STANDBY>(com2_standby),
                   frame::at<el::ADF_FREQUENCY>(adf_frequency), frame::at<el::NAV1_LABEL>(nav1_label),
                   frame::at<el::NAV2_LABEL>(nav2_label), frame::at<el::ADF_LABEL>(adf_label),
                   frame::at<el::COM2_LABEL>(com2_label), frame::at<el::COM1_LABEL>(com1_label),
                   frame::at<el::VOR1_KEY_LABEL>(vor1_key_label), frame::at<el::ADF_KEY_LABEL>(adf_key_label),
                   frame::at<el::ACTIVE_LABEL>(active_label), frame::at<el::STANDBY_LABEL>(standby_label)};

// ---- Mouse callbacks -------------------------------------------------------------------

// Selects one radio; selecting the radio already selected changes nothing.
template <SINT32& Selected>
SINT32 select(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (Selected == 0) {
        for (SINT32* radio : RADIOS) *radio = 0;
        Selected = 1;
    }
    frame::cue(frame::sound::click);
    return 0;
}

// The event of each radio for one area, 0 where the area does nothing for it.
struct PerRadio {
    UINT32 nav1, nav2, com1, com2, adf;
};

// Sends the event of every selected radio, in group order, whether the panel
// is on or off.
template <PerRadio Events>
SINT32 for_selected(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    const UINT32 events[] = {Events.nav1, Events.nav2, Events.com1, Events.com2, Events.adf};
    for (std::size_t i = 0; i < std::size(events); ++i)
        if (*RADIOS[i] == 1 && events[i] != 0) frame::send(events[i]);
    frame::cue(frame::sound::click);
    return 0;
}

// A key that sends its event only while the panel is on.
template <UINT32 Event>
SINT32 key(PIXPOINT* /*relative*/, UINT32 /*flags*/) {
    if (radio_power == 1) frame::send(Event);
    frame::cue(frame::sound::click);
    return 0;
}

using namespace evt;
// clang-format off
constexpr PerRadio TRANSFER{nav1_transfer, nav2_transfer, com1_transfer, com2_transfer, 0};
constexpr PerRadio TUNE_7{nav1_tune_left_up, nav2_tune_left_up, com1_tune_left_up, com2_tune_left_up, adf_tune_left_up};
constexpr PerRadio TUNE_8{nav1_tune_left_down, nav2_tune_left_down, com1_tune_left_down, com2_tune_left_down, adf_tune_left_down};
constexpr PerRadio TUNE_9{nav1_tune_right_up, nav2_tune_right_up, com1_tune_right_up, com2_tune_right_up, adf_tune_right_up};
constexpr PerRadio TUNE_10{nav1_tune_right_down, nav2_tune_right_down, com1_tune_right_down, com2_tune_right_down, adf_tune_right_down};
constexpr PerRadio TUNE_11{0, 0, 0, 0, adf_tune_outer_left_up};
constexpr PerRadio TUNE_12{0, 0, 0, 0, adf_tune_outer_left_down};
constexpr PerRadio TUNE_13{0, 0, 0, 0, adf_tune_outer_right_upper};
constexpr PerRadio TUNE_14{0, 0, 0, 0, adf_tune_outer_right_lower};
// clang-format on

constexpr UINT32 SINGLE = MOUSE_LEFTSINGLE;
constexpr UINT32 REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;

// Mouse areas. Over the tuning knob the middle columns tune every radio, the
// outer columns only the ADF; area 14 lies low although its cursor points up.
// clang-format off
auto mouse_areas = frame::areas(
    frame::area(NAV1_BUTTON, CURSOR_HAND, SINGLE, select<nav1_selected>),
    frame::area(NAV2_BUTTON, CURSOR_HAND, SINGLE, select<nav2_selected>),
    frame::area(COM1_BUTTON, CURSOR_HAND, SINGLE, select<com1_selected>),
    frame::area(COM2_BUTTON, CURSOR_HAND, SINGLE, select<com2_selected>),
    frame::area(ADF_BUTTON, CURSOR_HAND, SINGLE, select<adf_selected>),
    frame::area(TRANSFER_BUTTON, CURSOR_HAND, SINGLE, for_selected<TRANSFER>),
    frame::area({105, 37, 10, 16}, CURSOR_UPARROW, REPEAT, for_selected<TUNE_7>),
    frame::area({105, 54, 8, 14}, CURSOR_DOWNARROW, REPEAT, for_selected<TUNE_8>),
    frame::area({114, 37, 10, 13}, CURSOR_UPARROW, REPEAT, for_selected<TUNE_9>),
    frame::area({115, 53, 9, 15}, CURSOR_DOWNARROW, REPEAT, for_selected<TUNE_10>),
    frame::area({94, 37, 10, 15}, CURSOR_UPARROW, REPEAT, for_selected<TUNE_11>),
    frame::area({94, 53, 10, 15}, CURSOR_DOWNARROW, REPEAT, for_selected<TUNE_12>),
    frame::area({124, 37, 11, 14}, CURSOR_UPARROW, REPEAT, for_selected<TUNE_13>),
    frame::area({125, 53, 10, 15}, CURSOR_UPARROW, REPEAT, for_selected<TUNE_14>),
    frame::area(VOR1_KEY, CURSOR_HAND, SINGLE, key<evt::vor1_key>),
    frame::area(ADF_KEY, CURSOR_HAND, SINGLE, key<evt::adf_key>),
    frame::area(POWER_KNOB, CURSOR_HAND, REPEAT, frame::toggle_with_cue<radio_power, frame::sound::switch_>));
// clang-format on

// ---- Services ------------------------------------------------------------------------------

// While the panel is off, every update switches off the two simulator flags
// that read exactly 1.0.
void update() {
    frame::lookup_all(adf_extension, first_flag, second_flag);
    if (radio_power != 0) return;
    if (first_flag.value == 1.0) frame::send(evt::radio_flag_a_off);
    if (radio_power == 0 && second_flag.value == 1.0) frame::send(evt::radio_flag_b_off);
}

// NAV 1 selected, the panel off.
void initial_state() {
    nav1_selected = 1;
    nav2_selected = 0;
    com1_selected = 0;
    com2_selected = 0;
    adf_selected = 0;
    radio_power = 0;
}

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update, .initial_state = initial_state};
