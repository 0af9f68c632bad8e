/*
 * Finds the modules folder beside the running program: from the /proc/self/exe link when readable,
 * else from argv0 made absolute.
 */
#include "paths.h"

#include <system_error>

namespace host {

std::filesystem::path default_module_dir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path() / "modules";
}

}  // namespace host
