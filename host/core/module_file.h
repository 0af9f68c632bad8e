// A loaded gauge module file: the shared object (natively) or DLL (Windows)
// with its two exports, `Linkage` and `ImportTable`. Unloaded when destroyed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame/records.h"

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

    // Width and height of one of the module's bitmaps: on Windows its BITMAP
    // resource, natively <hex id>.bmp in the folder named after the module.
    [[nodiscard]] std::optional<std::pair<int, int>> bitmap_size(UINT32 id) const;
    [[nodiscard]] const std::filesystem::path& bitmap_folder() const { return bitmaps_; }

    // Where the modules' sound cues go. On Windows the host takes each loaded
    // module's import of PlaySoundA in hand and hands every cue to this
    // receiver, playing it too when `play_audio` is set; natively the
    // PlaySoundA stand-in delivers the cues.
    using SoundReceiver = void (*)(const char* path, UINT32 flags);
    static void receive_sounds(SoundReceiver receiver, bool play_audio = false);

    // The file name of a module of this platform for a deliverable.
    static std::string file_name(const std::string& deliverable);
    static const char* extension();

private:
    Module(void* handle, LINKAGE* linkage, IMPORT_ENTRY* imports, std::filesystem::path bitmaps)
        : handle_(handle), linkage_(linkage), imports_(imports), bitmaps_(std::move(bitmaps)) {}
    void* handle_;
    LINKAGE* linkage_;
    IMPORT_ENTRY* imports_;
    std::filesystem::path bitmaps_;
};

}  // namespace host
