// Standby airspeed indicator: one needle over a lit face, 60 knots at the top of
// the dial, clockwise to 400. The needle is kept on the scale from 0 to 400.
#include "standby_airspeed.h"

#include "frame.h"

namespace {

using standby_airspeed::calibration;

FLOAT64 airspeed_needle(ELEMENT_NEEDLE* e) {
    FLOAT64 knots = e->source.value;
    if (knots > 400) knots = 400;
    if (knots < 0) knots = 0;
    frame::light(e);
    return knots;
}

// Element chain, in draw order.
ELEMENT_STATIC_IMAGE background = frame::background(0x100);                 // 181 x 181, black
ELEMENT_ICON dial_face = frame::indicator(0x1200, {0, 0}, frame::light_own);      // 181 x 181 lit face
ELEMENT_NEEDLE needle = frame::needle(0x1100, standby_airspeed::PIVOT, {6, 6}, tok::airspeed, calibration, airspeed_needle);  // 79 x 11
namespace el = standby_airspeed::element;
frame::Chain chain{frame::at<el::BACKGROUND>(background), frame::at<el::DIAL_FACE>(dial_face),
                   frame::at<el::NEEDLE>(needle)};

auto mouse_areas = frame::areas();

}  // namespace

GAUGEHDR frame::gauge_header = frame::gauge(frame::GAUGE_NAME, chain, mouse_areas);
const frame::Services frame::module_services{};
