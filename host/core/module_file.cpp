#include "host/core/module_file.h"

#ifdef VORTANE_EMULATION
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "common/bitmap.h"
#include "host/win32/emulated_module.h"
#include "host/base/errors.h"
#endif

namespace host {

std::string Module::file_name(const std::string& deliverable) { return deliverable + extension(); }

#ifdef VORTANE_EMULATION
void Module::EmulatedDeleter::operator()(vortane::win32::EmulatedModule* module) const { delete module; }

std::unique_ptr<Module> Module::emulated(std::unique_ptr<vortane::win32::EmulatedModule> module,
                                         const LINKAGE& linkage) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortane-bitmaps-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw HostError("module " + module->name() + ": cannot make a folder for its bitmaps");
    std::unique_ptr<Module> m(new Module(nullptr, nullptr, nullptr, pattern));
    m->linkage_record_ = linkage;
    m->linkage_ = &m->linkage_record_;
    m->emulated_.reset(module.release());  // from here the folder goes with the module
    const vortane::win32::EmulatedModule& e = *m->emulated_;
    for (const std::uint32_t id : e.bitmap_ids()) {
        const auto bytes = e.bitmap_file(id);
        std::ofstream out(m->bitmaps_ / bitmap_file_name(id), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) throw HostError("module " + e.name() + ": cannot write bitmap " + std::to_string(id));
    }
    return m;
}
#endif

}  // namespace host
