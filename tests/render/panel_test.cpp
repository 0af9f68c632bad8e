// Panel files, drawing a panel, the state file and the scenario command "render".
#include "host/render/render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/base/errors.h"
#include "render_art.h"
#include "host/protocol/render_command.h"
#include "render_gauge.h"
#include "render_support.h"
#include "host/protocol/scenario.h"

namespace {

namespace fs = std::filesystem;
using render_support::error_of;
using render_support::parse_panel_text;
using render_support::pixel;

// ---- Parsing -------------------------------------------------------------------------

TEST(PanelFile, ReadsWindowsAndGauges) {
    // Among the forms this text uses: ';' and '//' comment lines, a ';' comment after a value,
    // section and key names in any case ([WINDOW00], SIZE), and Window01 given before Window00 and
    // gauge01 before gauge00.
    const host::Panel panel = parse_panel_text(
        "; a panel\n"
        "// another comment\n"
        "[Window Titles]\n"
        "window01=Overhead\n"
        "\n"
        "[Window01]\n"
        "size_mm=500,300\n"
        "position=700, 10   ; beside the main panel\n"
        "size=500,300\n"
        "background_color=10,20,30\n"
        "gauge01=battery_switch!vortane, 20, 30, 46\n"
        "gauge00=standby_airspeed!VORTANE, 1, 2, 181, 170\n"
        "[WINDOW00]\n"
        "SIZE=640,480\n"
        "gauge00=standby_altimeter!VORTANE, -5, 7\n");
    // Windows come out sorted by number, so Window00 is first although its section comes last.
    ASSERT_EQ(panel.windows.size(), 2U);
    const host::PanelWindow& main = panel.windows[0];
    EXPECT_EQ(main.number, 0);
    EXPECT_EQ(main.width, 640);
    // With no background_color the background is 0.
    EXPECT_EQ(main.background, 0U);
    ASSERT_EQ(main.gauges.size(), 1U);
    EXPECT_EQ(main.gauges[0].x, -5);
    // A gauge line without a width leaves width empty, so the width comes from elsewhere when the
    // gauge is drawn.
    EXPECT_FALSE(main.gauges[0].width);

    const host::PanelWindow& overhead = panel.window(1);
    EXPECT_EQ(overhead.title, "Overhead");
    EXPECT_EQ(overhead.line, 6);
    EXPECT_EQ(overhead.x, 700);
    EXPECT_EQ(overhead.y, 10);
    EXPECT_EQ(overhead.size_mm, std::make_pair(500, 300));
    // 10,20,30 is packed as red, green and blue bytes: 0x0A, 0x14, 0x1E.
    EXPECT_EQ(overhead.background, 0x0A141EU);
    ASSERT_EQ(overhead.gauges.size(), 2U);  // in the order of their numbers
    EXPECT_EQ(overhead.gauges[0].module, "standby_airspeed");
    EXPECT_EQ(overhead.gauges[0].height, 170);
    EXPECT_EQ(overhead.gauges[1].module, "battery_switch");
    EXPECT_EQ(overhead.gauges[1].name, "vortane");
    EXPECT_EQ(overhead.gauges[1].width, 46);
    EXPECT_FALSE(overhead.gauges[1].height);
    EXPECT_EQ(overhead.gauges[1].line, 11);
    // modules() follows the sorted windows, then each window's gauges by number.
    EXPECT_EQ(panel.modules(), (std::vector<std::string>{"standby_altimeter", "standby_airspeed", "battery_switch"}));
}

struct BadFile {
    const char* what;
    const char* text;
    const char* message;
};

// gtest prints each bad case by its description instead of its bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

class BadPanelFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadPanelFile, ErrorNamesFileLineAndProblem) {
    const BadFile& b = GetParam();
    const std::string message = error_of([&] { (void)parse_panel_text(b.text); });
    // A substring match, so a message may say more than the case expects, as "size: 0 is out of
    // range" does, which also carries a range elsewhere.
    EXPECT_NE(message.find(b.message), std::string::npos) << "message: \"" << message << "\"";
}

