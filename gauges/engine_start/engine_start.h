// The engine start panel's layout: the engine selector knob, the two start
// buttons with their amber bars. The gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace engine_start {

inline constexpr int WIDTH = 128;
inline constexpr int HEIGHT = 44;

// Engine selector: which start button is armed.
inline constexpr SINT32 CENTRE = 0;
inline constexpr SINT32 ENGINE_1 = 1;
inline constexpr SINT32 ENGINE_2 = 2;

inline constexpr UINT32 KNOB = 0x1100;  // images KNOB + selector
inline constexpr int KNOB_SIZE = 28;
inline constexpr PIXPOINT KNOB_AT{49, 17};

// The pointer's direction in each image, degrees clockwise from straight up:
// up for the centre, up and left towards "1", up and right towards "2".
inline constexpr double POINTER_DEGREES[] = {0, -50, 50};

inline constexpr UINT32 BAR = 0x1200;  // amber bar, lit while the starter is engaged
inline constexpr int BAR_W = 18;
inline constexpr int BAR_H = 7;
inline constexpr PIXPOINT LEFT_BAR{6, 20};
inline constexpr PIXPOINT RIGHT_BAR{103, 19};

inline constexpr PIXBOX LEFT_BUTTON{2, 17, 25, 12};
inline constexpr PIXBOX RIGHT_BUTTON{99, 16, 25, 12};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, KNOB, LEFT_BAR, RIGHT_BAR, TITLE, L_LABEL, R_LABEL, ONE_LABEL, TWO_LABEL
};
}  // namespace element

}  // namespace engine_start
