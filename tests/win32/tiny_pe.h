// A minimal PE32 i386 DLL built in memory, for loader tests and fuzz seeds:
// the headers and one writable section at rva 0x1000 that holds whatever
// tables a test writes into it. Every field can be set to what a hostile
// file would claim.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tiny_pe {

inline constexpr std::uint32_t PE_AT = 0x80;
inline constexpr std::uint32_t OPT = PE_AT + 24;
inline constexpr std::uint32_t SECTIONS = OPT + 224;
inline constexpr std::uint32_t RAW = 0x400;       // the section's bytes in the file
inline constexpr std::uint32_t RVA = 0x1000;      // and in the image
inline constexpr std::uint32_t SECTION = 0x8000;  // its size

// Data directory indexes.
inline constexpr int EXPORTS = 0, IMPORTS = 1, RESOURCES = 2, RELOCATIONS = 5;

struct Builder {
    std::vector<std::uint8_t> file = std::vector<std::uint8_t>(RAW + SECTION);

    Builder() {
        file[0] = 'M';
        file[1] = 'Z';
        at32(0x3C, PE_AT);
        std::memcpy(&file[PE_AT], "PE\0\0", 4);
        at16(PE_AT + 4, 0x14C);    // i386
        at16(PE_AT + 6, 1);        // one section
        at16(PE_AT + 20, 224);     // optional header
        at16(PE_AT + 22, 0x2102);  // DLL, 32-bit, executable
        at16(OPT, 0x10B);
        at32(OPT + 28, 0x10000000);  // preferred base
        at32(OPT + 32, 0x1000);
        at32(OPT + 36, 0x200);
        at32(OPT + 56, RVA + SECTION);  // image size
        at32(OPT + 60, RAW);            // headers
        at32(OPT + 92, 16);             // directories
        std::memcpy(&file[SECTIONS], ".data", 5);
        at32(SECTIONS + 8, SECTION);
        at32(SECTIONS + 12, RVA);
        at32(SECTIONS + 16, SECTION);
        at32(SECTIONS + 20, RAW);
        at32(SECTIONS + 36, 0xC0000040);
    }
    // Header fields by file offset.
    void at16(std::uint32_t offset, std::uint32_t v) {
        file[offset] = static_cast<std::uint8_t>(v);
        file[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void at32(std::uint32_t offset, std::uint32_t v) { std::memcpy(&file[offset], &v, 4); }
    void directory(int index, std::uint32_t rva, std::uint32_t size) {
        at32(OPT + 96 + 8 * index, rva);
        at32(OPT + 96 + 8 * index + 4, size);
    }
    // The section's bytes by rva.
    void put16(std::uint32_t rva, std::uint32_t v) { at16(RAW + rva - RVA, v); }
    void put32(std::uint32_t rva, std::uint32_t v) { at32(RAW + rva - RVA, v); }
    void put(std::uint32_t rva, const std::string& text) {
        std::memcpy(&file[RAW + rva - RVA], text.c_str(), text.size() + 1);
    }
    void write(const std::filesystem::path& path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
};

// An import of `function` from `dll`: descriptor at 0x1000, name table at
// 0x1100, slots at `slots`.
inline void import_one(Builder& b, std::uint32_t slots, std::uint32_t name_entry = 0x1200) {
    b.directory(IMPORTS, 0x1000, 40);
    b.put32(0x1000, 0x1100);       // lookup (names)
    b.put32(0x1000 + 12, 0x1300);  // library name
    b.put32(0x1000 + 16, slots);
    b.put32(0x1100, name_entry);
    b.put(0x1200 + 2, "GetTickCount");
    b.put(0x1300, "KERNEL32.dll");
}

// A resource directory with `count` entries at `rva` + `dir`, each entry
// (id, offset) the same.
inline void resource_directory(Builder& b, std::uint32_t rva, std::uint32_t dir, std::uint32_t count, std::uint32_t id,
                               std::uint32_t offset) {
    b.put16(rva + dir + 14, count);  // entries by id
    for (std::uint32_t i = 0; i < count; ++i) {
        b.put32(rva + dir + 16 + 8 * i, id == 0xFFFFFFFF ? i + 1 : id);
        b.put32(rva + dir + 16 + 8 * i + 4, offset);
    }
}

}  // namespace tiny_pe
