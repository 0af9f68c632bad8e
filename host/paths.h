#pragma once

#include <filesystem>

namespace host {

// The folder of the gauge modules beside a host program: `modules/` next to
// the executable.
std::filesystem::path default_module_dir(const char* argv0);

}  // namespace host
