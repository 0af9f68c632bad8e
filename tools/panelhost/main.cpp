// panelhost: the command-line panel host.
//   panelhost script FILE|-   runs a scenario (one JSON command a line)
//   panelhost render ...      draws a panel or one gauge to a PNG file
//   panelhost serve ...       the live panel in the browser (host/web/)
//   panelhost link-table      the FlightGear link's tables (host/link/)
// The Windows host has no drawing: only `script`.
//   panelhost --win32 DIR ... runs DIR/<deliverable>.gau, the 32-bit Windows
//   modules, under x86-32 emulation instead of the native modules (the
//   backends of a build: backends.h).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/base/paths.h"
#include "host/protocol/scenario.h"
#include "tools/panelhost/backends.h"
#ifdef VORTANE_RENDER
#include <unistd.h>

#include "host/render/flight_render.h"
#include "host/render/render.h"
#include "host/protocol/render_command.h"
#include "host/link/table.h"
#include "host/protocol/session.h"
#include "host/web/serve.h"
#endif

namespace {

#ifdef VORTANE_RENDER

struct RenderRequest {
    std::string panel;
    std::string gauge;
    std::string output;
    std::string state;
    std::string preset;
    std::optional<int> window;
    int scale = 1;
    std::string flight;
    host::FlightPictures pictures;
};

// The image enlarged `scale` times, each pixel a square block: for looking
// closely at what the gauges draw, pixel by pixel.
host::Surface enlarged(cairo_surface_t* image, int scale) {
    // The enlarged size is the source size times scale: a 200×100 image with scale 3 gives
    // 600×300, and cairo_scale maps each source pixel onto a 3×3 block of the output.
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    host::Surface out = host::make_image(w * scale, h * scale);
    host::Context cr = host::make_context(out.get());
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_surface(cr.get(), image, 0, 0);
    // The filter is set on the pattern that set_source_surface just installed, so it must come
    // after that call; nearest-neighbour keeps each block one flat colour instead of blending it
    // with its neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr.get());
    return out;
}

// Starts the session (host/protocol/session.h) and draws.
void render(host::Host& panel_host, host::ScenarioRunner& runner, const RenderRequest& request) {
    // The session is started as a picture session with everything the options named; when it
    // yields a panel the panel is drawn below, and otherwise only the gauge named by
    // request.gauge.
    const host::Session session = host::start_session(panel_host, runner,
                                                      {.kind = host::SessionStart::Kind::picture,
                                                       .panel = request.panel,
                                                       .window = request.window,
                                                       .gauge = request.gauge,
                                                       .preset = request.preset,
                                                       .state = request.state,
                                                       .flight = request.flight});
    const std::optional<host::Panel>& panel = session.panel;
    // The flight branch dereferences the panel because --flight needs --panel at parse time. Only
    // from, to and fps come from their own options, so the output and the window are copied in
    // here. Progress goes to standard error only when that is a terminal.
    if (!request.flight.empty()) {
        host::FlightPictures pictures = request.pictures;
        pictures.output = request.output;
        pictures.window = request.window;
        const int n = host::render_flight(panel_host, *panel, request.flight, pictures, isatty(2) ? &std::cerr : nullptr);
        std::cout << "panelhost render: " << n << " pictures to " << request.output << "\n";
        return;
    }

    // narrowed stays null when --window is given, and then the reply carries no "narrowed" key.
    host::Surface image;
    nlohmann::ordered_json narrowed;
    if (panel) {
        // canvas is local to this block, while image lives on to be written, so the canvas picture
        // is painted into a surface of the same size.
        host::PanelCanvas canvas(panel_host, *panel, request.window);
        canvas.draw_all();
        image = host::make_image(cairo_image_surface_get_width(canvas.image()),
                                 cairo_image_surface_get_height(canvas.image()));
        host::Context cr = host::make_context(image.get());
        cairo_set_source_surface(cr.get(), canvas.image(), 0, 0);
        cairo_paint(cr.get());
        if (!request.window) {
            narrowed = nlohmann::ordered_json::object();
            // Each module name maps to an array of {"i", "factor"} objects. An entry is made an
            // array the first time its module appears, and repeated module names append to the
            // same array.
            for (const auto& [module, list] : canvas.narrowed()) {
                auto& entry = narrowed[module];
                if (entry.is_null()) entry = nlohmann::ordered_json::array();
                for (const host::Narrowed& n : list) entry.push_back({{"i", n.index}, {"factor", n.factor}});
            }
        }
    } else {
        host::GaugeRenderer renderer(*panel_host.find(request.gauge));
        image = renderer.render();
        narrowed = host::narrowed_json(renderer);
    }
    // With scale 1 (the default) the image is written as drawn. The option is checked to 1–8, so
    // the enlarged picture is at most eight times each side.
    if (request.scale > 1) image = enlarged(image.get(), request.scale);
    host::write_png(image.get(), request.output);
    // The reply, as the scenario command "render" gives it: the string elements
    // narrowed to fit their boxes (for a panel, per gauge).
    nlohmann::ordered_json reply = {{"ok", true}};
    // One JSON line on standard output, {"ok":true} plus "narrowed" when there is something to
    // report.
    if (!narrowed.is_null()) reply["narrowed"] = narrowed;
    std::cout << reply.dump() << "\n";
}
#endif

}  // namespace

