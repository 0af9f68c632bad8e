// Drawing what no instrument shows: any value in any token draws something
// sane and quickly; pictures beyond the size limits are refused by FILE:LINE;
// hostile state files and render paths get errors, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "host/base/errors.h"
#include "host/render/render.h"
#include "host/protocol/render_command.h"
#include "host/protocol/scenario.h"
#include "render_support.h"
#include "tokens.h"

namespace {

namespace fs = std::filesystem;
using render_support::error_of;
using render_support::parse_panel_text;

// Every token of the catalogue set to `value` (BCD tokens to their largest),
// then every gauge drawn. Values that are not finite, huge or at the edge of
// 32 bits must neither throw nor leave an unusable picture.
TEST(AbsurdValues, EveryGaugeDrawsAnyValueInEveryToken) {
    // A fresh host is loaded with every module it lists as available, so each of its gauges faces
    // the same hostile token values.
    host::Host h(VORTANE_MODULE_DIR);
    h.load(h.available());
    std::vector<std::unique_ptr<host::GaugeRenderer>> renderers;
    // One renderer per gauge is built once and reused for every value, so the index i matches
    // h.gauges()[i] in the failure messages.
    for (const auto& g : h.gauges()) renderers.push_back(std::make_unique<host::GaugeRenderer>(*g));
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e308,
                             -1e308,
                             2147483648.0,
                             -2147483648.0};
    for (const double v : values) {
        // BCD tokens get 4294967295, the largest unsigned 32-bit number, rather than v, since they
        // hold packed digits and not a double; every other token gets v itself, NaN and infinities
        // included.
        for (const auto& t : tok::TOKENS) h.values().set(t.id, host::is_bcd_token(t.id) ? 4294967295.0 : v);
        // Two frames run between setting the tokens and drawing, so the gauges have gone through
        // frames with the new values before render() is called.
        h.run_frame();
        h.run_frame();
        for (std::size_t i = 0; i < renderers.size(); ++i) {
            host::Surface image;
            // ASSERT stops the whole test at the first throwing gauge; the message names the gauge
            // and the value that broke it.
            ASSERT_NO_THROW(image = renderers[i]->render()) << h.gauges()[i]->name << " with " << v;
            // A surface can be returned without a throw and still be in an error state, so its
            // cairo status is checked as well.
            EXPECT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS) << h.gauges()[i]->name << " " << v;
        }
        // The host's log is cleared after each value, so each value starts with an empty log.
        h.clear_log();
    }
}

// Pitch and bank of 2^31 degrees once made the renderer run out of memory.
TEST(AbsurdValues, PrimaryFlightDisplayDrawsAttitudeOfTwoToTheThirtyFirst) {
    host::Host h(VORTANE_MODULE_DIR);
    // Besides pfd, battery_switch is loaded with it.
    h.load({"pfd", "battery_switch"});
    h.values().set(tok::pitch, 2147483648.0);
    h.values().set(tok::bank, 2147483648.0);
    h.run_frame();
    h.run_frame();
    host::Surface image;
    ASSERT_NO_THROW(image = host::GaugeRenderer(*h.find("pfd")).render());
    // The process id in the file name keeps test runs in parallel from writing the same file.
    const fs::path out = fs::temp_directory_path() / ("pfd_attitude_" + std::to_string(::getpid()) + ".png");
    // Writing a PNG reads every pixel of the surface, so a broken picture shows up here as well as
    // in render().
    EXPECT_NO_THROW(host::write_png(image.get(), out));
    fs::remove(out);
}

TEST(PictureLimits, PanelFilesBeyondThemAreRefusedByLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[Window00]\nsize=16384,16384\nposition=16383,16383\n", "test.ini:2: size: 16384 is out of range 1..8192"},
        {"[Window00]\nposition=8000,0\nsize=193,10\n",
         "test.ini:1: [Window00] reaches 8193,10 in the panel image, beyond the limit of 8192 pixels a side"},
        {"[Window00]\nsize=100,100\ngauge00=pfd!VORTANE, 0, 0, 8193, 10\n",
         "test.ini:3: gauge00: 8193 is out of range -8192..8192"},
        {"[Window00]\nsize=8192,8192\n[Window01]\nsize=8192,8192\n[Window02]\nsize=8192,8192\n"
         "[Window03]\nsize=8192,8192\n[Window04]\nsize=8192,8192\n",
         "test.ini:9: the panel's windows and gauges reach 335544320 pixels, beyond the limit of 268435456"},
        {"[Window00]\nsize=10,10\ngauge00=pfd!VORTANE,0,0,8192,8192\ngauge01=pfd!VORTANE,0,0,8192,8192\n"
         "gauge02=pfd!VORTANE,0,0,8192,8192\ngauge03=pfd!VORTANE,0,0,8192,8192\n",
         "test.ini:6: the panel's windows and gauges reach 268435556 pixels, beyond the limit of 268435456"},
        {"[Window00]\nsize=10,10\ngauge00=pfd!VORTANE,0,0,10\n" + std::string(5000, ';') + "\n",
         "test.ini:4: line is 5000 bytes long, beyond the limit of 4096"},
    };
    // The substr(0, 80) keeps the failure output short when the 5000-byte line is shown.
    for (const auto& c : cases) EXPECT_EQ(error_of([&] { (void)parse_panel_text(c.text); }), c.message) << c.text.substr(0, 80);
}

