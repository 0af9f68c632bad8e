// The HSI in arc and rose mode, with the VOR and the ADF block, and blanked,
// against golden images. The switches are set by clicking the map mode
// selector and the display control panel, as on the panel.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "render_support.h"

namespace {

using render_support::Tokens;

struct HsiCase {
    const char* golden;
    std::vector<std::pair<const char*, std::size_t>> clicks;  // gauge, area
    Tokens tokens;
};

void PrintTo(const HsiCase& c, std::ostream* os) { *os << c.golden; }

class HsiGolden : public ::testing::TestWithParam<HsiCase> {};

TEST_P(HsiGolden, DisplayLooksAsBefore) {
    const HsiCase& c = GetParam();
    host::Host host(VORTANE_MODULE_DIR);
    host.load({"map_mode_selector", "efis_control", "hsi"});
    host.run_frame();  // the first draws, which put both switches back
    for (const auto& [gauge, area] : c.clicks) host.click(*host.find(gauge), area);
    const host::Surface image = render_support::draw(host, "hsi", c.tokens);
    render_support::expect_golden(image.get(), c.golden);
}

// Heading 020 with the heading bug on 040 and course 350, half a dot of
// deviation, the VOR 60 and the ADF 300 degrees right of the nose; NAV 1 on
// 110.30 at 12.5 Nm, NAV 2 on 113.75 at 40.2 Nm, ADF on 1234.5.
const Tokens FLIGHT = {
    {0x16c, 1},     {0x51, 20},    {0x6b, 40},    {0x356, 350},  {0x158, 90},   {0x157, 270},
    {0x28, 32},     {0x3b, 60},    {0x27, 300},   {0x155, -15},  {0x350, 0},    {0x31, 300},
    {0x3a, 300},    {0x1f, 12.5},  {0x23, 40.2},  {0x18, 0x1030}, {0x1b, 0x1375}, {0x10, 0x234},
    {0x12, 0x105},
};

Tokens battery_off() {
    Tokens t = FLIGHT;
    t.front() = {0x16c, 0};
    return t;
}

constexpr std::size_t ROSE_AREA = 3, ADF_LEVER = 3;

const HsiCase CASES[] = {
    {"hsi_arc", {}, FLIGHT},
    {"hsi_rose_vor", {{"map_mode_selector", ROSE_AREA}}, FLIGHT},
    {"hsi_rose_adf", {{"map_mode_selector", ROSE_AREA}, {"efis_control", ADF_LEVER}}, FLIGHT},
    {"hsi_battery_off", {}, battery_off()},
};

INSTANTIATE_TEST_SUITE_P(Render, HsiGolden, ::testing::ValuesIn(CASES),
                         [](const auto& test) { return std::string(test.param.golden); });

}  // namespace
