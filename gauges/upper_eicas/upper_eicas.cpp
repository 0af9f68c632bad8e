// Upper EICAS: N1 and EGT dials with their readouts, the total air
// temperature, the gear position as a boxed word, the total fuel in thousands
// of kilograms, and a column of alert and status messages. Three of the memo
// lines follow the overhead panel through the bound "apu", "fastenbelts" and
// "nosmoking"; the gauge reads them through the bound pointers at every call.
// Display only: no mouse areas, no events; a dark mask while the battery
// master is off.
#include "upper_eicas.h"

#include "frame.h"

namespace {

using namespace upper_eicas;

// ---- Module variables, looked up in this order at every update ------------------------

MODULE_VAR left_egt = frame::var(tok::left_egt);              // degrees Rankine
MODULE_VAR right_egt = frame::var(tok::right_egt);            // degrees Rankine
MODULE_VAR gear_position = frame::var(tok::gear_position);    // 0 up, 16383 down
MODULE_VAR total_air_temperature = frame::var(tok::total_air_temperature);
MODULE_VAR total_fuel = frame::var(tok::total_fuel);          // gallons
MODULE_VAR left_oil_pressure = frame::var(tok::left_oil_pressure);
MODULE_VAR right_oil_pressure = frame::var(tok::right_oil_pressure);
MODULE_VAR door_open = frame::var(tok::door_open);            // 0 closed, 1 open
MODULE_VAR left_n1 = frame::var(tok::left_n1);
MODULE_VAR right_n1 = frame::var(tok::right_n1);
MODULE_VAR battery_master = frame::var(tok::battery_master);

// The three bound overhead switches, read through their bindings at every call.
MODULE_VAR apu = frame::var(0);
MODULE_VAR fastenbelts = frame::var(0);
MODULE_VAR nosmoking = frame::var(0);

void initialize() {
    frame::bind(apu, named::apu::NAME);
    frame::bind(fastenbelts, named::fastenbelts::NAME);
    frame::bind(nosmoking, named::nosmoking::NAME);
}

void update() {
    frame::lookup_all(left_egt, right_egt, gear_position, total_air_temperature, total_fuel, left_oil_pressure,
                      right_oil_pressure, door_open, left_n1, right_n1, battery_master);
}

// The first draw puts the APU selector and both passenger signs back to 0.
void initial_state() {
    frame::reset_shared(apu);
    frame::reset_shared(fastenbelts);
    frame::reset_shared(nosmoking);
}

// ---- Engine indications ---------------------------------------------------------------------

// Degrees Rankine to degrees Celsius, not rounded.
FLOAT64 celsius(const MODULE_VAR& rankine) { return (rankine.value - 492) * 5 / 9; }

using frame::narrowed;
using frame::print_lit;

template <MODULE_VAR& Egt>
FLOAT64 egt_needle(ELEMENT_NEEDLE* e) {
    frame::light(e);
    return celsius(Egt);
}

// The left readout pads to four characters, the right one does not.
FLOAT64 left_n1_readout(ELEMENT_STRING* e) { return print_lit(e, "%4.1f", narrowed(e->source[0].value)); }
FLOAT64 right_n1_readout(ELEMENT_STRING* e) { return print_lit(e, "%.1f", narrowed(e->source[0].value)); }

template <MODULE_VAR& Egt>
FLOAT64 egt_readout(ELEMENT_STRING* e) {
    return print_lit(e, "%.0f", narrowed(celsius(Egt)));
}

FLOAT64 tat_readout(ELEMENT_STRING* e) {
    return print_lit(e, "%.0f C", narrowed(256 * total_air_temperature.value));
}

// Gallons to thousands of kilograms: 6.7 pounds a gallon, 0.45 kilograms a pound.
FLOAT64 total_fuel_readout(ELEMENT_STRING* e) {
    return print_lit(e, "%.1f", narrowed(6.7 * total_fuel.value * 0.45 / 1000));
}

// Image 0 UP, 1 RETR (strictly between up and down), 2 DOWN (exactly 16383);
// any other value is passed on as the image number.
FLOAT64 gear_indicator(ELEMENT_ICON* e) {
    const FLOAT64 x = gear_position.value;
    FLOAT64 image = x;
    if (x > 0 && x < 16383)
        image = 1.0;
    else if (x == 16383.0)
        image = 2.0;
    frame::light(e);
    return image;
}

// ---- Messages -----------------------------------------------------------------------------------

// A message line's condition, given the line's first source value in single
// precision (the parking brake for the two brake lines, 0 for the others).
using Condition = bool (*)(FLOAT32 own);

bool brakes_set(FLOAT32 brake) { return brake > 0; }
bool brakes_released(FLOAT32 brake) { return brake == 0; }
bool left_oil_low(FLOAT32 /*own*/) { return left_oil_pressure.value < 5000.0; }
bool left_oil_normal(FLOAT32 /*own*/) { return left_oil_pressure.value > 4999.0; }
bool right_oil_low(FLOAT32 /*own*/) { return right_oil_pressure.value < 5000.0; }
bool right_oil_normal(FLOAT32 /*own*/) { return right_oil_pressure.value > 4999.0; }
bool doors_open(FLOAT32 /*own*/) { return door_open.value == 1.0; }
bool doors_closed(FLOAT32 /*own*/) { return door_open.value == 0.0; }
bool engines_shut_down(FLOAT32 /*own*/) { return left_n1.value < 10.0 && right_n1.value < 10.0; }
bool apu_at_start(FLOAT32 /*own*/) { return frame::shared(apu) == named::apu::START; }
bool fasten_belts_on(FLOAT32 /*own*/) { return frame::shared(fastenbelts) == named::fastenbelts::ON; }
bool no_smoking_on(FLOAT32 /*own*/) { return frame::shared(nosmoking) == named::nosmoking::ON; }

// A message line: a label string shown while its condition holds.
template <frame::Text Format, Condition Shown>
FLOAT64 message(ELEMENT_STRING* e) {
    frame::show_if(e, Shown(static_cast<FLOAT32>(e->source[0].value)));
    return frame::label_text(e, Format);
}

// ---- Element chain, in draw order ---------------------------------------------------------------

constexpr char DOORS[] = "DOORS%200.0f";

constexpr UINT32 WHITE = 0xFFFFFF, CYAN = 0x8DEAFF, RED = 0xFF0000, YELLOW = 0xFFFF00;
constexpr UINT32 PALE = 0xFFFF80, ORANGE = 0xFF8040, BLACK = 0x000000;

constexpr frame::TextStyle WHITE_PALE = frame::arial(WHITE, PALE);
constexpr frame::TextStyle WHITE_ORANGE = frame::arial(WHITE, ORANGE);
constexpr frame::TextStyle CYAN_PALE = frame::arial(CYAN, PALE);
constexpr frame::TextStyle CYAN_YELLOW = frame::arial(CYAN, YELLOW);
constexpr frame::TextStyle RED_PALE = frame::arial_narrow(RED, PALE);
constexpr frame::TextStyle RED_YELLOW = frame::arial_narrow(RED, YELLOW);
constexpr frame::TextStyle YELLOW_PALE = frame::arial_narrow(YELLOW, PALE);
constexpr frame::TextStyle YELLOW_ORANGE = frame::arial_narrow(YELLOW, ORANGE);
constexpr frame::TextStyle YELLOW_YELLOW = frame::arial_narrow(YELLOW, YELLOW);
constexpr frame::TextStyle YELLOW_BLACK = frame::arial_narrow(YELLOW, BLACK);

constexpr PIXPOINT LINE_BOX{98, 14};
constexpr PIXPOINT line_at(SINT32 y) { return {115, y}; }

using frame::print_label;

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND);  // 211 x 230, black
ELEMENT_ICON dials = frame::indicator(DIALS, {0, 0}, frame::light_own);
ELEMENT_NEEDLE left_n1_needle = frame::needle(NEEDLE, LEFT_N1_PIVOT, NEEDLE_PIVOT, tok::left_n1, left_n1_calibration, frame::light_own);
ELEMENT_NEEDLE right_n1_needle = frame::needle(NEEDLE, RIGHT_N1_PIVOT, NEEDLE_PIVOT, tok::right_n1, right_n1_calibration, frame::light_own);
ELEMENT_NEEDLE left_egt_needle = frame::needle(NEEDLE, LEFT_EGT_PIVOT, NEEDLE_PIVOT, 0, left_egt_calibration, egt_needle<left_egt>);
ELEMENT_NEEDLE right_egt_needle = frame::needle(NEEDLE, RIGHT_EGT_PIVOT, NEEDLE_PIVOT, 0, right_egt_calibration, egt_needle<right_egt>);
ELEMENT_STRING left_n1_text = frame::string(LEFT_N1_READOUT, {184, 14}, WHITE_PALE, left_n1_readout, {tok::left_n1});
ELEMENT_STRING right_n1_text = frame::string(RIGHT_N1_READOUT, {127, 14}, WHITE_ORANGE, right_n1_readout, {tok::right_n1});
ELEMENT_STRING left_egt_text = frame::string(LEFT_EGT_READOUT, {180, 14}, WHITE_PALE, egt_readout<left_egt>);
ELEMENT_STRING right_egt_text = frame::string(RIGHT_EGT_READOUT, {125, 14}, WHITE_PALE, egt_readout<right_egt>);
ELEMENT_STRING n1_label = frame::string({46, 52}, {167, 16}, CYAN_PALE, print_label<"N 1%200.0f">);
ELEMENT_STRING egt_label = frame::string({45, 111}, {168, 16}, CYAN_YELLOW, print_label<"EGT%200.0f">);
ELEMENT_STRING tat_label = frame::string({5, 2}, {208, 16}, CYAN_PALE, print_label<"TAT%200.0f">);
ELEMENT_STRING tat_text = frame::string({27, 2}, {186, 16}, WHITE_ORANGE, tat_readout);
ELEMENT_ICON gear = frame::icon(GEAR_WORDS, GEAR_AT, 0, 3, gear_indicator);
ELEMENT_STRING gear_label = frame::string({138, 161}, {75, 14}, CYAN_PALE, print_label<"GEAR%200.0f">);
ELEMENT_STRING total_fuel_label = frame::string({94, 209}, {119, 14}, CYAN_PALE, print_label<"TOTAL FUEL%200.0f">);
ELEMENT_STRING total_fuel_text = frame::string({153, 206}, {60, 18}, WHITE_ORANGE, total_fuel_readout);
ELEMENT_STRING kgs_label = frame::string({183, 206}, {30, 14}, CYAN_PALE, print_label<"KGS X%200.0f">);
ELEMENT_STRING thousand_label = frame::string({183, 216}, {30, 14}, CYAN_PALE, print_label<"1000%200.0f">);
ELEMENT_STRING brakes_on = frame::string(line_at(2), LINE_BOX, RED_PALE, message<"PARKING BRAKES ON%200.0f", brakes_set>, {tok::parking_brake});
ELEMENT_STRING brakes_off = frame::string(line_at(2), LINE_BOX, YELLOW_ORANGE, message<"PARKING BRAKES OFF%200.0f", brakes_released>, {tok::parking_brake});
ELEMENT_STRING left_oil_low_line = frame::string(line_at(13), LINE_BOX, RED_PALE, message<"L ENG OIL PRES LOW%200.0f", left_oil_low>);
ELEMENT_STRING left_oil_line = frame::string(line_at(13), LINE_BOX, YELLOW_ORANGE, message<"L ENG OIL PRES%200.0f", left_oil_normal>);
ELEMENT_STRING right_oil_low_line = frame::string(line_at(24), LINE_BOX, RED_PALE, message<"R ENG OIL PRES LOW%200.0f", right_oil_low>);
ELEMENT_STRING right_oil_line = frame::string(line_at(24), LINE_BOX, YELLOW_ORANGE, message<"R ENG OIL PRES%200.0f", right_oil_normal>);
ELEMENT_STRING doors_open_line = frame::string(line_at(35), LINE_BOX, RED_PALE, message<"DOORS OPEN%200.0f", doors_open>);
ELEMENT_STRING doors_line = frame::string(line_at(35), LINE_BOX, YELLOW_ORANGE, message<DOORS, doors_closed>);
ELEMENT_STRING shutdown_line = frame::string(line_at(46), LINE_BOX, RED_YELLOW, message<"ENG SHUTDOWN%200.0f", engines_shut_down>);
ELEMENT_STRING cabin_alt_line = frame::string(line_at(57), LINE_BOX, YELLOW_PALE, print_label<"CABIN ALT AUTO%200.0f">);
ELEMENT_STRING pack_r_line = frame::string(line_at(68), LINE_BOX, YELLOW_ORANGE, print_label<"PACK R%200.0f">);
ELEMENT_STRING pack_l_line = frame::string(line_at(79), LINE_BOX, YELLOW_YELLOW, print_label<"PACK L%200.0f">);
ELEMENT_STRING satcom_line = frame::string(line_at(90), LINE_BOX, YELLOW_PALE, print_label<"SATCOM%200.0f">);
ELEMENT_STRING apu_line = frame::string(line_at(102), LINE_BOX, YELLOW_BLACK, message<"APU AVAIL%200.0f", apu_at_start>);
ELEMENT_STRING belts_line = frame::string(line_at(101), LINE_BOX, YELLOW_PALE, message<"FASTEN SEAT BELTS%200.0f", fasten_belts_on>);
ELEMENT_STRING smoking_line = frame::string(line_at(112), LINE_BOX, YELLOW_PALE, message<"NO SMOKING%200.0f", no_smoking_on>);
ELEMENT_ICON battery_mask = frame::indicator(MASK, {0, 0}, frame::mask_while_off<battery_master>);  // 211 x 230
// clang-format on

