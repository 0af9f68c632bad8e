/*
 * Parses a PE32 i386 DLL from disk into a zero-filled, page-rounded image vector. The whole file
 * is read first, with its size bounded; then the headers and each section are copied to their
 * RVAs, and the import, export and BITMAP resource tables are walked and reduced to plain
 * containers. After the raw header parse, reads go through u16, u32, cstring and check_range,
 * which turn any offset past the image into a LoadError via fail, so image_ is indexed only with
 * checked values. relocate runs later, on demand, over the relocation directory range recorded
 * during read.
 */
#include "host/win32/pe_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/base/text.h"
#include "host/win32/loader_errors.h"

namespace host::win32 {

namespace {

constexpr std::uint32_t PAGE = 0x1000;
// Gauge modules are at most a few MiB (the largest shipped is 1.5 MiB).
constexpr std::uint64_t MAX_FILE = 16u << 20;
constexpr std::uint32_t MAX_IMAGE = 16u << 20;
constexpr std::uint32_t MAX_SECTIONS = 96;
constexpr std::uint32_t MAX_IMPORTS = 4096;  // functions imported, all libraries together
constexpr std::uint32_t MAX_IMPORT_LIBRARIES = 256;
constexpr std::uint32_t MAX_EXPORTS = 65536;
constexpr std::uint32_t MAX_NAME = 512;                // an import, export or library name
// Counted per directory read rather than per distinct entry, so shared or cyclic subtrees still
// reach this bound.
constexpr std::uint32_t MAX_RESOURCE_VISITS = 65536;   // resource directory entries looked at
constexpr std::uint32_t MAX_BITMAP_BYTES = MAX_IMAGE;  // all bitmaps together
constexpr std::uint32_t RT_BITMAP = 2;
constexpr std::uint32_t LANG_EN_US = 1033;
// Section characteristic bits copied into PeSection's executable and writable flags.
constexpr std::uint32_t SCN_EXECUTE = 0x20000000;
constexpr std::uint32_t SCN_WRITE = 0x80000000;

// Rounds up to a whole 4 KB page: 0x1234 becomes 0x2000 and 0x1000 stays. The argument is 64-bit,
// so values near 2^32 do not wrap.
std::uint64_t page_up(std::uint64_t n) { return (n + PAGE - 1) & ~std::uint64_t{PAGE - 1}; }

// Little-endian readers over raw bytes with no bounds check: callers establish the range first,
// through need or the checks in u16 and u32.
std::uint32_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

void PeImage::fail(const std::string& problem) const { throw LoadError(file_name_ + ": " + problem); }

std::uint32_t PeImage::u16(std::uint32_t rva) const {
    // The sum is widened to 64 bits so that an rva near 2^32 cannot wrap past the test.
    if (std::uint64_t{rva} + 2 > image_.size()) fail("table outside the image at rva " + std::to_string(rva));
    return get16(image_, rva);
}

std::uint32_t PeImage::u32(std::uint32_t rva) const {
    if (std::uint64_t{rva} + 4 > image_.size()) fail("table outside the image at rva " + std::to_string(rva));
    return get32(image_, rva);
}

std::string PeImage::cstring(std::uint32_t rva) const {
    if (rva >= image_.size()) fail("name outside the image at rva " + std::to_string(rva));
    const auto begin = image_.begin() + rva;
    // The search window ends at MAX_NAME bytes or at the image end, whichever comes first; finding
    // no NUL lands on one of those two ends and fails, so a name is always shorter than MAX_NAME.
    const auto end = std::find(begin, begin + std::min<std::size_t>(MAX_NAME, image_.size() - rva), 0);
    if (end == image_.end() || end == begin + MAX_NAME) fail("unterminated name at rva " + std::to_string(rva));
    return std::string(begin, end);
}

// Widened before adding: rva 0xFFFFFFF0 with size 0x20 is rejected instead of wrapping to 0x10.
void PeImage::check_range(std::uint32_t rva, std::uint64_t size, const std::string& what) const {
    if (std::uint64_t{rva} + size > image_.size())
        fail(what + " (rva " + std::to_string(rva) + ", " + std::to_string(size) + " bytes) outside the image of " +
             std::to_string(image_.size()) + " bytes");
}

PeImage PeImage::read(const std::filesystem::path& file) {
    PeImage pe;
    pe.file_name_ = file.filename().string();
    // The size is checked before anything is read: only a regular file
    // (never a pipe or device) of at most MAX_FILE bytes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK keeps the open of a FIFO from blocking; the fstat below then rejects anything
    // that is not a regular file.
    if (fd < 0) pe.fail("cannot be read");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        pe.fail("not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > MAX_FILE) {
        ::close(fd);
        pe.fail("the file is " + std::to_string(st.st_size) + " bytes, beyond the limit of " +
                std::to_string(MAX_FILE) + " for a module");
    }
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Stops at end of file or on an error. The file is trimmed to what arrived, so a short read
    // surfaces later as a truncated-file failure from need.
    while (got < raw.size()) {
        const ssize_t n = ::read(fd, raw.data() + got, raw.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    raw.resize(got);
    // The bounds check for raw: each header read below follows a need that covers its last byte.
    auto need = [&](std::uint64_t end) {
        if (end > raw.size()) pe.fail("truncated file");
    };
    need(0x40);
    if (raw[0] != 'M' || raw[1] != 'Z') pe.fail("not a Windows module (no MZ header)");
    // The offset of the PE signature, stored at 0x3C, comes from the file itself and is checked by
    // the need that follows.
    const std::uint32_t pe_at = get32(raw, 0x3C);
    need(std::size_t{pe_at} + 24 + 96);  // pe_at is at most 2^32: no overflow in 64 bits
    if (std::memcmp(raw.data() + pe_at, "PE\0\0", 4) != 0) pe.fail("not a PE file");
    // File header fields after the 4-byte signature: machine at +4, section count at +6, optional
    // header size at +20, characteristics at +22. The optional header starts at +24.
    const std::uint32_t machine = get16(raw, pe_at + 4);
    const std::uint32_t section_count = get16(raw, pe_at + 6);
    const std::uint32_t optional_size = get16(raw, pe_at + 20);
    const std::uint32_t characteristics = get16(raw, pe_at + 22);
    const std::uint32_t opt = pe_at + 24;
    if (machine != 0x14C || get16(raw, opt) != 0x10B) pe.fail("not a 32-bit i386 module (PE32)");
    if ((characteristics & 0x2000) == 0) pe.fail("not a DLL");
    // Optional header fields: entry point at +16, image base at +28, image size at +56, header
    // size at +60, directory count at +92. All of these lie within the 96 bytes covered above.
    pe.entry_rva_ = get32(raw, opt + 16);
    pe.preferred_base_ = pe.base_ = get32(raw, opt + 28);
    const std::uint32_t image_size = get32(raw, opt + 56);
    const std::uint32_t headers_size = get32(raw, opt + 60);
    const std::uint32_t dir_count = get32(raw, opt + 92);
    if (image_size == 0 || image_size > MAX_IMAGE)
        pe.fail("image size " + std::to_string(image_size) + " beyond the limit of " + std::to_string(MAX_IMAGE));
    if (pe.preferred_base_ % 0x10000 != 0) pe.fail("image base not 64 KB aligned");
    if (section_count > MAX_SECTIONS)
        pe.fail(std::to_string(section_count) + " sections, beyond the limit of " + std::to_string(MAX_SECTIONS));
    if (optional_size < 96) pe.fail("optional header of " + std::to_string(optional_size) + " bytes, too short");
    // Zero-filled and rounded to whole pages, so gaps between sections and section tails beyond
    // their file data read as zeros.
    pe.image_.assign(page_up(image_size), 0);
    // Checked against the rounded size: with image size 0x3000, entry rva 0x2FFF passes and 0x3000
    // fails.
    if (pe.entry_rva_ >= pe.image_.size()) pe.fail("entry point outside the image");
    // The copy is clipped to three limits, so a header size larger than the file or the image
    // copies only what exists.
    std::copy_n(raw.begin(), std::min<std::size_t>({headers_size, raw.size(), pe.image_.size()}), pe.image_.begin());

    // A directory the header does not list, beyond its count or past the optional header's
    // declared size, reads as {0, 0}. A listed one with a nonzero rva must lie inside the image.
    auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
        if (index >= dir_count || 96 + 8 * (index + 1) > optional_size) return {0, 0};
        const std::uint32_t rva = get32(raw, opt + 96 + 8 * index);
        const std::uint32_t size = get32(raw, opt + 96 + 8 * index + 4);
        if (rva != 0) pe.check_range(rva, size, "data directory " + std::to_string(index));
        return {rva, size};
    };

    const std::uint64_t table = std::uint64_t{opt} + optional_size;
    need(table + 40 * section_count);
    for (std::uint32_t i = 0; i < section_count; ++i) {
        const auto h = static_cast<std::size_t>(table + 40 * i);
        PeSection s;
        // A name fills 8 bytes and has no terminator when all 8 are used, hence strnlen.
        s.name.assign(reinterpret_cast<const char*>(raw.data() + h),
                      strnlen(reinterpret_cast<const char*>(raw.data() + h), 8));
        const std::uint32_t virtual_size = get32(raw, h + 8);
        s.rva = get32(raw, h + 12);
        const std::uint32_t raw_size = get32(raw, h + 16);
        const std::uint32_t raw_at = get32(raw, h + 20);
        const std::uint32_t flags = get32(raw, h + 36);
        // The larger of virtual and raw size, rounded up: virtual 0x1800 and raw 0x1200 give
        // 0x2000.
        const std::uint64_t size = page_up(std::max(virtual_size, raw_size));
        s.executable = (flags & SCN_EXECUTE) != 0;
        s.writable = (flags & SCN_WRITE) != 0;
        // size is at least copy, so this check also keeps the copy below inside the image.
        if (s.rva % PAGE != 0 || std::uint64_t{s.rva} + size > pe.image_.size())
            pe.fail("section " + host::excerpt(s.name) + " outside the image");
        s.size = static_cast<std::uint32_t>(size);
        // The raw size, trimmed to the virtual size when one is given. Virtual 0x800 with raw
        // 0x1000 copies 0x800; virtual 0 with raw 0x600 copies 0x600; the rest stays zero.
        const std::uint32_t copy = std::min(raw_size, virtual_size == 0 ? raw_size : virtual_size);
        if (copy > 0) {
            need(std::uint64_t{raw_at} + copy);
            std::copy_n(raw.begin() + raw_at, copy, pe.image_.begin() + s.rva);
        }
        pe.sections_.push_back(s);
    }

    // The relocation range is only recorded here, and relocate walks it later.
    std::tie(pe.reloc_rva_, pe.reloc_size_) = directory(5);
    if (auto [rva, size] = directory(1); rva != 0) pe.read_imports(rva, size);
    if (auto [rva, size] = directory(0); rva != 0) pe.read_exports(rva, size);
    if (auto [rva, size] = directory(2); rva != 0) pe.read_resources(rva, size);
    return pe;
}

void PeImage::read_imports(std::uint32_t rva, std::uint32_t /*size*/) {
    // Each 20-byte descriptor holds the lookup table at +0, the library name at +12 and the
    // address table at +16. One with neither name nor address table ends the list.
    for (std::uint32_t d = rva, libraries = 0;; d += 20, ++libraries) {
        if (libraries > MAX_IMPORT_LIBRARIES)
            fail("imports from more than " + std::to_string(MAX_IMPORT_LIBRARIES) + " libraries");
        check_range(d, 20, "import descriptor");
        const std::uint32_t lookup = u32(d);
        const std::uint32_t name = u32(d + 12);
        const std::uint32_t slots = u32(d + 16);
        if (name == 0 && slots == 0) break;
        const std::string dll = cstring(name);
        // Without a lookup table, the address table itself lists the name entries.
        const std::uint32_t names = lookup != 0 ? lookup : slots;
        for (std::uint32_t i = 0;; ++i) {
            if (imports_.size() >= MAX_IMPORTS) fail("imports more than " + std::to_string(MAX_IMPORTS) + " functions");
            check_range(names, 4 * (std::uint64_t{i} + 1), "import name table of " + host::excerpt(dll));
            const std::uint32_t entry = u32(names + 4 * i);
            if (entry == 0) break;
            // The high bit marks an import by ordinal, which cannot be matched against the
            // loader's names.
            if ((entry & 0x80000000u) != 0)
                fail("imports function #" + std::to_string(entry & 0xFFFF) + " of " + host::excerpt(dll) +
                     " by ordinal");
            // The slot the loader writes the function's address to.
            check_range(slots, 4 * (std::uint64_t{i} + 1), "import address table of " + host::excerpt(dll));
            // The entry points to a 2-byte hint followed by the name. Three bytes are the least
            // that can hold a hint and a terminator, and the name is read from entry + 2.
            check_range(entry, 3, "import name of " + host::excerpt(dll));
            imports_.push_back({dll, cstring(entry + 2), slots + 4 * i});
        }
    }
}

void PeImage::read_exports(std::uint32_t rva, std::uint32_t /*size*/) {
    // Fields used: name at +12, function and name counts at +20 and +24, and the address, name and
    // ordinal tables at +28, +32 and +36.
    check_range(rva, 40, "export directory");
    internal_name_ = cstring(u32(rva + 12));
    const std::uint32_t function_count = u32(rva + 20);
    const std::uint32_t name_count = u32(rva + 24);
    const std::uint32_t functions = u32(rva + 28);
    const std::uint32_t names = u32(rva + 32);
    const std::uint32_t ordinals = u32(rva + 36);
    if (name_count > MAX_EXPORTS || function_count > MAX_EXPORTS)
        fail("exports more than " + std::to_string(MAX_EXPORTS) + " functions");
    check_range(functions, 4 * std::uint64_t{function_count}, "export address table");
    check_range(names, 4 * std::uint64_t{name_count}, "export name table");
    check_range(ordinals, 2 * std::uint64_t{name_count}, "export ordinal table");
    for (std::uint32_t i = 0; i < name_count; ++i) {
        // The ordinal indexes the address table directly, with no base subtracted, so it must be
        // below function_count.
        const std::uint32_t ordinal = u16(ordinals + 2 * i);
        if (ordinal >= function_count) fail("export with an ordinal outside its table");
        const std::uint32_t address = u32(functions + 4 * ordinal);
        if (address >= image_.size()) fail("export at rva " + std::to_string(address) + " outside the image");
        // A duplicate name keeps the address of its last occurrence.
        exports_[cstring(u32(names + 4 * i))] = address;
    }
}

void PeImage::read_resources(std::uint32_t rva, std::uint32_t size) {
    // Three levels: kind, id, language, no deeper. Offsets are relative to
    // the directory and stay inside it; entries may be shared, so what is
    // looked at and what is built are bounded, not the tree.
    struct Entry {
        std::uint32_t id;
        std::uint32_t offset;
        // Taken from the offset's high bit: the offset leads to a subdirectory rather than a data
        // entry.
        bool directory;
    };
    std::uint32_t visits = 0;
    std::uint64_t bitmap_bytes = 0;
    auto entries = [&](std::uint32_t dir) {
        std::vector<Entry> out;
        // A directory is a 16-byte header, with named and numbered entry counts at +12 and +14,
        // followed by 8-byte entries. Offsets here are checked against the resource table's size,
        // not the image.
        if (std::uint64_t{dir} + 16 > size) fail("resource directory outside its table");
        const std::uint32_t count = u16(rva + dir + 12) + u16(rva + dir + 14);
        if (std::uint64_t{dir} + 16 + 8 * std::uint64_t{count} > size) fail("resource directory outside its table");
        visits += count;
        if (visits > MAX_RESOURCE_VISITS)
            fail("resource tree of more than " + std::to_string(MAX_RESOURCE_VISITS) + " entries");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t at = rva + dir + 16 + 8 * i;
            const std::uint32_t off = u32(at + 4);
            out.push_back({u32(at), off & 0x7FFFFFFFu, (off & 0x80000000u) != 0});
        }
        return out;
    };
    for (const Entry& kind : entries(0)) {
        if (kind.id != RT_BITMAP || !kind.directory) continue;
        for (const Entry& res : entries(kind.offset)) {
            if ((res.id & 0x80000000u) != 0 || !res.directory) continue;  // named bitmaps are not used
            for (const Entry& lang : entries(res.offset)) {
                // Only a data leaf in language 1033 is kept; other languages of the same bitmap
                // are skipped.
                if (lang.id != LANG_EN_US || lang.directory) continue;
                // A 16-byte data entry whose first word is the data's rva relative to the image,
                // not to the resource table, followed by its size.
                if (std::uint64_t{lang.offset} + 16 > size) fail("resource data entry outside its table");
                const std::uint32_t data = u32(rva + lang.offset);
                const std::uint32_t bytes = u32(rva + lang.offset + 4);
                if (std::uint64_t{data} + bytes > image_.size())
                    fail("bitmap " + std::to_string(res.id) + " outside the image");
                bitmap_bytes += bytes;
                if (bitmap_bytes > MAX_BITMAP_BYTES)
                    fail("bitmaps of more than " + std::to_string(MAX_BITMAP_BYTES) + " bytes in all");
                // A second leaf with the same id replaces the first, although both sizes stay
                // counted in the total.
                bitmaps_[res.id].assign(image_.begin() + data, image_.begin() + data + bytes);
            }
        }
    }
}

void PeImage::relocate(std::uint32_t base) {
    // Unsigned arithmetic mod 2^32: moving from 0x10000000 to 0x0F000000 gives a delta of
    // 0xFF000000, and adding it wraps each address down by 0x01000000.
    const std::uint32_t delta = base - base_;
    if (delta == 0) return;
    if (reloc_rva_ == 0 || reloc_size_ == 0) fail("must move to another address but carries no relocations");
    // Each block advances by its size, inside the directory (checked against
    // the image when read).
    const std::uint64_t end = std::uint64_t{reloc_rva_} + reloc_size_;
    // A block is an 8-byte header (page rva, block size) followed by 2-byte entries. A tail
    // shorter than a header is ignored.
    for (std::uint64_t block = reloc_rva_; block + 8 <= end;) {
        const std::uint32_t page = u32(static_cast<std::uint32_t>(block));
        const std::uint32_t size = u32(static_cast<std::uint32_t>(block + 4));
        // A size under 8 or an odd size would misalign the entry walk, and one past the directory
        // would run outside it.
        if (size < 8 || size % 2 != 0 || block + size > end)
            fail("malformed relocation block at rva " + std::to_string(block));
        for (std::uint64_t at = block + 8; at < block + size; at += 2) {
            const std::uint32_t entry = u16(static_cast<std::uint32_t>(at));
            // The top 4 bits are the type and the low 12 the offset in the page: entry 0x3123 in
            // page 0x2000 patches rva 0x2123.
            const std::uint32_t type = entry >> 12;
            const std::uint64_t target = std::uint64_t{page} + (entry & 0xFFF);
            if (type == 0) continue;  // padding
            // Only type 3 is applied, adding delta to the 32-bit word at the target.
            if (type != 3) fail("relocation of unsupported type " + std::to_string(type));
            if (target + 4 > image_.size()) fail("relocation at rva " + std::to_string(target) + " outside the image");
            const std::uint32_t value = u32(static_cast<std::uint32_t>(target)) + delta;
            std::memcpy(image_.data() + target, &value, 4);
        }
        block += size;
    }
    // Updated last, so a repeated call with the same base returns at once with delta 0.
    base_ = base;
}

}  // namespace host::win32
