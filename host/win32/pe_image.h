// A 32-bit Windows module file (PE32, i386) read into its in-memory image:
// the sections laid out at their addresses, with the tables the loader needs
// (base relocations, imports by name, exports by name, BITMAP resources).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace host::win32 {

// One function a module imports by name, and the slot (an address in the
// image, relative to its base) where its address is written.
struct PeImport {
    std::string dll;  // as written in the file, e.g. "KERNEL32.dll"
    std::string name;
    std::uint32_t slot_rva = 0;
};

struct PeSection {
    std::string name;
    std::uint32_t rva = 0;
    std::uint32_t size = 0;  // in memory, rounded up to whole pages
    bool executable = false;
    bool writable = false;
};

class PeImage {
public:
    // Reads a PE32 i386 DLL; throws LoadError naming the file and the problem.
    // Every table, name, slot and range is checked against the image before
    // it is used; the file (a regular file of at most 16 MiB), the image (16
    // MiB), the imports (4096), exports (65536), resource entries looked at
    // (65536) and bitmap bytes (16 MiB) are bounded.
    static PeImage read(const std::filesystem::path& file);

    const std::string& file_name() const { return file_name_; }
    std::uint32_t preferred_base() const { return preferred_base_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(image_.size()); }
    std::uint32_t entry_rva() const { return entry_rva_; }
    const std::vector<PeSection>& sections() const { return sections_; }
    const std::vector<PeImport>& imports() const { return imports_; }
    // The module's internal name (the export table's name) and its exports.
    const std::string& internal_name() const { return internal_name_; }
    const std::map<std::string, std::uint32_t>& exports() const { return exports_; }
    // BITMAP resources in language 1033 by numeric id: the DIB as stored
    // (BITMAPINFOHEADER, palette, pixels).
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& bitmaps() const { return bitmaps_; }

    // Moves the image to `base`: applies every base relocation. Throws
    // LoadError if the image must move but carries no relocations.
    void relocate(std::uint32_t base);
    std::uint32_t base() const { return base_; }

    std::vector<std::uint8_t>& bytes() { return image_; }
    const std::vector<std::uint8_t>& bytes() const { return image_; }

private:
    std::uint32_t u16(std::uint32_t rva) const;
    std::uint32_t u32(std::uint32_t rva) const;
    std::string cstring(std::uint32_t rva) const;
    // Fails naming `what` unless [rva, rva + size) lies inside the image.
    void check_range(std::uint32_t rva, std::uint64_t size, const std::string& what) const;
    void read_imports(std::uint32_t rva, std::uint32_t size);
    void read_exports(std::uint32_t rva, std::uint32_t size);
    void read_resources(std::uint32_t rva, std::uint32_t size);
    [[noreturn]] void fail(const std::string& problem) const;

    std::string file_name_;
    std::vector<std::uint8_t> image_;
    std::uint32_t preferred_base_ = 0;
    std::uint32_t base_ = 0;
    std::uint32_t entry_rva_ = 0;
    std::uint32_t reloc_rva_ = 0;
    std::uint32_t reloc_size_ = 0;
    std::vector<PeSection> sections_;
    std::vector<PeImport> imports_;
    std::string internal_name_;
    std::map<std::string, std::uint32_t> exports_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> bitmaps_;
};

}  // namespace host::win32
