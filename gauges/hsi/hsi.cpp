// Horizontal situation indicator: an arc or rose compass with course,
// deviation, heading and bearing pointers, the readouts along the top edge and,
// in rose mode, the two radio blocks along the bottom edge. The map mode
// ("rose") and the VOR/ADF switch ("adfvor") belong to the map mode selector
// and the display control panel; the HSI binds both and reads them through the
// bound pointers at every callback.
#include "hsi.h"

#include "frame.h"

namespace {

using namespace hsi;

// ---- Module variables, in the order they are looked up --------------------------

MODULE_VAR selected_heading = frame::var(tok::selected_heading);
MODULE_VAR heading = frame::var(tok::heading);
MODULE_VAR course = frame::var(tok::selected_course);
MODULE_VAR direction = frame::var(tok::arrow_direction);
MODULE_VAR nav1_reception = frame::var(tok::nav1_reception);
MODULE_VAR nav2_reception = frame::var(tok::nav2_reception);
MODULE_VAR vor_bearing = frame::var(tok::vor_bearing);
MODULE_VAR adf_bearing = frame::var(tok::adf_bearing);
MODULE_VAR adf_extension = frame::var(tok::adf_extension);
MODULE_VAR nav_source = frame::var(tok::nav_source);  // 0 NAV, 1 GPS
MODULE_VAR battery_master = frame::var(tok::battery_master);

// The two bound switches, read through their bindings at every call.
MODULE_VAR rose = frame::var(0);    // named::rose
MODULE_VAR adfvor = frame::var(0);  // named::adfvor
// Reads the map mode through the binding that initialize() makes on rose, so these two readers
// give a bound value only after initialize() has run.
SINT32 map_mode() { return frame::shared(rose); }
SINT32 vor_adf_switch() { return frame::shared(adfvor); }

// ---- Visibility rules ------------------------------------------------------------

using Rule = bool (*)();
// not_rose holds for every map mode other than ROSE, while arc_mode holds for ARC alone. The arc
// card, course, deviation and heading line use not_rose, but the arc bearing pointer and the
// HDG/MAG labels use arc_mode, so a third mode would show the former without the latter.
bool not_rose() { return map_mode() != named::rose::ROSE; }
bool rose_mode() { return map_mode() == named::rose::ROSE; }
bool arc_mode() { return map_mode() == named::rose::ARC; }
// Exact comparisons: a nav_source of 1.0 lights GPS and 0.0 lights NAV, and any other value shows
// neither label.
bool gps_selected() { return nav_source.value == 1.0; }
bool nav_selected() { return nav_source.value == 0.0; }
// A reception of exactly 256 hides the distance; only values above it show it, and only in rose
// mode.
bool nav1_distance() { return rose_mode() && nav1_reception.value > 256; }
bool vor_block() { return rose_mode() && vor_adf_switch() == named::adfvor::VOR; }
// Also needs the VOR position, so with the switch at ADF the NAV 2 distance disappears together
// with the VOR 2 label and frequency.
bool nav2_distance() { return rose_mode() && nav2_reception.value > 256 && vor_adf_switch() == named::adfvor::VOR; }
bool adf_block() { return rose_mode() && vor_adf_switch() == named::adfvor::ADF; }

// Each element is lit at every call. Visibility is changed only when a rule is given; with a null
// rule, such as readout's default, the element's visibility is left as it was.
template <class Element>
void apply(Element* e, Rule shown) {
    frame::light(e);
    if (shown != nullptr) frame::show_if(e, shown());
}

// ---- Angles ------------------------------------------------------------------------

// A direction relative to the heading: one subtraction of 360 at most, so a
// sum just above 359 becomes a small negative angle.
FLOAT64 relative(FLOAT64 degrees) {
    // Example: heading 10 and course 5 give s = 355, kept as 355; course 20 gives 370, less 360 is
    // 10; course 9.5 gives 359.5, less 360 is -0.5.
    const FLOAT64 s = degrees + 360 - heading.value;
    return s > 359 ? s - 360 : s;
}

// Any switch position other than VOR picks the ADF bearing. Unlike the course and heading
// pointers, the bearing is returned as it stands, with no relative() against the heading.
FLOAT64 bearing() { return vor_adf_switch() != named::adfvor::VOR ? adf_bearing.value : vor_bearing.value; }

// ---- Sprite callbacks: x, y and rotation of one element apply the same rule --------

FLOAT64 own_x(const ELEMENT_SPRITE* e) { return e->source_x.value; }
FLOAT64 own_y(const ELEMENT_SPRITE* e) { return e->source_y.value; }
FLOAT64 card(const ELEMENT_SPRITE* e) { return e->source_rot.value; }
// The course and selected-heading pointers turn by their direction less the heading, through
// relative(), so they keep their place on the turning card.
FLOAT64 course_pointer(const ELEMENT_SPRITE* /*e*/) { return relative(course.value); }
FLOAT64 heading_pointer(const ELEMENT_SPRITE* /*e*/) { return relative(selected_heading.value); }
FLOAT64 bearing_pointer(const ELEMENT_SPRITE* /*e*/) { return bearing(); }
// One axis of a sprite that shows while Shown holds.
template <Rule Shown, FLOAT64 (*Axis)(const ELEMENT_SPRITE*)>
FLOAT64 shown(ELEMENT_SPRITE* e) {
    // Every axis callback of a sprite is instantiated with the same rule, so the visibility comes
    // out the same whichever axis the frame asks for first.
    apply(e, Shown);
    return Axis(e);
}
// Lit at every call and never hidden: the arrow has no visibility rule in any mode.
FLOAT64 direction_arrow(ELEMENT_SPRITE* e) {
    frame::light(e);
    return relative(direction.value);
}

// ---- String callbacks ----------------------------------------------------------------

// A readout: the first source value narrowed to single precision, in Format.
template <frame::Text Format, Rule Shown = nullptr>
FLOAT64 readout(ELEMENT_STRING* e) {
    apply(e, Shown);
    // With no rule, as for the top-edge figures, the course readout and OAT, the readout shows in
    // both modes.
    return frame::print_lit(e, Format, frame::narrowed(e->source[0].value));
}

// A label string shown under a rule.
template <frame::Text Format, Rule Shown>
FLOAT64 label(ELEMENT_STRING* e) {
    // Unlike readout, this sets only the visibility and does not call frame::light.
    frame::show_if(e, Shown());
    return frame::label_text(e, Format);
}

using FrequencyRule = bool (*)(FLOAT32 mhz);
// Example: 108.10 satisfies only the ILS rule and 113.00 only the CRS rule; ILS and CRS share one
// place, and these rules choose which label shows there.
bool any_frequency(FLOAT32 /*mhz*/) { return rose_mode(); }
bool ils_frequency(FLOAT32 mhz) { return mhz < 112.0 && rose_mode(); }
bool vor_frequency(FLOAT32 mhz) { return mhz > 111.95 && rose_mode(); }
bool nav2_frequency(FLOAT32 /*mhz*/) { return vor_block(); }

// A NAV frequency, or the "ILS"/"CRS" label that it chooses.
template <frame::Text Format, FrequencyRule Shown>
FLOAT64 nav_frequency(ELEMENT_STRING* e) {
    // The first source is read as BCD and turned into MHz before the rule is tested, because the
    // ILS and CRS rules choose by frequency.
    const FLOAT32 mhz = frame::bcd_mhz(frame::bcd(e->source[0]));
    frame::light(e);
    frame::show_if(e, Shown(mhz));
    frame::print(e, Format, static_cast<FLOAT64>(mhz));
    // Prints through frame::print and returns the constant 13.0, where readout returns what
    // print_lit gives.
    return 13.0;
}

// The ADF frequency from the token and the extension.
FLOAT64 adf_frequency(ELEMENT_STRING* e) {
    // The kHz value is built from two BCD values, the element's ADF frequency token and the
    // adf_extension variable looked up in update().
    const FLOAT32 khz = frame::bcd_adf_khz(frame::bcd(e->source[0]), frame::bcd(adf_extension));
    apply(e, adf_block);
    frame::print(e, "%.1f", static_cast<FLOAT64>(khz));
    return 13.0;
}

// Text colours as 0xRRGGBB, passed as the first colour to frame::arial.
constexpr UINT32 WHITE = 0xFFFFFF, CYAN = 0x00E5E5, YELLOW = 0xFFFF00, GREEN = 0x00FF00;

// ---- Element chain, in draw order ---------------------------------------------------------

constexpr frame::Axis NONE{};
// The cards' rotation axis reads tok::heading. The pointers' axis names no token, and their
// callbacks work out the angle from module variables instead of reading e.
constexpr frame::Axis HEADING_ROT{tok::heading, 1};
constexpr frame::Axis POINTER_ROT{0, -1};

// clang-format off
ELEMENT_STATIC_IMAGE background = frame::background(BACKGROUND);  // 210 x 230, black
// Drawn early in the chain: in rose mode the opaque rose card, drawn later, covers the arc's
// symbols on the screen.
ELEMENT_SPRITE arc_card = frame::sprite(ARC_CARD, {0, 0}, ARC_CENTRE,
    NONE, shown<not_rose, own_x>, NONE, shown<not_rose, own_y>, HEADING_ROT, shown<not_rose, card>);
ELEMENT_STRING arc_heading = frame::string({95, 25}, {117, 18}, frame::arial(WHITE, 0xFFFF80), readout<"%03.0f", not_rose>, {tok::heading});
ELEMENT_SPRITE arc_course = frame::sprite(ARC_COURSE, {0, 0}, ARC_CENTRE,
    NONE, shown<not_rose, own_x>, NONE, shown<not_rose, own_y>, POINTER_ROT, shown<not_rose, course_pointer>);
// The deviation bar takes its x from the localizer deviation times ARC_DEVIATION_SCALE and turns
// with the course pointer, so it moves across the pointer's gap.
ELEMENT_SPRITE arc_deviation = frame::sprite(ARC_DEVIATION, {0, 0}, ARC_CENTRE,
    {tok::localizer_deviation, ARC_DEVIATION_SCALE}, shown<not_rose, own_x>, NONE, shown<not_rose, own_y>, POINTER_ROT, shown<not_rose, course_pointer>);
ELEMENT_SPRITE arc_heading_line = frame::sprite(ARC_HEADING_LINE, {0, 0}, ARC_CENTRE,
    NONE, shown<not_rose, own_x>, NONE, shown<not_rose, own_y>, POINTER_ROT, shown<not_rose, heading_pointer>);
ELEMENT_STRING first_figure = frame::string({2, 2}, {210, 16}, frame::arial(WHITE, 0xFFFF00), readout<"%03.0f /">, {tok::first_figure});
ELEMENT_STRING direction_figure = frame::string({29, 2}, {183, 16}, frame::arial(WHITE, 0xFF8000), readout<"%03.0f">, {tok::arrow_direction});
ELEMENT_STRING course_readout = frame::string({75, 2}, {137, 16}, frame::arial(WHITE, 0xFFFF00), readout<"CRS  %03.0f">, {tok::selected_course});
ELEMENT_SPRITE rose_card = frame::sprite(ROSE_CARD, {0, 0}, ROSE_CARD_CENTRE,
    NONE, shown<rose_mode, own_x>, NONE, shown<rose_mode, own_y>, HEADING_ROT, shown<rose_mode, card>);
ELEMENT_SPRITE rose_course = frame::sprite(ROSE_COURSE, {0, 0}, ROSE_CENTRE,
    NONE, shown<rose_mode, own_x>, NONE, shown<rose_mode, own_y>, POINTER_ROT, shown<rose_mode, course_pointer>);
ELEMENT_SPRITE rose_deviation = frame::sprite(ROSE_DEVIATION, {0, 0}, ROSE_CENTRE,
    {tok::localizer_deviation, ROSE_DEVIATION_SCALE}, shown<rose_mode, own_x>, NONE, shown<rose_mode, own_y>, POINTER_ROT, shown<rose_mode, course_pointer>);
ELEMENT_SPRITE rose_heading_mark = frame::sprite(ROSE_HEADING_MARK, {0, 0}, ROSE_CENTRE,
    NONE, shown<rose_mode, own_x>, NONE, shown<rose_mode, own_y>, POINTER_ROT, shown<rose_mode, heading_pointer>);
ELEMENT_SPRITE rose_bearing = frame::sprite(ROSE_BEARING, {0, 0}, ROSE_CENTRE,
    NONE, shown<rose_mode, own_x>, NONE, shown<rose_mode, own_y>, POINTER_ROT, shown<rose_mode, bearing_pointer>);
ELEMENT_STRING rose_heading = frame::string({95, 17}, {117, 18}, frame::arial(WHITE, 0xFF8040), readout<"%03.0f", rose_mode>, {tok::heading});
ELEMENT_STRING nav1_distance_readout = frame::string({1, 216}, {211, 16}, frame::arial(CYAN, 0xFFFF80), readout<"%.1f Nm", nav1_distance>, {tok::nav1_distance});
ELEMENT_STRING nav1_frequency = frame::string({1, 203}, {211, 16}, frame::arial(CYAN, 0xFFFF80), nav_frequency<"%.2f", any_frequency>, {tok::nav1_active});
// ILS and CRS occupy the same rectangle, and their frequency rules choose which label shows there.
ELEMENT_STRING ils_label = frame::string({1, 190}, {211, 16}, frame::arial(CYAN, 0xFFFF80), nav_frequency<"ILS%200.0f", ils_frequency>, {tok::nav1_active});
ELEMENT_STRING crs_label = frame::string({1, 190}, {211, 16}, frame::arial(CYAN, 0xFF8040), nav_frequency<"CRS%200.0f", vor_frequency>, {tok::nav1_active});
// VOR 2 and ADF share one rectangle, as do the NAV 2 and ADF frequencies below them. vor_block and
// adf_block each require a different switch position, so at most one block shows.
ELEMENT_STRING vor2_label = frame::string({174, 190}, {38, 16}, frame::arial(YELLOW, 0xFFFF80), label<"VOR 2%200.0f", vor_block>);
ELEMENT_STRING nav2_frequency_readout = frame::string({174, 203}, {38, 16}, frame::arial(YELLOW, 0xFFFF80), nav_frequency<"%.2f", nav2_frequency>, {tok::nav2_active});
ELEMENT_STRING nav2_distance_readout = frame::string({161, 216}, {51, 16}, frame::arial(YELLOW, 0xFFFF80), readout<"%.1f Nm", nav2_distance>, {tok::nav2_distance});
ELEMENT_STRING oat = frame::string({150, 2}, {62, 16}, frame::arial(WHITE, 0xFFFF80), readout<"OAT %.0f C">, {tok::outside_air_temperature});
ELEMENT_SPRITE arrow = frame::sprite(ARROW, {0, 0}, ARROW_CENTRE,
    NONE, frame::light_own_x, NONE, frame::light_own_y, POINTER_ROT, direction_arrow);
ELEMENT_STRING arc_hdg = frame::string({63, 25}, {149, 16}, frame::arial(GREEN, 0xFFFF80), label<"HDG%200.0f", arc_mode>);
ELEMENT_STRING arc_mag = frame::string({123, 25}, {89, 16}, frame::arial(GREEN, 0xFFFF80), label<"MAG%200.0f", arc_mode>);
ELEMENT_STRING rose_hdg = frame::string({64, 20}, {148, 16}, frame::arial(GREEN, 0xFF8040), label<"HDG%200.0f", rose_mode>);
ELEMENT_STRING rose_mag = frame::string({123, 20}, {89, 16}, frame::arial(GREEN, 0xFF8040), label<"MAG%200.0f", rose_mode>);
// Bearing pointers appear in ARC and in rose mode (rose_bearing) only; any other map mode shows
// none.
ELEMENT_SPRITE arc_bearing = frame::sprite(ARC_BEARING, {0, 0}, ARC_CENTRE,
    NONE, shown<arc_mode, own_x>, NONE, shown<arc_mode, own_y>, POINTER_ROT, shown<arc_mode, bearing_pointer>);
ELEMENT_STRING adf_label = frame::string({174, 190}, {38, 16}, frame::arial(YELLOW, 0xFF8040), label<"ADF%200.0f", adf_block>);
ELEMENT_STRING adf_frequency_readout = frame::string({174, 203}, {38, 16}, frame::arial(YELLOW, 0xFF8040), adf_frequency, {tok::adf_frequency});
// GPS and NAV share one place; nav_source decides which of the two is visible.
ELEMENT_STRING gps_label = frame::string({177, 20}, {35, 16}, frame::arial(WHITE, 0xFFFF80), label<"GPS%200.0f", gps_selected>);
ELEMENT_STRING nav_label = frame::string({177, 20}, {35, 16}, frame::arial(WHITE, 0xFF8040), label<"NAV%200.0f", nav_selected>);
// Last in the chain, so the mask covers every element drawn before it.
ELEMENT_ICON battery_mask = frame::indicator(BATTERY_MASK, {0, 0}, frame::mask_while_off<battery_master>);  // 210 x 230
// clang-format on

namespace el = hsi::element;
// Each element must sit at its hsi::element number; frame::at ties each entry to that index.
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::ARC_CARD>(arc_card),
                   frame::at<el::ARC_HEADING>(arc_heading), frame::at<el::ARC_COURSE>(arc_course),
                   frame::at<el::ARC_DEVIATION>(arc_deviation), frame::at<el::ARC_HEADING_LINE>(arc_heading_line),
                   frame::at<el::FIRST_FIGURE>(first_figure), frame::at<el::DIRECTION_FIGURE>(direction_figure),
                   frame::at<el::COURSE>(course_readout), frame::at<el::ROSE_CARD>(rose_card),
                   frame::at<el::ROSE_COURSE>(rose_course), frame::at<el::ROSE_DEVIATION>(rose_deviation),
                   frame::at<el::ROSE_HEADING_MARK>(rose_heading_mark), frame::at<el::ROSE_BEARING>(rose_bearing),
                   frame::at<el::ROSE_HEADING>(rose_heading), frame::at<el::NAV1_DISTANCE>(nav1_distance_readout),
                   frame::at<el::NAV1_FREQUENCY>(nav1_frequency), frame::at<el::ILS>(ils_label),
                   frame::at<el::CRS>(crs_label), frame::at<el::VOR2>(vor2_label),
                   frame::at<el::NAV2_FREQUENCY>(nav2_frequency_readout),
                   frame::at<el::NAV2_DISTANCE>(nav2_distance_readout), frame::at<el::OAT>(oat),
                   frame::at<el::ARROW>(arrow), frame::at<el::ARC_HDG>(arc_hdg), frame::at<el::ARC_MAG>(arc_mag),
                   frame::at<el::ROSE_HDG>(rose_hdg), frame::at<el::ROSE_MAG>(rose_mag),
                   frame::at<el::ARC_BEARING>(arc_bearing), frame::at<el::ADF>(adf_label),
                   frame::at<el::ADF_FREQUENCY>(adf_frequency_readout), frame::at<el::GPS>(gps_label),
                   frame::at<el::NAV>(nav_label), frame::at<el::BATTERY_MASK>(battery_mask)};

auto mouse_areas = frame::areas();  // a display: nothing to click

// ---- Services ------------------------------------------------------------------------------

void initialize() {
    // Both bindings are made here, before any callback reads map_mode() or vor_adf_switch().
    frame::bind(rose, named::rose::NAME);
    frame::bind(adfvor, named::adfvor::NAME);
}

void update() {
    // Only these variables are refreshed here. Token sources given to elements, such as
    // tok::heading or tok::nav1_active, go through the elements' own sources, and rose and adfvor
    // are read through their bindings.
    frame::lookup_all(selected_heading, heading, course, direction, nav1_reception, nav2_reception, vor_bearing,
                      adf_bearing, adf_extension, nav_source, battery_master);
}

// Forces the map mode selector to arc and the VOR/ADF switch to VOR.
void initial_state() {
    frame::reset_shared(rose);
    frame::reset_shared(adfvor);
}

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
// All three services are set here: initialize binds the switches, update refreshes the variables,
// and initial_state resets the shared switches.
const frame::Services frame::module_services{.initialize = initialize, .update = update, .initial_state = initial_state};
