// The named variables the gauges share: each one is published by the gauge that
// keeps it and bound by the gauges that read it. One namespace per variable: its
// name as `NAME` and its values as named enumerators. `named::VARIABLES` lists
// them for a host to iterate and print. Plain constexpr: usable from module code.
#pragma once

#include "records.h"

namespace named {

// The APU selector, kept by the APU panel; the engine start panel arms its
// start buttons at START.
namespace apu {
inline constexpr char NAME[] = "apu";
enum Selector : SINT32 { OFF = 0, ON = 1, START = 2 };
}  // namespace apu

// The map mode, kept by the map mode selector; the HSI draws its compass by it.
namespace rose {
inline constexpr char NAME[] = "rose";
enum MapMode : SINT32 { ARC = 0, ROSE = 1, GPS = 2 };
}  // namespace rose

// The VOR/ADF lever, kept by the display control panel; the HSI's bearing
// pointer and radio blocks follow it.
namespace adfvor {
inline constexpr char NAME[] = "adfvor";
enum Source : SINT32 { VOR = 0, ADF = 1 };
}  // namespace adfvor

// The passenger signs, kept by the passenger signs panel; the upper EICAS shows
// their memo lines.
namespace nosmoking {
inline constexpr char NAME[] = "nosmoking";
enum Sign : SINT32 { OFF = 0, ON = 1 };
}  // namespace nosmoking

namespace fastenbelts {
inline constexpr char NAME[] = "fastenbelts";
using nosmoking::Sign, nosmoking::OFF, nosmoking::ON;  // the same two positions
}  // namespace fastenbelts

struct Variable {
    const char* name;
    const char* values;  // the integer values and their meaning
};

// clang-format off
inline constexpr Variable VARIABLES[] = {
    {apu::NAME, "APU selector: 0 OFF, 1 ON, 2 START"},
    {rose::NAME, "map mode: 0 ARC, 1 ROSE, 2 GPS"},
    {adfvor::NAME, "VOR/ADF lever: 0 VOR, 1 ADF"},
    {nosmoking::NAME, "no smoking sign: 0 OFF, 1 ON"},
    {fastenbelts::NAME, "fasten belts sign: 0 OFF, 1 ON"},
};
// clang-format on

}  // namespace named