const BadFile BAD_FILES[] = {
    {"no window", "; nothing\n", "test.ini: no [WindowNN] section"},
    {"key before any section", "size=1,1\n", "test.ini:1: \"size\" outside a section"},
    {"unknown section", "[Window00]\nsize=1,1\n[Views]\n", "test.ini:3: unknown section [Views]"},
    {"unclosed section", "[Window00\n", "test.ini:1: section header without closing ']'"},
    {"window twice", "[Window00]\nsize=1,1\n[Window00]\n", "test.ini:3: second [Window00] section (first at line 1)"},
    {"window without size", "\n[Window03]\nposition=0,0\n", "test.ini:2: [Window03] has no size"},
    {"line without '='", "[Window00]\nsize 10,10\n", "test.ini:2: expected key=value"},
    {"unknown key", "[Window00]\nsize=1,1\nvisible=1\n", "test.ini:3: unknown key \"visible\""},
    {"key twice", "[Window00]\nsize=1,1\nsize=2,2\n", "test.ini:3: \"size\" given twice"},
    {"size with one number", "[Window00]\nsize=640\n", "test.ini:2: size: expected width,height"},
    {"size not a number", "[Window00]\nsize=640,big\n", "test.ini:2: size: \"big\" is not an integer"},
    {"size zero", "[Window00]\nsize=0,10\n", "test.ini:2: size: 0 is out of range"},
    {"colour out of range", "[Window00]\nsize=1,1\nbackground_color=0,300,0\n",
     "test.ini:3: background_color: 300 is out of range 0..255"},
    {"gauge without '!'", "[Window00]\nsize=1,1\ngauge00=battery_switch, 1, 2\n",
     "test.ini:3: gauge00: expected <module>!<gauge name>"},
    {"gauge without position", "[Window00]\nsize=1,1\ngauge00=battery_switch!VORTANE\n",
     "test.ini:3: gauge00: position x, y missing"},
    {"gauge with a bad module name", "[Window00]\nsize=1,1\ngauge00=../x!VORTANE, 1, 2\n",
     "test.ini:3: gauge00: bad module name \"../x\""},
    {"gauge with too many numbers", "[Window00]\nsize=1,1\ngauge00=a!VORTANE, 1, 2, 3, 4, 5\n",
     "test.ini:3: gauge00: expected x, y[, width[, height]]"},
    {"gauge with zero width", "[Window00]\nsize=1,1\ngauge00=a!VORTANE, 1, 2, 0\n",
     "test.ini:3: gauge00: width must be positive"},
    {"title of a missing window", "[Window Titles]\nwindow04=Pedestal\n[Window00]\nsize=1,1\n",
     "test.ini:2: title for window 4, which has no section"},
};

INSTANTIATE_TEST_SUITE_P(Panel, BadPanelFile, ::testing::ValuesIn(BAD_FILES));

TEST(PanelFile, MissingFileIsNamed) {
    // No line number, as the file could not be read at all.
    EXPECT_EQ(error_of([] { (void)host::load_panel("/nonexistent/panel.ini"); }),
              "cannot read panel file /nonexistent/panel.ini");
}

// ---- Against the host ------------------------------------------------------------------

TEST(PanelGauges, UnknownModuleOrGaugeNameIsNamedWithItsLine) {
    host::Host host(VORTANE_MODULE_DIR);
    const host::Panel unknown =
        parse_panel_text("[Window00]\nsize=10,10\ngauge00=battery_switch!VORTANE,0,0\ngauge01=nope!VORTANE,0,0\n");
    EXPECT_EQ(error_of([&] { host::load_panel_gauges(host, unknown); }), "test.ini:4: unknown gauge module \"nope\"");
    EXPECT_EQ(host.gauges().size(), 0U);  // nothing loaded

    const host::Panel misnamed = parse_panel_text("[Window00]\nsize=10,10\n\ngauge00=battery_switch!PANEL,0,0\n");
    host::load_panel_gauges(host, misnamed);
    EXPECT_EQ(error_of([&] { (void)host::PanelLayout::resolve(host, misnamed); }),
              "test.ini:4: module battery_switch has no gauge \"PANEL\" (its gauge is \"VORTANE\")");
}

