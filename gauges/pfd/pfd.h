// Geometry the primary flight display's records and its artwork share: where
// the tapes, scales and dials lie, and how many pixels a knot, a foot, a degree
// or a unit of deviation moves. The element records and the artwork both use
// these, so the marks on a strip stand where its moving image puts them.
#pragma once

#include <cstddef>

#include "records.h"

namespace pfd {

inline constexpr int WIDTH = 320;
inline constexpr int HEIGHT = 440;

// ---- Tapes: a long strip sliding in its window (a moving image) --------------------

struct Tape {
    PIXPOINT position;   // the window's top left on the gauge
    int width, height;   // the strip
    int window_width, window_height;
    double top_value;    // value at the first bound: the strip's top edge on the window's top edge
    int index_y;         // gauge row of the readout's middle, where the current value stands

    // Strip pixels per unit of value: the strip travels (height - window) over the bounds top_value..0.
    [[nodiscard]] constexpr double pixels_per_unit() const { return (height - window_height) / top_value; }
    // Row of the strip on which `value` is marked.
    [[nodiscard]] constexpr double row_of(double value) const {
        return index_y - position.y + (height - window_height) - pixels_per_unit() * value;
    }
};

inline constexpr Tape SPEED_TAPE{{1, 55}, 47, 962, 49, 246, 368, 170};       // knots
inline constexpr Tape ALTITUDE_TAPE{{245, 55}, 46, 6188, 60, 245, 42280, 169};  // feet

// The readout windows cut out of the tapes' windows, in gauge pixels (x, y, w, h).
inline constexpr PIXBOX SPEED_READOUT_BOX{3, 157, 39, 26};
inline constexpr PIXBOX ALTITUDE_READOUT_BOX{257, 157, 48, 25};

// Selected-value markers beside the tapes: a marker bitmap sliding in a tall
// window by the difference between the selected and the current value.
struct Marker {
    PIXPOINT position;
    int width, height, window_height;
    double first, second;  // bounds: difference at the window's top and at its bottom

    // Gauge row of the bitmap's top edge for a difference `d` within the bounds.
    [[nodiscard]] constexpr double top_at(double d) const {
        return position.y + (d - first) / (second - first) * (window_height - height);
    }
};

inline constexpr Marker SPEED_MARKER{{38, 55}, 13, 20, 246, 60, -58};
inline constexpr Marker ALTITUDE_MARKER{{243, 55}, 13, 20, 245, 700, -1000};

// ---- Attitude ---------------------------------------------------------------------------

inline constexpr PIXPOINT SPHERE_CENTRE{141, 168};
inline constexpr int SPHERE_SIZE = 400;                 // square texture
inline constexpr double PIXELS_PER_DEGREE = 3.75;       // pitch: 37.5 pixels per 10 degrees
inline constexpr int SPHERE_MASK_WIDTH = 232;
inline constexpr int SPHERE_MASK_HEIGHT = 258;
inline constexpr PIXBOX ATTITUDE_WINDOW{56, 86, 171, 172};  // the sphere is seen inside this rounded box

// Bank pointer: value 60 + bank, 0 to 120; 60 points straight up.
inline constexpr PIXPOINT BANK_PIVOT{139, 168};
inline NONLINEARITY bank_calibration[] = {{{73, 129}, 0, 0}, {{141, 90}, 60, 0}, {{209, 130}, 120, 0}};
inline constexpr double BANK_ZERO = 60;

// Flight director bars, each sliding in a 90 x 90 window around the sphere's middle.
inline constexpr PIXPOINT FD_WINDOW{96, 123};
inline constexpr int FD_WINDOW_SIZE = 90;

// ---- Heading ---------------------------------------------------------------------------

inline constexpr PIXPOINT ROSE_CENTRE{141, 425};
inline constexpr int ROSE_SIZE = 242;          // compass card texture, radius 121
inline constexpr int HEADING_MARKER_SIZE = 260;
inline constexpr int ROSE_MASK_WIDTH = 260;
inline constexpr int ROSE_MASK_HEIGHT = 430;
inline constexpr int ROSE_WINDOW_TOP = 292;    // the card and the marker are seen below this row

// ---- Vertical speed ---------------------------------------------------------------------

inline constexpr PIXPOINT VS_WINDOW{299, 90};
inline constexpr int VS_WINDOW_WIDTH = 20;
inline constexpr int VS_WINDOW_HEIGHT = 162;
inline constexpr double VS_BOUND = 3050;      // feet per minute at the window's top; minus at its bottom
inline constexpr double VS_LIMIT = 3000;      // the pointer stops here
inline constexpr int VS_POINTER_HEIGHT = 3;
inline constexpr int VS_MARKER_HEIGHT = 9;

// Gauge row of the middle of a `height`-pixel image at `fpm` feet per minute.
inline constexpr double vs_row(double fpm, int height) {
    return VS_WINDOW.y + height / 2.0 + (VS_BOUND - fpm) / (2 * VS_BOUND) * (VS_WINDOW_HEIGHT - height);
}

// ---- Deviation scales --------------------------------------------------------------------

inline constexpr double DEVIATION_FULL = 127;  // the deviation tokens' full scale: two dots
inline constexpr double LOCALIZER_PIXELS = 0.464566929133858;
inline constexpr double GLIDESLOPE_PIXELS = 0.475;
inline constexpr PIXPOINT LOCALIZER_SCALE{79, 258};
inline constexpr PIXPOINT LOCALIZER_POINTER{133, 261};  // 17 x 11
inline constexpr PIXPOINT GLIDESLOPE_SCALE{229, 105};
inline constexpr PIXPOINT GLIDESLOPE_POINTER{231, 159};  // 10 x 18

// ---- Flaps ---------------------------------------------------------------------------------

inline constexpr PIXPOINT FLAP_PIVOT{207, 54};
inline NONLINEARITY flap_calibration[] = {
    {{194, 40}, 0, 0},  {{205, 32}, 5, 0},  {{220, 35}, 10, 0}, {{230, 45}, 15, 0},
    {{230, 59}, 20, 0}, {{223, 70}, 25, 0}, {{208, 76}, 30, 0},
};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, FACE, ROSE, SPHERE, SPEED_TAPE, SPEED_READOUT, ALTITUDE_TAPE, ALT_HUNDREDS, ALT_TEN_THOUSANDS,
    ALT_THOUSANDS, BANK_POINTER, VS_POINTER, HEADING_MARKER, LOC_SCALE, GS_SCALE, LOC_POINTER, GS_POINTER,
    SELECTED_VS, SELECTED_MACH, SELECTED_SPEED, FD_LABEL, BARO, SEL_ALT_HUNDREDS, SEL_ALT_THOUSANDS, SELECTED_HEADING,
    H_LABEL, SPEED_MARKER, ALTITUDE_MARKER, AP_LABEL, NAV_LABEL, HDG_LABEL, APR_LABEL, RADIO_ALTITUDE, FD_PITCH_BAR,
    FD_ROLL_BAR, FLAP_POINTER, FLAP_READOUT, BATTERY_MASK
};
}  // namespace element

}  // namespace pfd