// Options are declared first and parsed once. File names are then resolved against the installed
// data, and a module folder and backend are chosen. A Host and a ScenarioRunner are built over
// them before control goes to the one subcommand that was parsed.
int main(int argc, char** argv) {
    CLI::App app{"Panel host: loads gauge modules, runs scenarios, renders panels"};
    // Exactly one subcommand is required, so at most one of the dispatch branches below runs.
    app.require_subcommand(1);
    app.set_version_flag("--version", "panelhost " VORTANE_VERSION, "print the version and exit");
    std::string modules;
    app.add_option("--modules", modules, "folder of the gauge modules (default: the installed ones, or modules/ beside this program in a build tree)");

    const auto backends = panelhost::backend_options();
    // backend_dirs is sized before any option binds to its elements and is never resized after, so
    // the references CLI11 keeps to those strings stay valid. The native build has no backend
    // options, so both vectors stay empty.
    std::vector<std::string> backend_dirs(backends.size());
    std::vector<CLI::Option*> backend_opts;
    for (std::size_t i = 0; i < backends.size(); ++i) {
        CLI::Option* opt = app.add_option(backends[i].option, backend_dirs[i], backends[i].description);
        // Each backend option excludes --modules and every backend option added before it, so at
        // most one module folder can be given.
        app.get_option("--modules")->excludes(opt);
        for (CLI::Option* other : backend_opts) other->excludes(opt);
        backend_opts.push_back(opt);
    }
#ifdef _WIN32
    // Sound playback exists only in the Windows build; the flag is declared only there.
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
    // The output is always required. --window and --flight need --panel, and --from, --to and
    // --fps need --flight.
    render_cmd->add_option("-o,--output", request.output, "PNG file to write (with --flight: NAME.webp or DIR/)")->required();
    render_cmd->add_option("--state", request.state, "JSON file {\"tokens\": {\"0x3d\": 250, ...}}");
    render_cmd->add_option("--window", request.window, "only window N of the panel ([WindowNN])")->needs(panel_opt);
    render_cmd->add_option("--preset", request.preset,
                           "aircraft preset of panels/states/ with the model on (default: cruise, unless --state is given)");
    auto* flight_opt = render_cmd->add_option("--flight", request.flight,
                                              "play this flight file and draw it: -o NAME.webp (animated) or -o DIR/ (PNGs)")
                           ->needs(panel_opt);
    render_cmd->add_option("--from", request.pictures.from, "flight time of the first picture, seconds (default 0)")->needs(flight_opt);
    render_cmd->add_option("--to", request.pictures.to, "flight time of the last picture, seconds (default: the end)")->needs(flight_opt);
    render_cmd->add_option("--fps", request.pictures.fps, "pictures a second of flight time (default 10)")->needs(flight_opt);
    render_cmd->add_option("--scale", request.scale, "enlarge the image N times, pixel by pixel (default 1)")
        ->check(CLI::Range(1, 8));
    host::web::ServeOptions serve_options;
    CLI::App* serve_cmd = host::web::add_serve_command(app, serve_options);
    bool protocol_file = false;
    CLI::App* link_cmd = app.add_subcommand("link-table", "the FlightGear link's tables: tokens read, events sent");
    link_cmd->add_flag("--protocol", protocol_file, "print FlightGear's protocol file instead (panels/flightgear/vortane.xml)");

#endif

    // On a parse error, --help or --version, CLI11_PARSE returns from main before anything is
    // loaded.
    CLI11_PARSE(app, argc, argv);
#ifdef VORTANE_RENDER
    // --panel and --gauge exclude each other, but neither is required by the parser, so the case
    // with neither is caught here with exit code 2.
    if (render_cmd->parsed() && request.panel.empty() && request.gauge.empty()) {
        std::cerr << "panelhost render: give --panel FILE or --gauge NAME\n";
        return 2;
    }
    // Panels and flights named as in the project ("panels/default.ini") are
    // found in the installed data when the working directory has none.
    for (std::string* file : {&request.panel, &request.flight, &serve_options.panel, &serve_options.flight})
        *file = host::data_file(*file).string();
#endif

    // Without --modules, the default folder is derived from argv[0] by default_module_dir.
    std::filesystem::path module_dir =
        modules.empty() ? host::default_module_dir(argv[0]) : std::filesystem::path(modules);
    std::unique_ptr<host::GaugeBackend> backend;  // null: the native modules
    // A backend option replaces the module folder and supplies its backend. Because the options
    // exclude each other, at most one folder here is non-empty. When none is, the backend stays
    // null and the native modules are used.
    for (std::size_t i = 0; i < backends.size(); ++i)
        if (!backend_dirs[i].empty()) {
            module_dir = backend_dirs[i];
            backend = backends[i].make();
        }
    // The backend is moved into the Host; the local pointer is empty afterwards.
    host::Host panel_host(module_dir, std::move(backend));
#ifdef _WIN32
    host::Host::play_sounds(play_sounds);
#endif
    host::ScenarioRunner runner(panel_host);
#ifdef VORTANE_RENDER
    // Registering the render command lets scenarios draw too, replying with the same JSON that the
    // render subcommand prints.
    host::add_render_command(runner);
#endif

    // "-" runs the scenario from standard input. A file that cannot be opened ends with exit code
    // 2, the same code used for the missing --panel/--gauge case.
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
    if (serve_cmd->parsed()) return host::web::serve(panel_host, serve_options, std::cout, std::cerr);
    if (link_cmd->parsed()) {
        std::cout << (protocol_file ? host::link::protocol_xml() : host::link::describe_tables());
        return 0;
    }
    // Errors thrown while rendering are reported on one line and give exit code 1, distinct from
    // the usage errors above.
    if (render_cmd->parsed()) {
        try {
            render(panel_host, runner, request);
        } catch (const std::exception& e) {
            std::cerr << "panelhost render: " << e.what() << "\n";
            return 1;
        }
    }
#endif
    // script and render reach here after success; the other subcommands have already returned.
    return 0;
}