TEST(PanelGauges, DefaultPanelLoadsAndDraws) {
    host::Host host(VORTANE_MODULE_DIR);
    const host::Panel panel = host::load_panel(fs::path(VORTANE_PANEL_DIR) / "default.ini");
    host::load_panel_gauges(host, panel);
    host.run_frame();
    host::PanelCanvas canvas(host, panel);
    canvas.draw_all();
    cairo_surface_t* image = canvas.image();
    int right = 0;
    // The whole-panel picture is as wide as the rightmost window edge, x plus width.
    for (const auto& w : panel.windows) right = std::max(right, w.x + w.width);
    EXPECT_EQ(cairo_image_surface_get_width(image), right);
}

// The test gauge placed twice: at twice its size (height from its aspect) and
// at its own size.
TEST(PanelDrawing, GaugesArePlacedAndScaledInTheirWindow) {
    using namespace render_gauge;
    using render_art::RED;
    // The test module directory holds render_gauge, whose bitmaps come from render_art.
    host::Host host(VORTANE_RENDER_TEST_MODULE_DIR);
    // gauge00 is 240 wide, with its height from the aspect; the probes take that as twice WIDTH by
    // twice HEIGHT. gauge01 has no width and is drawn at its own size.
    const host::Panel panel = parse_panel_text(
        "[Window00]\nposition=100,50\nsize=400,300\nbackground_color=0,0,255\n"
        "gauge00=render_gauge!VORTANE, 10, 20, 240\n"
        "gauge01=render_gauge!vortane, 260, 200\n");
    host::load_panel_gauges(host, panel);
    // LAMP_TOKEN set to 1 lights the lamp, so the probes expect it RED.
    host.values().set(LAMP_TOKEN, 1);
    host.run_frame();
    // Window 0 alone: the picture is the window itself, 400 wide, without its position offset.
    host::PanelCanvas window_canvas(host, panel, 0);
    window_canvas.draw_all();
    cairo_surface_t* window = window_canvas.image();
    ASSERT_EQ(cairo_image_surface_get_width(window), 400);
    const std::uint32_t backdrop = render_support::unlit(render_art::GREY);
    const struct {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {5, 5, 0x0000FF},                                             // window background
        {10 + 2 * (LAMP_POS.x + 5), 20 + 2 * (LAMP_POS.y + 5), RED},  // lamp, scaled 2x
        {10 + 2 * WIDTH - 1, 20 + 2 * HEIGHT - 1, backdrop},          // bottom right corner of the 2x gauge
        {10 + 2 * WIDTH + 1, 20 + 2 * HEIGHT + 1, 0x0000FF},          // just outside it
        {260 + LAMP_POS.x + 5, 200 + LAMP_POS.y + 5, RED},            // lamp of the native-size copy
    };
    // Each probe accepts a channel distance of up to 8 from the expected colour. The lamp probes
    // add 5 to LAMP_POS, the middle of the 10 x 10 lamp bitmap.
    for (const auto& p : probes)
        EXPECT_LE(render_support::channel_distance(pixel(window, p.x, p.y), p.colour), 8)
            << "(" << p.x << ", " << p.y << ") is #" << std::hex << pixel(window, p.x, p.y);

    // All windows: the window at its position, black elsewhere.
    host::PanelCanvas canvas(host, panel);
    canvas.draw_all();
    cairo_surface_t* all = canvas.image();
    // 500 is the window's x of 100 plus its width of 400.
    EXPECT_EQ(cairo_image_surface_get_width(all), 500);
    // (50, 20) lies left of and above the window at (100, 50), so it is black.
    EXPECT_EQ(pixel(all, 50, 20), 0x000000U);
    // (105, 55) is 5 pixels into the window, at its blue background.
    EXPECT_EQ(pixel(all, 105, 55), 0x0000FFU);
    EXPECT_EQ(error_of([&] { host::PanelCanvas(host, panel, 3); }), "test.ini: no window 3 (no [Window03] section)");
}

// ---- State files and the scenario command ----------------------------------------------