TEST(PictureLimits, GaugeDrawnBeyondThemByItsAspectIsRefusedByLine) {
    host::Host h(VORTANE_MODULE_DIR);
    // Only a width of 8000 is given, so the height comes from the gauge's aspect: the expected
    // 8000 x 11000 is a height 11/8 of the width, and 11000 is beyond 8192.
    host::Panel panel = parse_panel_text("[Window00]\nsize=100,100\ngauge00=pfd!VORTANE, 0, 0, 8000\n");
    host::load_panel_gauges(h, panel);
    EXPECT_EQ(error_of([&] { (void)host::PanelLayout::resolve(h, panel); }),
              "test.ini:3: gauge pfd would be drawn 8000 x 11000 pixels, beyond the limit of 8192 pixels a side");
}

TEST(PanelFileForms, ByteOrderMarkOfWindowsEditorsIsSkipped) {
    // A byte order mark at the very start is dropped, and the CRLF line ends are read as plain
    // line ends.
    const host::Panel panel = parse_panel_text("\xEF\xBB\xBF[Window00]\r\nsize=20,10\r\n");
    ASSERT_EQ(panel.windows.size(), 1u);
    EXPECT_EQ(panel.windows[0].width, 20);
    // Only at the start of the file.
    EXPECT_EQ(error_of([&] { (void)parse_panel_text("[Window00]\n\xEF\xBB\xBFsize=20,10\n"); }),
              "test.ini:2: unknown key \"\xEF\xBB\xBFsize\" (expected size_mm, position, size, background_color or "
              "gaugeNN)");
}

TEST(PanelFileForms, NegativeWindowNumberIsNamedPlainly) {
    const host::Panel panel = parse_panel_text("[Window00]\nsize=20,10\n");
    // Neither error carries a line number, since no line of the file is at fault.
    EXPECT_EQ(error_of([&] { (void)panel.window(-1); }), "test.ini: no window -1 (windows are numbered 0 to 999)");
    EXPECT_EQ(error_of([&] { (void)panel.window(7); }), "test.ini: no window 7 (no [Window07] section)");
}

TEST(HostileStateFiles, AreRefusedWithTheFileNamed) {
    host::ValueStore values;
    // 100000 opening brackets nest far beyond the limit of 32.
    const std::string deep = R"({"tokens":{"0x16c":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    EXPECT_EQ(error_of([&] { host::apply_state_text(values, deep, "deep.json"); }),
              "deep.json: state file has arrays or objects nested beyond the limit of 32");
    // Found by fuzzing: a number beyond a double ended the program.
    EXPECT_EQ(error_of([&] {
                  // 1e999 is beyond the range of a double; rfind(prefix, 0) == 0 checks only that
                  // the message starts with the given text.
                  host::apply_state_text(values, R"({"tokens":{"0x3d":1e999}})", "big.json");
              }).rfind("big.json: not a JSON document: [json.exception.out_of_range.406] number overflow", 0),
              0u);
    const fs::path big = fs::temp_directory_path() / ("big_state_" + std::to_string(::getpid()) + ".json");
    // The padding alone is 16777217 bytes, one more than the 16777216 limit, so the file is
    // refused by its length.
    std::ofstream(big) << R"({"tokens":{"0x3d":1},"pad":")" << std::string((16 << 20) + 1, 'x') << "\"}";
    EXPECT_EQ(error_of([&] { host::apply_state_file(values, big); }),
              big.string() + ": longer than the limit of 16777216 bytes for a state file");
    fs::remove(big);
    // Token 0x3d is still 0 after all three files, although big.json and the oversized file both
    // set it, so no refused file sets any token.
    EXPECT_EQ(values.get(0x3d), 0.0);
}

TEST(HostilePaths, RenderPathHoldingNulIsRefusedAndNothingWritten) {
    host::Host h(VORTANE_MODULE_DIR);
    host::ScenarioRunner runner(h);
    host::add_render_command(runner);
    ASSERT_EQ(runner.handle(R"({"cmd":"load","gauges":["battery_switch"]})")->value("ok", false), true);
    const fs::path dir = fs::temp_directory_path() / ("nul_path_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "out.png").string();
    const auto reply =
        *runner.handle(R"({"cmd":"render","gauge":"battery_switch","path":")" + path + R"(\u0000.txt"})");
    EXPECT_EQ(reply["error"], "field \"path\" holds a NUL character: \"" + path + "\\u0000.txt\"");
    // The directory stays empty: the command refuses the path before anything is written.
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
