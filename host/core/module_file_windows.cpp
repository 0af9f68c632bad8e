// Gauge modules on Windows: DLLs loaded with LoadLibrary, bitmaps read from
// their BITMAP resources, sound cues taken from their import of PlaySoundA.
#include "host/core/module_file.h"

#include <cstring>

#include "host/base/errors.h"
#include "frame/winapi.h"  // windows.h and mmsystem.h

namespace host {

const char* Module::extension() { return ".gau"; }

namespace {

// Set by receive_sounds and read by play_sound_in_host, so one receiver and one audio switch serve
// every loaded module.
Module::SoundReceiver sound_receiver = nullptr;
bool audio = false;

// What the module calls instead of PlaySoundA once its import is taken in hand.
BOOL WINAPI play_sound_in_host(LPCSTR sound, HMODULE module, DWORD flags) {
    if (sound_receiver != nullptr) sound_receiver(sound, flags);
    // With audio off, the cue is only handed to the receiver, and TRUE is returned without playing
    // it.
    return audio ? PlaySoundA(sound, module, flags) : TRUE;
}

// Points the module's import of winmm's PlaySoundA at play_sound_in_host.
void take_sound_import(HMODULE module) {
    // Walks the loaded image's PE headers: e_lfanew in the DOS header leads to the NT headers, and
    // from there to the import directory.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module with no imports has nothing to redirect.
    if (dir.VirtualAddress == 0) return;
    // The descriptor array ends at an entry whose Name is 0.
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name != 0; ++imp) {
        // DLL names are compared without regard to case, so "WINMM.DLL" matches too.
        if (_stricmp(reinterpret_cast<const char*>(base + imp->Name), "winmm.dll") != 0) continue;
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        const auto* name_table = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (imp->OriginalFirstThunk != 0 ? imp->OriginalFirstThunk : imp->FirstThunk));
        for (; name_table->u1.AddressOfData != 0; ++name_table, ++slot) {
            // Imports by ordinal carry no name to compare, so they are left as they are.
            if (IMAGE_SNAP_BY_ORDINAL(name_table->u1.Ordinal)) continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name_table->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), "PlaySoundA") != 0) continue;
            DWORD old = 0;
            // The address table may be read-only, so the slot is made writable for the single
            // write and its old protection is restored afterwards.
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(&play_sound_in_host);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
        }
    }
}

}  // namespace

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
    // The import is redirected before open returns, so every later PlaySoundA call from this
    // module reaches play_sound_in_host.
    take_sound_import(handle);
    // The bitmap folder is empty because bitmap_size reads resources here, not files.
    return std::unique_ptr<Module>(new Module(handle, linkage, imports, {}));
}

Module::~Module() { FreeLibrary(static_cast<HMODULE>(handle_)); }

std::optional<std::pair<int, int>> Module::bitmap_size(UINT32 id) const {
    auto* module = static_cast<HMODULE>(handle_);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));  // RT_BITMAP
    // A resource smaller than a BITMAPINFOHEADER is refused before its fields are read.
    if (found == nullptr || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    if (info == nullptr) return std::nullopt;
    // A negative height marks a top-down bitmap, so its absolute value is used: -64 gives 64.
    return std::pair{static_cast<int>(info->biWidth),
                     static_cast<int>(info->biHeight < 0 ? -info->biHeight : info->biHeight)};
}

void Module::receive_sounds(SoundReceiver receiver, bool play_audio) {
    // The change applies to later cues from every already hooked module, since they all share
    // these globals.
    sound_receiver = receiver;
    audio = play_audio;
}

}  // namespace host
