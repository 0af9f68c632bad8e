// A loaded gauge module file: the shared object (natively) or DLL (Windows)
// with its two exports, `Linkage` and `ImportTable`. Unloaded when destroyed.
#pragma once

#include <filesystem>
#include <memory>

#include "records.h"

namespace host {

class Module {
public:
    // Loads the file and finds both exports; throws HostError naming the file
    // and what is wrong.
    static std::unique_ptr<Module> open(const std::filesystem::path& file);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    [[nodiscard]] LINKAGE& linkage() const { return *linkage_; }
    [[nodiscard]] IMPORT_ENTRY* imports() const { return imports_; }

    // The file name of a module of this platform for a deliverable.
    static std::string file_name(const std::string& deliverable);
    static const char* extension();

private:
    Module(void* handle, LINKAGE* linkage, IMPORT_ENTRY* imports)
        : handle_(handle), linkage_(linkage), imports_(imports) {}
    void* handle_;
    LINKAGE* linkage_;
    IMPORT_ENTRY* imports_;
};

}  // namespace host
