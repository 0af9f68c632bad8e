// Gauge modules natively: shared objects loaded with dlopen, bitmaps read from
// the folder named after the module, sound cues delivered by the PlaySoundA
// stand-in.
#include <dlfcn.h>

#include "common/bitmap.h"
#include "host/base/errors.h"
#include "host/core/module_file.h"
#include "frame/winapi.h"  // the stand-in's sound hook

namespace host {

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
    auto bitmaps = file.parent_path() / file.stem();
    return std::unique_ptr<Module>(new Module(handle, linkage, imports, std::move(bitmaps)));
}

Module::~Module() {
    if (handle_ != nullptr) dlclose(handle_);
}

std::optional<std::pair<int, int>> Module::bitmap_size(UINT32 id) const {
    const auto file = bitmaps_ / bitmap_file_name(id);
    if (!std::filesystem::exists(file)) return std::nullopt;
    return bmp_size(file);
}

void Module::receive_sounds(SoundReceiver receiver, bool /*play_audio*/) { vortane_set_sound_hook(receiver); }

}  // namespace host
