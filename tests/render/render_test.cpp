// The renderer: golden images of gauges in chosen states, and pixel probes
// that pin down how each element kind is placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "render_art.h"
#include "render_gauge.h"
#include "render_support.h"

namespace {

using namespace render_gauge;
using render_support::Tokens;

// ---- Golden images -------------------------------------------------------------------

struct GoldenCase {
    const char* golden;
    const char* module_dir;
    const char* gauge;
    Tokens tokens;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, GaugeLooksAsBefore) {
    const GoldenCase& c = GetParam();
    host::Host host(c.module_dir);
    host.load({c.gauge});
    const host::Surface image = render_support::draw(host, c.gauge, c.tokens);
    render_support::expect_golden(image.get(), c.golden);
}

const GoldenCase GOLDEN_CASES[] = {
    // 120 knots is a calibration point: the needle points straight at it.
    {"standby_airspeed_120", VORTANE_MODULE_DIR, "standby_airspeed", {{0x3d, 120}}},
    // 110 knots lies halfway between the points of 100 and 120.
    {"standby_airspeed_110", VORTANE_MODULE_DIR, "standby_airspeed", {{0x3d, 110}}},
    {"battery_switch_off", VORTANE_MODULE_DIR, "battery_switch", {{0x16c, 0}}},
    {"battery_switch_on", VORTANE_MODULE_DIR, "battery_switch", {{0x16c, 1}}},
    // Everything at rest; the labels in each font.
    {"render_gauge_rest", VORTANE_RENDER_TEST_MODULE_DIR, "render_gauge", {}},
    // Sprite shifted and turned inside its mask, moving images at their second
    // bound, slider moved, icon image 1, lamp shown, needle between its points.
    {"render_gauge_moved",
     VORTANE_RENDER_TEST_MODULE_DIR,
     "render_gauge",
     {{SPRITE_X, 6},
      {SPRITE_Y, -4},
      {SPRITE_ROT, 30},
      {BLOCK_X, 100},
      {TAPE_Y, 0},
      {SLIDER_X, 5},
      {SLIDER_Y, 3},
      {ICON_TOKEN, 1},
      {LAMP_TOKEN, 1},
      {NEEDLE_TOKEN, 45}}},
};

INSTANTIATE_TEST_SUITE_P(Render, Golden, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const auto& test) { return std::string(test.param.golden); });

// ---- Pixel probes of the test gauge ------------------------------------------------------

using namespace render_art;

struct Probe {
    const char* what;
    Tokens tokens;
    PIXPOINT at;
    std::uint32_t colour;
};

void PrintTo(const Probe& p, std::ostream* os) { *os << p.what; }

const std::uint32_t BACKDROP = render_support::unlit(GREY);  // the root is drawn unlit

