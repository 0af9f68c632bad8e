// panelhost: the command-line panel host.
//   panelhost script FILE|-   runs a scenario (one JSON command a line)
//   panelhost render ...      draws a panel or one gauge to a PNG file
// The Windows host has no drawing: only `script`.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "host.h"
#include "paths.h"
#include "scenario.h"
#ifdef VORTANE_RENDER
#include "panel.h"
#include "render.h"
#include "render_command.h"
#endif

namespace {

#ifdef VORTANE_RENDER

struct RenderRequest {
    std::string panel;
    std::string gauge;
    std::string output;
    std::string state;
    std::optional<int> window;
};

// Loads the gauges, sets the state, runs two host frames (the first applies
// each gauge's initial state) and draws.
void render(host::Host& panel_host, const RenderRequest& request) {
    std::optional<host::Panel> panel;
    if (!request.panel.empty()) {
        panel = host::load_panel(request.panel);
        if (request.window) (void)panel->window(*request.window);  // a missing window is an error before any work
        host::load_panel_gauges(panel_host, *panel);
    } else {
        panel_host.load({request.gauge});
    }
    if (!request.state.empty()) host::apply_state_file(panel_host.values(), request.state);
    panel_host.run_frame();
    panel_host.run_frame();

    host::Surface image;
    if (panel) {
        host::PanelRenderer renderer(panel_host, *panel);
        image = request.window ? renderer.render_window(*request.window) : renderer.render_all();
    } else {
        image = host::GaugeRenderer(*panel_host.find(request.gauge)).render();
    }
    host::write_png(image.get(), request.output);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Panel host: loads gauge modules, runs scenarios, renders panels"};
    app.require_subcommand(1);
    std::string modules;
    app.add_option("--modules", modules, "folder of the gauge modules (default: modules/ beside this program)");

#ifdef _WIN32
    bool play_sounds = false;
    app.add_flag("--play-sounds", play_sounds, "play the gauges' sound cues too (they are always recorded)");
#endif
    std::string script_file;
    CLI::App* script = app.add_subcommand("script", "run a scenario: one JSON command a line, one JSON reply a line");
    script->add_option("FILE", script_file, "scenario file, or - for standard input")->required();

#ifdef VORTANE_RENDER
    RenderRequest request;
    CLI::App* render_cmd = app.add_subcommand("render", "draw a panel or one gauge to a PNG file");
    auto* panel_opt = render_cmd->add_option("--panel", request.panel, "panel file (INI): all windows, or --window N");
    auto* gauge_opt = render_cmd->add_option("--gauge", request.gauge, "one gauge module, drawn at its own size");
    panel_opt->excludes(gauge_opt);
    render_cmd->add_option("-o,--output", request.output, "PNG file to write")->required();
    render_cmd->add_option("--state", request.state, "JSON file {\"tokens\": {\"0x3d\": 250, ...}}");
    render_cmd->add_option("--window", request.window, "only window N of the panel ([WindowNN])")->needs(panel_opt);

#endif

    CLI11_PARSE(app, argc, argv);
#ifdef VORTANE_RENDER
    if (render_cmd->parsed() && request.panel.empty() && request.gauge.empty()) {
        std::cerr << "panelhost render: give --panel FILE or --gauge NAME\n";
        return 2;
    }
#endif

    const std::filesystem::path module_dir = modules.empty() ? host::default_module_dir(argv[0]) : std::filesystem::path(modules);
    host::Host panel_host(module_dir);
#ifdef _WIN32
    host::Host::play_sounds(play_sounds);
#endif
    host::ScenarioRunner runner(panel_host);
#ifdef VORTANE_RENDER
    host::add_render_command(runner, panel_host);
#endif

    if (script->parsed()) {
        if (script_file == "-") {
            runner.run(std::cin, std::cout);
            return 0;
        }
        std::ifstream in(script_file);
        if (!in) {
            std::cerr << "panelhost: cannot read scenario " << script_file << "\n";
            return 2;
        }
        runner.run(in, std::cout);
    }
#ifdef VORTANE_RENDER
    if (render_cmd->parsed()) {
        try {
            render(panel_host, request);
        } catch (const std::exception& e) {
            std::cerr << "panelhost render: " << e.what() << "\n";
            return 1;
        }
    }
#endif
    return 0;
}
