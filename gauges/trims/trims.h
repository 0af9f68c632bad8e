// The stabiliser trim indicator: its lit face and the two tape windows. The
// gauge and its artwork share these.
#pragma once

#include <cstddef>

#include "records.h"

namespace trims {

inline constexpr int WIDTH = 28;
inline constexpr int HEIGHT = 81;

inline constexpr UINT32 FACE = 0x1100;        // 28 x 81
inline constexpr UINT32 LEFT_TAPE = 0x1200;   // mask 0x1201
inline constexpr UINT32 RIGHT_TAPE = 0x1400;  // mask 0x1401
inline constexpr int TAPE_W = 4;
inline constexpr int WINDOW_H = 71;  // the mask; each tape is twice as tall
inline constexpr PIXPOINT LEFT_WINDOW{8, 7};
inline constexpr PIXPOINT RIGHT_WINDOW{22, 7};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, FACE, LEFT_TAPE, RIGHT_TAPE
};
}  // namespace element

}  // namespace trims
