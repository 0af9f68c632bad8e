#pragma once

#include <filesystem>

namespace host {

// The folder of the gauge modules of a host program: `modules/` next to the
// executable natively; on Windows the executable's own folder.
std::filesystem::path default_module_dir(const char* argv0);

}  // namespace host
