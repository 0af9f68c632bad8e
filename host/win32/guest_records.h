// The records of a 32-bit gauge module as they lie in its emulated address
// space: the layout of frame/records.h with 4-byte pointers (its layout checks
// for a pointer size of 4 hold for these offsets). The one place the host
// writes down where a 32-bit module keeps a field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/records.h"
#include "host/core/element_kinds.h"

namespace host::win32::guest {

inline constexpr std::uint32_t NONE = 0xFFFFFFFF;  // a field the record does not have

// LINKAGE: module id at 0, then three pointers, then the fields below.
inline constexpr std::uint32_t LINKAGE_FLAGS = 12;
inline constexpr std::uint32_t LINKAGE_PRIORITY = 16;
inline constexpr std::uint32_t LINKAGE_VERSION = 20;
inline constexpr std::uint32_t LINKAGE_GAUGES = 24;  // GAUGEHDR** (the first is the gauge)

// IMPORT_ENTRY: the id at 0, the table pointer at 4.
inline constexpr std::uint32_t IMPORT_PANELS = 4;
inline constexpr std::uint32_t PANELS_ENTRIES = 5;  // the five host operations, 4 bytes each

// GAUGEHDR: version at 0.
inline constexpr std::uint32_t HEADER_NAME = 4;
inline constexpr std::uint32_t HEADER_ELEMENT_LIST = 8;
inline constexpr std::uint32_t HEADER_DEFAULT_WIDTH = 48;
inline constexpr std::uint32_t HEADER_MOUSE_RECTS = 56;
inline constexpr std::uint32_t HEADER_CALLBACK = 60;
inline constexpr std::size_t MAX_NAME = 256;  // longest gauge or variable name read

// MOUSERECT: the fields before the callback are those of the native record.
inline constexpr std::uint32_t MOUSERECT_SIZE = 44;
inline constexpr std::uint32_t MOUSERECT_CALLBACK = 36;

// MODULE_VAR: token at 0.
inline constexpr std::uint32_t VAR_POINTER = 4;
inline constexpr std::uint32_t VAR_VALUE = 16;
inline constexpr std::uint32_t VAR_PREVIOUS = 24;
inline constexpr std::uint32_t VAR_SIZE = 32;

// ELEMENT_HEADER, common to every kind (40 bytes).
inline constexpr std::uint32_t KIND = 0;
inline constexpr std::uint32_t BITMAP = 4;
inline constexpr std::uint32_t POSITION = 8;
inline constexpr std::uint32_t REFERENCE = 16;
inline constexpr std::uint32_t NEXT_LIST = 24;
inline constexpr std::uint32_t IMAGE_FLAGS = 32;

// Where each kind keeps its sources, callbacks, results, scales and bounds.
struct Layout {
    std::array<std::uint32_t, host::MAX_CHANNELS> sources;    // MODULE_VARs
    std::array<std::uint32_t, host::MAX_CHANNELS> callbacks;  // 4-byte callback pointers
    std::array<std::uint32_t, host::MAX_CHANNELS> results;
    std::array<std::uint32_t, host::MAX_CHANNELS> scales;
    std::array<std::uint32_t, host::MAX_CHANNELS> bounds;  // two FLOAT64s, first and second
};

// clang-format off
inline constexpr Layout LAYOUTS[] = {
    // static image
    {{NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // needle: source 40, callback 72, calibration 76, count 80, result 88
    {{40, NONE, NONE}, {72, NONE, NONE}, {88, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // string: sources 40, 72, 104, callback 136, result 184, text 192
    {{40, 40 + VAR_SIZE, 40 + 2 * VAR_SIZE}, {136, NONE, NONE}, {184, NONE, NONE}, {NONE, NONE, NONE},
     {NONE, NONE, NONE}},
    // slider: source_x 40, scale_x 72, callback_x 80, source_y 88, scale_y 120, callback_y 128, results 136, 144
    {{40, 88, NONE}, {80, 128, NONE}, {136, 144, NONE}, {72, 120, NONE}, {NONE, NONE, NONE}},
    // icon: source 40, callback 72, switch mode 76, images 80, result 88
    {{40, NONE, NONE}, {72, NONE, NONE}, {88, NONE, NONE}, {NONE, NONE, NONE}, {NONE, NONE, NONE}},
    // moving image: source_x 40, min_x 72, callback_x 88, source_y 96, min_y 128, callback_y 144, results 152, 160
    {{40, 96, NONE}, {88, 144, NONE}, {152, 160, NONE}, {NONE, NONE, NONE}, {72, 128, NONE}},
    // sprite: texture scales 40, 44; x: 48, 80, 88; y: 96, 128, 136; rotation: 144, 176, 184; results 192, 200, 208
    {{48, 96, 144}, {88, 136, 184}, {192, 200, 208}, {80, 128, 176}, {NONE, NONE, NONE}},
};
// clang-format on
static_assert(std::size(LAYOUTS) == ELEMENT_TYPE_SPRITE + 1, "a layout for every element kind");

// The fields only one kind has.
inline constexpr std::uint32_t NEEDLE_CALIBRATION = 76;
inline constexpr std::uint32_t NEEDLE_CALIBRATION_COUNT = 80;
inline constexpr std::uint32_t STRING_BOX = 140;
inline constexpr std::uint32_t STRING_COLOUR = 148;
inline constexpr std::uint32_t STRING_SECOND_COLOUR = 152;
inline constexpr std::uint32_t STRING_FONT = 160;
inline constexpr std::uint32_t STRING_WEIGHT = 164;
inline constexpr std::uint32_t STRING_TEXT = 192;
inline constexpr std::uint32_t ICON_IMAGES = 80;
inline constexpr std::uint32_t SPRITE_TEXTURE_SCALE = 40;
// A calibration table longer than this is a record fault, not a table.
inline constexpr std::uint32_t MAX_CALIBRATION = 4096;
static_assert(sizeof(NONLINEARITY) == 24, "a calibration point has no pointer: the same 24 bytes in both layouts");

}  // namespace host::win32::guest
