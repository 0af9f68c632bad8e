// Lower engine display: EPR dials with needles and readouts for both engines,
// then N2, oil temperature and oil pressure readouts, left engine on the left,
// right engine on the right, cyan labels between them; a dark mask over the
// whole screen while the battery master is off. Display only: no mouse areas,
// no events, no shared variables, no initial state.
#include "lower_eicas.h"

#include "frame.h"

namespace {

// ---- Module variables, looked up in this order at every update ----------------------------

MODULE_VAR left_oil_temperature = frame::var(tok::left_oil_temperature);  // degrees Rankine
MODULE_VAR right_oil_temperature = frame::var(tok::right_oil_temperature);
MODULE_VAR left_oil_pressure = frame::var(tok::left_oil_pressure);
MODULE_VAR right_oil_pressure = frame::var(tok::right_oil_pressure);
MODULE_VAR battery_master = frame::var(tok::battery_master);

void update() {
    frame::lookup_all(left_oil_temperature, right_oil_temperature, left_oil_pressure, right_oil_pressure,
                      battery_master);
}

// ---- Callbacks --------------------------------------------------------------------------

using frame::narrowed;
using frame::print_lit;

FLOAT64 epr_readout(ELEMENT_STRING* e) { return print_lit(e, "%.2f", narrowed(e->source[0].value)); }
FLOAT64 n2_readout(ELEMENT_STRING* e) { return print_lit(e, "%.1f", narrowed(e->source[0].value)); }

// Degrees Rankine to Celsius: less 492, times 5, over 9, in that order.
template <MODULE_VAR& Temperature>
FLOAT64 oil_temperature(ELEMENT_STRING* e) {
    return print_lit(e, "%.0f", narrowed((Temperature.value - 492) * 5 / 9));
}

template <MODULE_VAR& Pressure>
FLOAT64 oil_pressure(ELEMENT_STRING* e) {
    return print_lit(e, "%.0f", narrowed(Pressure.value / 14.8));
}

// ---- Element chain, in draw order -------------------------------------------------------------

constexpr frame::TextStyle CYAN = frame::arial(0x8DEAFF);
constexpr frame::TextStyle CYAN_ORANGE = frame::arial(0x8DEAFF, frame::text::ORANGE);

using lower_eicas::LEFT_EPR_PIVOT;
using lower_eicas::RIGHT_EPR_PIVOT;

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(0x100);             // 158 x 155 dark screen
ELEMENT_ICON dial_overlay = frame::indicator(0x1100, {0, 0}, frame::light_own);  // the arcs and frames
// The host places each EPR needle through its calibration table (1.0 to 1.4).
ELEMENT_NEEDLE left_epr_needle = frame::needle(0x1200, LEFT_EPR_PIVOT, {2, 2}, tok::left_epr,
    lower_eicas::left_epr_calibration, frame::light_own);              // 25 x 2
ELEMENT_NEEDLE right_epr_needle = frame::needle(0x1200, RIGHT_EPR_PIVOT, {2, 3}, tok::right_epr,
    lower_eicas::right_epr_calibration, frame::light_own);
ELEMENT_STRING left_epr = frame::string({32, 18}, {128, 14}, frame::LABEL, epr_readout, {tok::left_epr});
ELEMENT_STRING right_epr = frame::string({88, 18}, {72, 14}, frame::LABEL, epr_readout, {tok::right_epr});
ELEMENT_STRING epr_label = frame::string({49, 51}, {111, 14}, CYAN, frame::print_label<"EPR%200.0f">);
ELEMENT_STRING right_n2 = frame::string({74, 73}, {86, 14}, frame::LABEL, n2_readout, {tok::right_n2});
ELEMENT_STRING left_n2 = frame::string({17, 73}, {143, 14}, frame::LABEL, n2_readout, {tok::left_n2});
ELEMENT_STRING n2_label = frame::string({50, 73}, {110, 14}, CYAN_ORANGE, frame::print_label<"N 2%200.0f">);
ELEMENT_STRING left_oil_temp = frame::string({20, 100}, {140, 14}, frame::LABEL, oil_temperature<left_oil_temperature>);
ELEMENT_STRING right_oil_temp = frame::string({78, 100}, {82, 14}, frame::LABEL, oil_temperature<right_oil_temperature>);
ELEMENT_STRING oil_temp_label = frame::string({50, 97}, {110, 12}, CYAN, frame::print_label<"OIL%200.0f">);
ELEMENT_STRING temp_label = frame::string({46, 105}, {114, 12}, CYAN, frame::print_label<"TEMP%200.0f">);
ELEMENT_STRING left_oil_pres = frame::string({17, 128}, {143, 14}, frame::LABEL, oil_pressure<left_oil_pressure>);
ELEMENT_STRING right_oil_pres = frame::string({75, 128}, {85, 14}, frame::LABEL, oil_pressure<right_oil_pressure>);
ELEMENT_STRING oil_pres_label = frame::string({51, 126}, {109, 12}, CYAN_ORANGE, frame::print_label<"OIL%200.0f">);
ELEMENT_STRING pres_label = frame::string({47, 133}, {113, 12}, CYAN, frame::print_label<"PRES%200.0f">);
ELEMENT_ICON mask = frame::indicator(0x1300, {0, 0}, frame::mask_while_off<battery_master>);  // 158 x 155
// clang-format on

namespace el = lower_eicas::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::OVERLAY>(dial_overlay),
                   frame::at<el::LEFT_EPR_NEEDLE>(left_epr_needle), frame::at<el::RIGHT_EPR_NEEDLE>(right_epr_needle),
                   frame::at<el::LEFT_EPR>(left_epr), frame::at<el::RIGHT_EPR>(right_epr),
                   frame::at<el::EPR_LABEL>(epr_label), frame::at<el::RIGHT_N2>(right_n2),
                   frame::at<el::LEFT_N2>(left_n2), frame::at<el::N2_LABEL>(n2_label),
                   frame::at<el::LEFT_OIL_TEMP>(left_oil_temp), frame::at<el::RIGHT_OIL_TEMP>(right_oil_temp),
                   frame::at<el::OIL_TEMP_LABEL>(oil_temp_label), frame::at<el::TEMP_LABEL>(temp_label),
                   frame::at<el::LEFT_OIL_PRES>(left_oil_pres), frame::at<el::RIGHT_OIL_PRES>(right_oil_pres),
                   frame::at<el::OIL_PRES_LABEL>(oil_pres_label), frame::at<el::PRES_LABEL>(pres_label),
                   frame::at<el::MASK>(mask)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
