// The APU panel's selector: its positions and the knob images that show them.
// The gauge and its artwork share these.
#pragma once

#include "records.h"

namespace apu_panel {

inline constexpr int WIDTH = 108;
inline constexpr int HEIGHT = 40;

// APU selector, the integer published as "apu".
inline constexpr SINT32 OFF = 0;
inline constexpr SINT32 ON = 1;
inline constexpr SINT32 START = 2;

inline constexpr UINT32 KNOB = 0x1300;  // images KNOB + selector
inline constexpr int KNOB_SIZE = 28;
inline constexpr PIXPOINT KNOB_AT{58, 11};

// The pointer's direction in each image, degrees clockwise from straight up:
// up and left to OFF, straight up to ON, up and right to START.
inline constexpr double POINTER_DEGREES[] = {-50, 0, 50};

}  // namespace apu_panel
