// The primary flight display in three states, against golden images.
#include <gtest/gtest.h>

#include <ostream>

#include "render_support.h"

namespace {

using render_support::Tokens;

struct PfdCase {
    const char* golden;
    Tokens tokens;
};

void PrintTo(const PfdCase& c, std::ostream* os) { *os << c.golden; }

class PfdGolden : public ::testing::TestWithParam<PfdCase> {};

TEST_P(PfdGolden, DisplayLooksAsBefore) {
    const PfdCase& c = GetParam();
    host::Host host(VORTANE_MODULE_DIR);
    host.load({"pfd"});
    const host::Surface image = render_support::draw(host, "pfd", c.tokens);
    render_support::expect_golden(image.get(), c.golden);
}

// Level flight at 250 knots and 10,000 feet on the autopilot, holding heading
// north and the selected speed and altitude; 3,048 m is too high for the
// radio altitude.
const Tokens LEVEL_FLIGHT = {
    {0x16c, 1},    {0x3d, 250},  {0x4a, 10000}, {0x4c, 29.92}, {0x51, 0},   {0x6b, 0},    {0x6a, 1},
    {0x67, 1},     {0x73, 1},    {0x74, 250},   {0x6c, 1},     {0x6d, 10000}, {0x33d, 3048},
};

// Climbing turn: 30 degrees right bank, 5 degrees nose up, flight director
// bars on the attitude, deviation scales with the pointers off centre,
// approach armed, flaps 20 and the radio altitude shown.
// The simulator's bank and pitch read positive for a left bank and nose down.
const Tokens RIGHT_BANK = {
    {0x16c, 1},  {0x3d, 160},  {0x4a, 2000}, {0x4c, 29.92}, {0x50, -30}, {0x4e, -5},    {0x318, 1},
    {0x319, -5}, {0x31a, -30},  {0x2c, 1},    {0x28, 30},    {0x29, -20}, {0x67, 1},    {0x69, 1},
    {0x70, 1},   {0x33d, 600}, {0x148, 10922.67}, {0x73, 1}, {0x74, 160}, {0x6c, 1},  {0x6d, 3000},
    {0x22c, 12}, {0x78, 800},
};

Tokens battery_off() {
    Tokens t = LEVEL_FLIGHT;
    t.front() = {0x16c, 0};
    return t;
}

const PfdCase CASES[] = {
    {"pfd_level_flight", LEVEL_FLIGHT},
    {"pfd_right_bank_flight_director", RIGHT_BANK},
    {"pfd_battery_off", battery_off()},
};

INSTANTIATE_TEST_SUITE_P(Render, PfdGolden, ::testing::ValuesIn(CASES),
                         [](const auto& test) { return std::string(test.param.golden); });

}  // namespace
