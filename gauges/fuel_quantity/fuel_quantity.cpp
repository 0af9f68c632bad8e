// Fuel quantity display: three tank readouts in the upper row (left, centre,
// right) and their total at the lower right, in thousands of kilograms with one
// decimal, from the simulator's gallons at 3.015 kilograms a gallon. Display
// only: no mouse areas, no events, no shared variables, no initial state.
#include "fuel_quantity.h"

#include "frame.h"

namespace {

// ---- Module variables, looked up in this order at every update ----------------------------

MODULE_VAR left_tank = frame::var(tok::left_tank);  // gallons
MODULE_VAR centre_tank = frame::var(tok::centre_tank);
MODULE_VAR right_tank = frame::var(tok::right_tank);

void update() { frame::lookup_all(left_tank, centre_tank, right_tank); }

constexpr FLOAT64 KILOGRAMS_PER_GALLON = 3.015;  // 6.7 pounds a gallon at 0.45 kilograms a pound

// ---- Callbacks --------------------------------------------------------------------------

FLOAT64 readout(ELEMENT_STRING* e, FLOAT64 tonnes) { return frame::print_lit(e, "%.1f", frame::narrowed(tonnes)); }

template <MODULE_VAR& Tank>
FLOAT64 tank_readout(ELEMENT_STRING* e) {
    return readout(e, KILOGRAMS_PER_GALLON * Tank.value / 1000);
}

// Summed in gallons first, so the total may differ in its last digit from the
// sum of the three tank texts.
FLOAT64 total_readout(ELEMENT_STRING* e) {
    return readout(e, (centre_tank.value + right_tank.value + left_tank.value) * KILOGRAMS_PER_GALLON / 1000);
}

// ---- Element chain, in draw order -------------------------------------------------------------

constexpr frame::TextStyle DIGITS{"Quartz", 500, 0xFFFFFF, 0xFFFF80};
constexpr frame::TextStyle DIGITS_ORANGE{"Quartz", 500, 0xFFFFFF, 0xFF8040};

ELEMENT_STATIC_IMAGE background = frame::background(fuel_quantity::SCREEN_BITMAP);
ELEMENT_STRING left = frame::string({7, 2}, {97, 14}, DIGITS, tank_readout<left_tank>);
ELEMENT_STRING centre = frame::string({43, 2}, {61, 14}, DIGITS_ORANGE, tank_readout<centre_tank>);
ELEMENT_STRING right = frame::string({80, 2}, {24, 14}, DIGITS, tank_readout<right_tank>);
ELEMENT_STRING total = frame::string({77, 23}, {27, 14}, DIGITS, total_readout);
namespace el = fuel_quantity::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::LEFT_TANK>(left),
                   frame::at<el::CENTRE_TANK>(centre), frame::at<el::RIGHT_TANK>(right), frame::at<el::TOTAL>(total)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{.update = update};
