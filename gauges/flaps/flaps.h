// The flap lever: its seven detents, each with its label row, its handle image
// and the handle position that commands it. The gauge and its artwork share
// these.
#pragma once

#include <cstddef>

#include "records.h"

namespace flaps {

inline constexpr int WIDTH = 43;
inline constexpr int HEIGHT = 299;

inline constexpr int LABEL_X = 29;
inline constexpr PIXPOINT LABEL_BOX{16, 14};

struct Detent {
    const char* name;   // the label's visible text
    int label_y;        // the label row
    UINT32 image;       // the handle drawn at this detent
    PIXPOINT position;  // where that image stands
    PIXPOINT size;      // its size
    UINT32 command;     // the flap handle position commanded, 0 to 16383
};

inline constexpr Detent DETENTS[] = {
    {"0", 58, 0x1100, {1, 20}, {41, 56}, 0x0},       {"5", 84, 0x1200, {1, 58}, {40, 48}, 0xaaa},
    {"10", 118, 0x1300, {1, 99}, {40, 41}, 0x1555},  {"15", 149, 0x1400, {1, 133}, {42, 36}, 0x2000},
    {"20", 185, 0x1500, {1, 171}, {41, 32}, 0x2aaa}, {"25", 221, 0x1600, {1, 215}, {41, 24}, 0x3555},
    {"30", 249, 0x1700, {1, 248}, {41, 21}, 0x3fff},
};

// Element numbers, in chain order (frame::at holds the chain to them).
namespace element {
enum Element : std::size_t {
    BACKGROUND, LABEL_0, LABEL_5, LABEL_10, LABEL_15, LABEL_20, LABEL_25, LABEL_30, HANDLE_0, HANDLE_5, HANDLE_10,
    HANDLE_15, HANDLE_20, HANDLE_25, HANDLE_30
};
}  // namespace element

}  // namespace flaps
