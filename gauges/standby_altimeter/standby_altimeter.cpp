// Standby altimeter: a lit face marked 0 to 9, one needle turning once per
// thousand feet, and a window with the whole altitude in at least five digits.
#include "standby_altimeter.h"

#include <cmath>

#include "frame.h"

namespace {

using standby_altimeter::calibration;

FLOAT64 altitude_window(ELEMENT_STRING* e) {
    return frame::print_lit(e, "%05.0f", frame::narrowed(e->source[0].value));
}

FLOAT64 altitude_needle(ELEMENT_NEEDLE* e) {
    const FLOAT64 within_thousand = std::fmod(e->source.value, 1000);  // keeps the altitude's sign
    frame::light(e);
    return within_thousand;
}


// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);              // 147 x 149, black
ELEMENT_ICON dial_face = frame::indicator(0x1200, {0, 0}, frame::light_own);   // 147 x 149 lit face
ELEMENT_STRING window = frame::string({50, 42}, {99, 24}, frame::LABEL, altitude_window, {tok::altitude});
ELEMENT_NEEDLE needle = frame::needle(0x1100, standby_altimeter::PIVOT, {6, 7}, tok::altitude, calibration, altitude_needle);  // 59 x 11
namespace el = standby_altimeter::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::DIAL_FACE>(dial_face),
                   frame::at<el::WINDOW>(window), frame::at<el::NEEDLE>(needle)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