class RenderCommands : public ::testing::Test {
protected:
    // The runner is given the render command before any line is sent. The process id keeps the
    // temporary folders of parallel runs apart, and the destructor removes the folder.
    RenderCommands() : host(VORTANE_MODULE_DIR), runner(host) {
        host::add_render_command(runner);
        dir = fs::temp_directory_path() / ("render_commands_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~RenderCommands() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Dereferencing handle's result assumes that every line sent gets a reply.
    nlohmann::ordered_json send(const std::string& line) { return *runner.handle(line); }

    host::Host host;
    host::ScenarioRunner runner;
    fs::path dir;
};

TEST_F(RenderCommands, StateFileSetsTokensInTheScenarioForms) {
    // Token keys are taken as hex strings or in decimal ("364" is 0x16c), and a BCD value may be
    // given as a hex string.
    host::apply_state_file(runner, write("state.json", R"({"tokens": {"0x3d": 250.5, "0x18": "0x1130", "364": 1}})"));
    EXPECT_EQ(host.values().get(0x3d), 250.5);
    EXPECT_EQ(host.values().get(0x18), 0x1130);
    EXPECT_EQ(host.values().get(364), 1);
}

TEST_F(RenderCommands, BadStateFileIsNamedAndSetsNothing) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"tokens\": {", "state.json: not a JSON document"},
        {"[1, 2]", "state.json: expected an object"},
        {R"({"tokens": {}, "frames": 2})", "state.json: unknown key \"frames\""},
        {R"({"tokens": [1]})", "state.json: field \"tokens\" must be an object"},
        {R"({"tokens": {"0x3d": 90, "0x18": 1.5}})", "state.json: token 0x18 takes a 32-bit BCD integer"},
        {R"({"tokens": {"speed": 90}})", "state.json: token \"speed\" is not a number"},
        {R"({"tokens": {"0x3d": true}})", "state.json: value of token 0x3d must be a number"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of([&] { host::apply_state_file(runner, write("state.json", c.text)); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " -> \"" << message << "\"";
        // 0x3d stays 0 even where the file gives 90 before the bad 0x18, so the whole file is
        // checked before any token is set.
        EXPECT_EQ(host.values().get(0x3d), 0.0) << c.text;
    }
}

TEST_F(RenderCommands, RenderCommandWritesTheGaugeAtItsOwnSize) {
    ASSERT_TRUE(send(R"({"cmd":"load","gauges":["battery_switch"]})")["ok"].get<bool>());
    const fs::path out = dir / "bat.png";
    const auto reply = send(R"({"cmd":"render","gauge":"battery_switch","path":")" + out.string() + "\"}");
    // The gauge's own size is 23 x 35 pixels, given width first.
    EXPECT_EQ(reply["size"].dump(), "[23,35]");
    // "BAT" is wider than its 19-pixel box at 0.8 of its 12-pixel height.
    ASSERT_EQ(reply["narrowed"].size(), 1u) << reply.dump();
    EXPECT_EQ(reply["narrowed"][0]["i"], 2);
    EXPECT_GT(reply["narrowed"][0]["factor"].get<double>(), 0.85);
    EXPECT_LT(reply["narrowed"][0]["factor"].get<double>(), 1.0);
    // Reading the PNG back confirms that the file on disk holds the reported size.
    host::Surface written(cairo_image_surface_create_from_png(out.c_str()));
    ASSERT_EQ(cairo_surface_status(written.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(written.get()), 23);
    EXPECT_EQ(cairo_image_surface_get_height(written.get()), 35);
}

TEST_F(RenderCommands, BadRenderCommandsAreRefusedByName) {
    ASSERT_TRUE(send(R"({"cmd":"load","gauges":["battery_switch"]})")["ok"].get<bool>());
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"render","gauge":"pfd","path":"x.png"})", "gauge \"pfd\" is not loaded"},
        {R"({"cmd":"render","gauge":"battery_switch"})", "missing field \"path\""},
        {R"({"cmd":"render","gauge":"battery_switch","path":7})", "field \"path\" must be a string"},
        {R"({"cmd":"render","gauge":"battery_switch","path":"/nonexistent/dir/x.png"})",
         "cannot write PNG /nonexistent/dir/x.png"},
    };
    for (const auto& c : cases) {
        const auto reply = send(c.line);
        EXPECT_FALSE(reply["ok"].get<bool>()) << c.line;
        // The error is matched as a substring, so the reply may add detail such as the system's
        // reason.
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos) << reply.dump();
    }
}

}  // namespace