const Probe PROBES[] = {
    // Moving image on x, bounds 0 and 100, picture 8 wide in a 40-wide window at x 50.
    {"moving image at the first bound: picture at the window's left edge", {{BLOCK_X, 0}}, {51, 8}, GREEN},
    {"moving image at the first bound: window's right end empty", {{BLOCK_X, 0}}, {88, 8}, BACKDROP},
    {"moving image at the second bound: picture at the window's right edge", {{BLOCK_X, 100}}, {88, 8}, GREEN},
    {"moving image halfway: picture in the middle", {{BLOCK_X, 50}}, {70, 8}, GREEN},
    {"moving image beyond its bound stops at the edge", {{BLOCK_X, 250}}, {89, 8}, GREEN},
    {"moving image below its bound stops at the edge", {{BLOCK_X, -90}}, {50, 11}, GREEN},
    // The picture's first and last pixel rows lie on rows 4 and 11, its height
    // (8) inside the 10-high window, nothing of it below.
    {"moving image: picture's first row on the window's first row", {{BLOCK_X, 0}}, {51, 4}, GREEN},
    {"moving image: picture's last row", {{BLOCK_X, 0}}, {51, 11}, GREEN},
    {"moving image: the window's rows below the picture empty", {{BLOCK_X, 0}}, {51, 12}, BACKDROP},
    {"moving image: nothing above the window", {{BLOCK_X, 0}}, {51, 3}, BACKDROP},
    // Tape on y, bounds 100 then 0: 40 high (yellow over blue) in a 20-high window.
    {"tape at the first bound: window's first row shows the tape's first", {{TAPE_Y, 100}}, {105, 4}, YELLOW},
    {"tape at the first bound: window's last row shows tape row 19", {{TAPE_Y, 100}}, {105, 23}, YELLOW},
    {"tape: nothing below the window", {{TAPE_Y, 100}}, {105, 24}, BACKDROP},
    {"tape at the second bound: window's first row shows tape row 20", {{TAPE_Y, 0}}, {105, 4}, BLUE},
    {"tape at the second bound: window's last row shows the tape's last", {{TAPE_Y, 0}}, {105, 23}, BLUE},
    {"tape halfway: the last yellow row is window row 10", {{TAPE_Y, 50}}, {105, 13}, YELLOW},
    {"tape halfway: the first blue row is window row 11", {{TAPE_Y, 50}}, {105, 14}, BLUE},
    {"tape at the first bound shows its top", {{TAPE_Y, 100}}, {105, 22}, YELLOW},
    {"tape at the second bound shows its bottom", {{TAPE_Y, 0}}, {105, 5}, BLUE},
    {"tape halfway: top half of the window yellow", {{TAPE_Y, 50}}, {105, 8}, YELLOW},
    {"tape halfway: bottom half of the window blue", {{TAPE_Y, 50}}, {105, 18}, BLUE},
    // Sprite: texture middle on the texture centre (22, 22 on the gauge).
    {"sprite at rest: white tip to the right", {}, {33, 21}, WHITE},
    {"sprite at rest: red bar left of the centre", {}, {14, 21}, RED},
    {"sprite at rest: texture corner outside the round mask", {}, {9, 9}, BACKDROP},
    // A positive angle turns the texture counterclockwise; a positive x or y
    // result moves the texture point seen at the centre, so the picture moves
    // left or up.
    {"sprite turned 90 degrees counterclockwise: tip above the centre", {{SPRITE_ROT, 90}}, {22, 10}, WHITE},
    {"sprite turned -90 degrees: tip below the centre", {{SPRITE_ROT, -90}}, {21, 33}, WHITE},
    {"sprite with x -4: tip moves right", {{SPRITE_X, -4}}, {37, 21}, WHITE},
    {"sprite with x -6: tip cut by the mask's edge", {{SPRITE_X, -6}}, {40, 21}, BACKDROP},
    {"sprite with y 4: bar moves up", {{SPRITE_Y, 4}}, {14, 17}, RED},
    // Slider at (50, 20), x scale 2, y scale 1; its black hole is transparent.
    {"slider at rest", {}, {51, 21}, WHITE},
    {"slider's black pixels let the background through", {}, {55, 25}, BACKDROP},
    {"slider moved by value times scale", {{SLIDER_X, 5}, {SLIDER_Y, 3}}, {61, 24}, WHITE},
    {"slider moved: hole moved too", {{SLIDER_X, 5}, {SLIDER_Y, 3}}, {65, 28}, BACKDROP},
    // Unlit icon of three images, the third missing.
    {"icon image 0, unlit", {{ICON_TOKEN, 0}}, {75, 25}, render_support::unlit(RED)},
    {"icon image 1, unlit", {{ICON_TOKEN, 1}}, {75, 25}, render_support::unlit(GREEN)},
    {"icon value 1.9 shows image 1", {{ICON_TOKEN, 1.9}}, {75, 25}, render_support::unlit(GREEN)},
    {"icon image 2 has no bitmap: nothing drawn", {{ICON_TOKEN, 2}}, {75, 25}, BACKDROP},
    {"icon value beyond the last image: the last (missing) one", {{ICON_TOKEN, 7}}, {75, 25}, BACKDROP},
    {"icon value below 0: image 0", {{ICON_TOKEN, -3}}, {75, 25}, render_support::unlit(RED)},
    // Lit indicator, hidden unless its token reads 1.
    {"hidden lamp not drawn", {{LAMP_TOKEN, 0}}, {89, 25}, BACKDROP},
    {"shown lamp drawn lit", {{LAMP_TOKEN, 1}}, {89, 25}, RED},
    // Needle pivot (62, 56): 0 points right, 90 points down.
    {"needle at its first point", {{NEEDLE_TOKEN, 0}}, {75, 56}, WHITE},
    {"needle at its last point", {{NEEDLE_TOKEN, 90}}, {61, 70}, WHITE},
    {"needle halfway between its points", {{NEEDLE_TOKEN, 45}}, {70, 65}, WHITE},
    {"needle beyond its table stops at the last point", {{NEEDLE_TOKEN, 400}}, {61, 70}, WHITE},
    {"needle below its table stops at the first point", {{NEEDLE_TOKEN, -50}}, {75, 56}, WHITE},
    {"needle away from where it points", {{NEEDLE_TOKEN, 90}}, {75, 56}, BACKDROP},
    // Label strings: the spaces and the number after the label do not show.
    {"label shows nothing after its label", {}, {47, 50}, BACKDROP},
};

