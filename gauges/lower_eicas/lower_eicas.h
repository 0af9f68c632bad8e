// Geometry the lower engine display's records and its artwork share: the two
// EPR dials (needle pivots and calibration points) and the readout frames the
// overlay draws round the EPR and N2 strings.
#pragma once

#include <cstddef>

#include "records.h"

namespace lower_eicas {

inline constexpr int WIDTH = 158;
inline constexpr int HEIGHT = 155;
inline constexpr int OVERLAY_WIDTH = WIDTH;
inline constexpr int OVERLAY_HEIGHT = 150;

// EPR needles: the pivot on the gauge and the calibration from 1.0 to 1.4.
inline constexpr PIXPOINT LEFT_EPR_PIVOT{29, 32};
inline constexpr PIXPOINT RIGHT_EPR_PIVOT{84, 32};
inline NONLINEARITY left_epr_calibration[] = {{{53, 32}, 1.0, 0}, {{10, 16}, 1.4, 0}};
inline NONLINEARITY right_epr_calibration[] = {{{109, 31}, 1.0, 0}, {{66, 17}, 1.4, 0}};
inline constexpr double EPR_LIMIT = 1.4;  // the red tick at the end of each arc

// Needle bitmap: 25 x 2, turning about (2, 2) on the left dial and (2, 3) on the right.
inline constexpr int NEEDLE_LENGTH = 25;
inline constexpr int NEEDLE_WIDTH = 2;

// The readout frames on the overlay, top left and size in gauge pixels: each
// closes round its readout's widest text ("1.00", "100.0") from the top of the
// figures to the baseline, a pixel and more clear. The oil readouts stand
// unframed, so their labels between the engines have room.
inline constexpr PIXBOX EPR_WINDOWS[] = {{30, 19, 28, 12}, {86, 19, 28, 12}};
inline constexpr PIXBOX N2_WINDOWS[] = {{15, 74, 32, 12}, {72, 74, 32, 12}};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, OVERLAY, LEFT_EPR_NEEDLE, RIGHT_EPR_NEEDLE, LEFT_EPR, RIGHT_EPR, EPR_LABEL, RIGHT_N2, LEFT_N2,
    N2_LABEL, LEFT_OIL_TEMP, RIGHT_OIL_TEMP, OIL_TEMP_LABEL, TEMP_LABEL, LEFT_OIL_PRES, RIGHT_OIL_PRES,
    OIL_PRES_LABEL, PRES_LABEL, MASK
};
}  // namespace element

}  // namespace lower_eicas
