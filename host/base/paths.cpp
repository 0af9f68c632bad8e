/*
 * Locates the host's folders from the running program's own path: program_dir asks
 * GetModuleFileNameW on Windows and reads /proc/self/exe elsewhere, and the other functions build
 * on its result. Filesystem calls report through an error_code, so an unreadable path leads to a
 * fallback path instead of an exception.
 */
#include "host/base/paths.h"

#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace host {

namespace {

// The installed layout under PREFIX, relative to PREFIX/bin.
constexpr const char* installed_modules = "../lib/vortane-panel/modules";
// For example, /usr/bin joined with this and normalized gives /usr/share/vortane-panel.
constexpr const char* installed_data = "../share/vortane-panel";

}  // namespace

std::filesystem::path program_dir() {
#ifdef _WIN32
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::filesystem::path(std::wstring(exe, n)).parent_path();
#else
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Empty when the link cannot be read; default_module_dir and data_dir take an empty result to
    // mean the folder is unknown.
    return ec ? std::filesystem::path() : exe.parent_path();
#endif
}

std::filesystem::path default_module_dir(const char* argv0) {
#ifdef _WIN32
    // The .gau files lie beside the host program.
    (void)argv0;
    return program_dir();
#else
    std::filesystem::path dir = program_dir();
    std::error_code ec;
    if (dir.empty()) dir = std::filesystem::absolute(argv0, ec).parent_path();
    const std::filesystem::path beside = dir / "modules";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    const std::filesystem::path installed = (dir / installed_modules).lexically_normal();
    // With dir = /opt/p/bin this tries /opt/p/bin/modules, then /opt/p/lib/vortane-panel/modules;
    // when neither exists it returns the first, so an error names that path.
    return std::filesystem::is_directory(installed, ec) ? installed : beside;
#endif
}

std::filesystem::path data_dir() {
    const std::filesystem::path dir = program_dir();
    if (dir.empty()) return {};
#ifdef _WIN32
    return dir;
#else
    return (dir / installed_data).lexically_normal();
#endif
}

std::filesystem::path data_file(const std::filesystem::path& relative) {
    std::error_code ec;
    if (relative.empty() || relative.is_absolute() || std::filesystem::exists(relative, ec)) return relative;
    const std::filesystem::path dir = data_dir();
    if (dir.empty()) return relative;
    const std::filesystem::path installed = dir / relative;
    return std::filesystem::exists(installed, ec) ? installed : relative;
}

}  // namespace host