namespace el = upper_eicas::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::DIALS>(dials),
                   frame::at<el::LEFT_N1_NEEDLE>(left_n1_needle), frame::at<el::RIGHT_N1_NEEDLE>(right_n1_needle),
                   frame::at<el::LEFT_EGT_NEEDLE>(left_egt_needle), frame::at<el::RIGHT_EGT_NEEDLE>(right_egt_needle),
                   frame::at<el::LEFT_N1>(left_n1_text), frame::at<el::RIGHT_N1>(right_n1_text),
                   frame::at<el::LEFT_EGT>(left_egt_text), frame::at<el::RIGHT_EGT>(right_egt_text),
                   frame::at<el::N1_LABEL>(n1_label), frame::at<el::EGT_LABEL>(egt_label),
                   frame::at<el::TAT_LABEL>(tat_label), frame::at<el::TAT>(tat_text), frame::at<el::GEAR>(gear),
                   frame::at<el::GEAR_LABEL>(gear_label), frame::at<el::TOTAL_FUEL_LABEL>(total_fuel_label),
                   frame::at<el::TOTAL_FUEL>(total_fuel_text), frame::at<el::KGS_LABEL>(kgs_label),
                   frame::at<el::THOUSAND_LABEL>(thousand_label), frame::at<el::BRAKES_ON>(brakes_on),
                   frame::at<el::BRAKES_OFF>(brakes_off), frame::at<el::L_OIL_LOW>(left_oil_low_line),
                   frame::at<el::L_OIL>(left_oil_line), frame::at<el::R_OIL_LOW>(right_oil_low_line),
                   frame::at<el::R_OIL>(right_oil_line), frame::at<el::DOORS_OPEN>(doors_open_line),
                   frame::at<el::DOORS>(doors_line), frame::at<el::ENG_SHUTDOWN>(shutdown_line),
                   frame::at<el::CABIN_ALT>(cabin_alt_line), frame::at<el::PACK_R>(pack_r_line),
                   frame::at<el::PACK_L>(pack_l_line), frame::at<el::SATCOM>(satcom_line),
                   frame::at<el::APU_AVAIL>(apu_line), frame::at<el::FASTEN_BELTS>(belts_line),
                   frame::at<el::NO_SMOKING>(smoking_line), frame::at<el::BATTERY_MASK>(battery_mask)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{
    .initialize = initialize, .update = update, .initial_state = initial_state};