class Probes : public ::testing::TestWithParam<Probe> {};

TEST_P(Probes, PixelHasTheColourTheRuleGives) {
    const Probe& p = GetParam();
    host::Host host(VORTANE_RENDER_TEST_MODULE_DIR);
    host.load({"render_gauge"});
    const host::Surface image = render_support::draw(host, "render_gauge", p.tokens);
    const std::uint32_t got = render_support::pixel(image.get(), p.at.x, p.at.y);
    EXPECT_LE(render_support::channel_distance(got, p.colour), 8)
        << p.what << ": pixel (" << p.at.x << ", " << p.at.y << ") is #" << std::hex << got << ", expected #"
        << p.colour;
}

INSTANTIATE_TEST_SUITE_P(RenderGauge, Probes, ::testing::ValuesIn(PROBES));

// ---- Fonts ---------------------------------------------------------------------------------

TEST(Fonts, GaugeFontNamesMapToInstalledFamilies) {
    const struct {
        const char* gauge_font;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial narrow", "Liberation Sans Narrow"},
        {"Quartz", "DSEG7 Classic"},
        {"Courier", "Courier"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::font_family(c.gauge_font), c.family) << c.gauge_font;
}

// ---- Unlit strings ----------------------------------------------------------------------

// The brightest channel value inside a box of the image.
int brightest(cairo_surface_t* image, PIXBOX box) {
    int most = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const std::uint32_t c = render_support::pixel(image, x, y);
            most = std::max(
                {most, static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)});
        }
    return most;
}

// A string element without IMAGE_USE_BRIGHT is drawn at 60 %, like every other
// unlit element: the white "ARIAL" label, its flag cleared after evaluation.
TEST(Renderer, StringWithoutBrightFlagIsDrawnAtSixtyPercent) {
    host::Host host(VORTANE_RENDER_TEST_MODULE_DIR);
    host.load({"render_gauge"});
    host.run_frame();
    constexpr std::size_t ARIAL = 8;
    constexpr PIXBOX BOX{2, 44, 48, 12};
    ELEMENT_HEADER* label = host.find("render_gauge")->elements[ARIAL];
    ASSERT_NE(label->image_flags & IMAGE_USE_BRIGHT, 0U);  // the label lights itself
    host::GaugeRenderer renderer(*host.find("render_gauge"));
    const int lit = brightest(renderer.render().get(), BOX);
    EXPECT_GE(lit, 200);  // near white inside the thin strokes
    label->image_flags &= ~static_cast<UINT32>(IMAGE_USE_BRIGHT);
    const int unlit = brightest(renderer.render().get(), BOX);
    EXPECT_NEAR(unlit, 0.6 * lit, 3);
}

// A gauge drawn twice shows the same pixels: nothing of one draw leaks into the next.
TEST(Renderer, DrawingAgainGivesTheSameImage) {
    host::Host host(VORTANE_RENDER_TEST_MODULE_DIR);
    host.load({"render_gauge"});
    host.run_frame();
    host::GaugeRenderer renderer(*host.find("render_gauge"));
    const host::Surface first = renderer.render();
    const host::Surface second = renderer.render();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            ASSERT_EQ(render_support::pixel(first.get(), x, y), render_support::pixel(second.get(), x, y))
                << "(" << x << ", " << y << ")";
}

// A gauge drawn onto an image whose pixels are offset from its user space
// (a device offset) lands where the offset puts it, like any Cairo drawing.
TEST(Renderer, DrawingHonoursTheTargetsDeviceOffset) {
    host::Host host(VORTANE_RENDER_TEST_MODULE_DIR);
    host.load({"render_gauge"});
    host.run_frame();
    host::GaugeRenderer renderer(*host.find("render_gauge"));
    const host::Surface alone = renderer.render();
    const host::Surface image = host::make_image(WIDTH + 7, HEIGHT + 3);
    cairo_surface_set_device_offset(image.get(), 7, 3);
    const host::Context cr = host::make_context(image.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    renderer.draw(cr.get());
    cairo_surface_flush(image.get());
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            ASSERT_EQ(render_support::pixel(image.get(), x + 7, y + 3), render_support::pixel(alone.get(), x, y))
                << "(" << x << ", " << y << ")";
}

}  // namespace
