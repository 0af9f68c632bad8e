#include "module.h"

#include "errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

#ifdef _WIN32
const char* Module::extension() { return ".gau"; }

std::unique_ptr<Module> Module::open(const std::filesystem::path& file) {
    HMODULE handle = LoadLibraryW(file.wstring().c_str());
    if (handle == nullptr)
        throw HostError("cannot load module " + file.string() + ": error " + std::to_string(GetLastError()));
    auto* linkage = reinterpret_cast<LINKAGE*>(GetProcAddress(handle, "Linkage"));
    auto* imports = reinterpret_cast<IMPORT_ENTRY*>(GetProcAddress(handle, "ImportTable"));
    if (linkage == nullptr || imports == nullptr) {
        FreeLibrary(handle);
        throw HostError("module " + file.string() + " does not export Linkage and ImportTable");
    }
    return std::unique_ptr<Module>(new Module(handle, linkage, imports));
}

Module::~Module() { FreeLibrary(static_cast<HMODULE>(handle_)); }
#else
const char* Module::extension() { return ".so"; }

std::unique_ptr<Module> Module::open(const std::filesystem::path& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw HostError("cannot load module " + file.string() + ": " + (why != nullptr ? why : "unknown error"));
    }
    auto* linkage = static_cast<LINKAGE*>(dlsym(handle, "Linkage"));
    auto* imports = static_cast<IMPORT_ENTRY*>(dlsym(handle, "ImportTable"));
    if (linkage == nullptr || imports == nullptr) {
        dlclose(handle);
        throw HostError("module " + file.string() + " does not export Linkage and ImportTable");
    }
    return std::unique_ptr<Module>(new Module(handle, linkage, imports));
}

Module::~Module() { dlclose(handle_); }
#endif

std::string Module::file_name(const std::string& deliverable) { return deliverable + extension(); }

}  // namespace host
