// panelhost: the command-line panel host. `panelhost script FILE|-` runs a
// scenario (one JSON command a line) against the gauge modules.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "host.h"
#include "paths.h"
#include "scenario.h"

int main(int argc, char** argv) {
    CLI::App app{"Panel host: loads gauge modules, runs scenarios"};
    app.require_subcommand(1);
    std::string modules;
    app.add_option("--modules", modules, "folder of the gauge modules (default: modules/ beside this program)");

    std::string script_file;
    CLI::App* script = app.add_subcommand("script", "run a scenario: one JSON command a line, one JSON reply a line");
    script->add_option("FILE", script_file, "scenario file, or - for standard input")->required();

    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path module_dir = modules.empty() ? host::default_module_dir(argv[0]) : std::filesystem::path(modules);
    host::Host panel(module_dir);
    host::ScenarioRunner runner(panel);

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
    return 0;
}
