// Every gauge against golden images, in a lit state with realistic values and
// in another (switched off, or another mode): tests/golden/<gauge>_<state>.png.
// These guard where each element is drawn as much as how. And the default
// panel, in representative states, narrows no text beyond a small factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/render/render.h"
#include "host/protocol/render_command.h"
#include "render_support.h"
#include "host/protocol/scenario.h"

namespace {

const std::filesystem::path STATES = std::filesystem::path(VORTANE_GOLDEN_DIR) / "states";

// Sets the token state of tests/golden/states/STATE.json and presses every
// mouse area of the gauges named in `press` once, in order: the switch panels
// keep their own state, so their lit pictures need the switches thrown.
void apply(host::Host& host, host::ScenarioRunner& runner, const std::string& state,
           const std::vector<std::string>& press) {
    host::apply_state_file(runner, STATES / (state + ".json"));
    host.run_frame();
    for (const std::string& gauge : press)
        for (int area = 1;; ++area) {  // areas are numbered from 1
            const nlohmann::ordered_json click = {{"cmd", "click"}, {"gauge", gauge}, {"area", area}};
            const auto reply = runner.handle(click.dump());
            if (!reply || !(*reply)["ok"].get<bool>()) break;
        }
    host.run_frame();
    host.run_frame();
}

struct GoldenCase {
    std::string gauge;
    std::string state;       // tests/golden/states/STATE.json
    bool press_all = false;  // every mouse area pressed once after the state is set
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.gauge << "_" << c.state; }

// The displays: lit in cruise and in approach, and cold (battery off).
const char* const DISPLAYS[] = {"pfd",
                                "hsi",
                                "upper_eicas",
                                "lower_eicas",
                                "fuel_quantity",
                                "standby_airspeed",
                                "standby_altimeter",
                                "nav_computer_1",
                                "nav_computer_2",
                                "chrono"};
// The panels of switches, levers and knobs: as loaded on a cold aircraft, and
// in approach with every switch thrown once.
const char* const CONTROLS[] = {
    "mode_control_panel", "efis_control",  "map_mode_selector", "radio_panel", "transponder",
    "throttles",          "fuel_cutoff",   "fuel_selector",     "flaps",       "spoilers",
    "gear_lever",         "trims",         "park_brake",        "autobrake",   "upper_panel_lights",
    "apu_panel",          "engine_start",  "pass_signs",        "anti_ice",    "landing_lights",
    "exterior_lights",    "battery_switch"};

std::vector<GoldenCase> cases() {
    std::vector<GoldenCase> out;
    for (const char* g : DISPLAYS) {
        out.push_back({g, "cruise"});
        out.push_back({g, "approach"});
        out.push_back({g, "cold"});
    }
    for (const char* g : CONTROLS) {
        out.push_back({g, "cold"});
        out.push_back({g, "approach", true});
    }
    return out;
}

class GaugeGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GaugeGolden, LooksAsBefore) {
    const GoldenCase& c = GetParam();
    host::Host host(VORTANE_MODULE_DIR);
    host::ScenarioRunner runner(host);
    host.load({c.gauge});
    apply(host, runner, c.state, c.press_all ? std::vector<std::string>{c.gauge} : std::vector<std::string>{});
    const host::Surface image = host::GaugeRenderer(*host.find(c.gauge)).render();
    render_support::expect_golden(image.get(), c.gauge + "_" + c.state);
}

INSTANTIATE_TEST_SUITE_P(Render, GaugeGolden, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.gauge + "_" + test.param.state; });

// The default panel's texts fit their boxes: none is narrowed below this
// factor. Liberation Sans Narrow, the condensed face the gauges also use, is
// about 0.82 of the width of Liberation Sans: down to 0.8 a narrowed text reads
// like that face; further, its letters crowd.
constexpr double LEAST_NARROWING = 0.8;

class DefaultPanelText : public ::testing::TestWithParam<const char*> {};

TEST_P(DefaultPanelText, NarrowsNothingMuch) {
    host::Host host(VORTANE_MODULE_DIR);
    host::ScenarioRunner runner(host);
    const host::Panel panel = host::load_panel(std::filesystem::path(VORTANE_PANEL_DIR) / "default.ini");
    host::load_panel_gauges(host, panel);
    const std::string state = GetParam();
    std::vector<std::string> press;
    if (state != "cold")
        for (const char* g : CONTROLS) press.emplace_back(g);
    apply(host, runner, state, press);
    host::PanelCanvas canvas(host, panel);
    canvas.draw_all();
    for (const auto& [gauge, narrowed] : canvas.narrowed())
        for (const host::Narrowed& n : narrowed)
            EXPECT_GE(n.factor, LEAST_NARROWING) << gauge << " element " << n.index << " in " << state;
}

INSTANTIATE_TEST_SUITE_P(Render, DefaultPanelText, ::testing::Values("cruise", "approach", "cold"));

}  // namespace
