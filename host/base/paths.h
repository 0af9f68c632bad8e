#pragma once

#include <filesystem>

namespace host {

// Where a host program finds its files, always from its own location, so an
// installation works under any prefix (an unpacked package too) and so does a
// build tree:
//
//   installed (PREFIX/bin/panelhost)      build tree (build/bin/panelhost)
//   PREFIX/lib/vortane-panel/modules/     build/bin/modules/
//   PREFIX/share/vortane-panel/panels/    build/share/vortane-panel/panels/
//                                         (a link to the project's panels/)
//
// On Windows the .gau files and panels/ lie beside the program.

// The folder of the running program (the emulated one under qemu-user too).
std::filesystem::path program_dir();

// The folder of the gauge modules of a host program: `modules/` next to the
// executable in a build tree, PREFIX/lib/vortane-panel/modules when installed;
// on Windows the executable's own folder.
std::filesystem::path default_module_dir(const char* argv0);

// The folder holding panels/ (panel files, states/, flights/, flightgear/).
std::filesystem::path data_dir();

// A data file named relative to the project root ("panels/default.ini"): the
// path itself when it is absolute or exists under the working directory,
// else the same path under data_dir() when that exists, else the path as
// given (so an error names what the user wrote).
std::filesystem::path data_file(const std::filesystem::path& relative);

}  // namespace host
