// The loader of 32-bit modules: any bytes as a .gau file are read (headers,
// sections, imports, exports, resources), moved to another base (relocations)
// and, when they parse, one in 16 is loaded under emulation (imports bound, entry point run
// under a small instruction budget) with every bitmap turned into a file.
// Every refusal must be a LoadError or Fault; nothing may be read or written
// outside what the file holds.
//
// The mutator knows the tables: besides libFuzzer's own changes it writes
// values that break bounds (0, -1, just below 2^31, the image size, a table's
// own address) into the fields that locate tables (data directories, section
// headers, counts) and into the tables they locate, so the seeds (shipped
// modules and small hostile files) keep their shape while their tables lie.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/win32/emulated_module.h"
#include "host/win32/pe_image.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

using host::win32::EmulatedModule;
using host::win32::Fault;
using host::win32::LoadError;
using host::win32::LoadOptions;
using host::win32::PeImage;

// The input as a file: a memory file, rewritten for each input.
const std::string& input_path(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("pe_image_fuzz.gau", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) abort();
    return path;
}

std::uint32_t get32(const uint8_t* d, size_t size, size_t at) {
    std::uint32_t v = 0;
    if (at + 4 <= size) std::memcpy(&v, d + at, 4);
    return v;
}

void put32(uint8_t* d, size_t size, size_t at, std::uint32_t v) {
    if (at + 4 <= size) std::memcpy(d + at, &v, 4);
}

// File offsets of the fields that locate tables, and of the tables' own
// first words (an rva mapped to the file through the section headers).
std::vector<size_t> table_fields(const uint8_t* d, size_t size) {
    std::vector<size_t> out;
    const std::uint32_t pe = get32(d, size, 0x3C);
    if (pe == 0 || size_t{pe} + 24 + 224 > size) return out;
    const size_t opt = pe + 24;
    for (size_t f : {size_t{pe} + 6, opt + 16, opt + 28, opt + 56, opt + 60, opt + 92}) out.push_back(f);
    const std::uint32_t sections = std::min<std::uint32_t>(get32(d, size, pe + 4) >> 16, 16);
    const size_t table = opt + (get32(d, size, pe + 20) & 0xFFFF);
    auto file_offset = [&](std::uint32_t rva) -> size_t {
        for (std::uint32_t s = 0; s < sections; ++s) {
            const size_t h = table + 40 * s;
            const std::uint32_t at = get32(d, size, h + 12);
            const std::uint32_t raw = get32(d, size, h + 16);
            if (rva >= at && rva - at < raw) return get32(d, size, h + 20) + (rva - at);
        }
        return SIZE_MAX;
    };
    for (std::uint32_t s = 0; s < sections; ++s)
        for (size_t f : {8, 12, 16, 20}) out.push_back(table + 40 * s + f);
    for (int dir : {0, 1, 2, 5}) {
        const size_t entry = opt + 96 + 8 * dir;
        out.push_back(entry);
        out.push_back(entry + 4);
        const size_t at = file_offset(get32(d, size, entry));
        if (at == SIZE_MAX) continue;
        // The table's first words: counts, addresses, offsets.
        for (size_t w = 0; w < 12; ++w) out.push_back(at + 4 * w);
    }
    return out;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    if (seed % 3 != 0) return LLVMFuzzerMutate(data, size, max_size);
    const auto fields = table_fields(data, size);
    if (fields.empty()) return LLVMFuzzerMutate(data, size, max_size);
    const size_t field = fields[(seed / 3) % fields.size()];
    const std::uint32_t old = get32(data, size, field);
    const std::uint32_t image = get32(data, size, get32(data, size, 0x3C) + 24 + 56);
    const std::uint32_t values[] = {0,       0xFFFFFFFF, 0x7FFFFFF0, 0x80000000,       image,   image - 4,
                                    old + 8, old - 8,    old * 2,    old | 0x80000000, 0x10000, 4096};
    put32(data, size, field, values[(seed / 7) % (sizeof values / sizeof values[0])]);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = input_path(data, size);
    try {
        PeImage image = PeImage::read(path);
        for (const auto& [id, dib] : image.bitmaps()) (void)dib.size();
        image.relocate(image.preferred_base() == 0x20000000 ? 0x30000000 : 0x20000000);
    } catch (const LoadError&) {
        return 0;
    }
    // Starting an emulator costs far more than reading: one input in 16 (by
    // its hash, so a finding reproduces) is loaded whole.
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 16 != 0) return 0;
    try {
        LoadOptions options;
        options.instruction_budget = 100'000;
        auto module = EmulatedModule::load(path, options);
        for (std::uint32_t id : module->bitmap_ids()) (void)module->bitmap_file(id);
        (void)module->export_address("Linkage");
    } catch (const LoadError&) {
    } catch (const Fault&) {
    }
    return 0;
}
