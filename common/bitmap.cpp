/*
 * Reads and writes 8-bit palette BMP files and builds their file names from a numeric id. save_bmp
 * builds the whole file in a byte vector and writes it with one call: a 14-byte file header, a
 * 40-byte info header, a 256-entry palette, then rows stored bottom-up and padded to 4 bytes.
 * load_bmp reads the whole file, checks the header fields and sizes, and copies the rows into
 * top-row-first order. bmp_size reads only the first 26 bytes. Every multi-byte field goes through
 * the little-endian put and get helpers, and every failure throws HostError.
 */
#include "common/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/base/errors.h"

namespace host {

// Lowercase hex with no padding, so id 0x1A gives "1a.bmp". The 16-byte buffer holds the longest
// case: 8 hex digits, ".bmp" and the terminator make 13.
std::string bitmap_file_name(std::uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "%x.bmp", static_cast<unsigned>(id));
    return name;
}

namespace {
constexpr std::size_t FILE_HEADER = 14;
constexpr std::size_t INFO_HEADER = 40;

// Little-endian, low byte first. put32 writes its two halves low half first, so 0x12345678 comes
// out as the bytes 78 56 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Reads little-endian values without bounds checks. Each caller checks the size first, so that
// at+1 (or at+3 for get32) lies inside `in`.
std::uint32_t get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at] | (in[at + 1] << 8));
}
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return get16(in, at) | (get16(in, at + 2) << 16);
}
// Rounds the width up to a multiple of 4, as BMP rows need: width 5 gives 8, and width 8 stays 8.
std::size_t row_stride(int width) { return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3}; }
}  // namespace

void save_bmp(const std::filesystem::path& file, const PaletteBitmap& bitmap) {
    const std::size_t stride = row_stride(bitmap.width);
    // 14 + 40 + 1024 = 1078 bytes. The full 256-colour palette is always written, whatever the
    // bitmap uses.
    const std::size_t data_offset = FILE_HEADER + INFO_HEADER + 256 * 4;
    const std::size_t image_size = stride * static_cast<std::size_t>(bitmap.height);
    std::vector<std::uint8_t> out;
    out.reserve(data_offset + image_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(data_offset + image_size));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(data_offset));
    put32(out, INFO_HEADER);
    put32(out, static_cast<std::uint32_t>(bitmap.width));
    put32(out, static_cast<std::uint32_t>(bitmap.height));  // positive: bottom-up rows
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // BI_RGB, uncompressed
    put32(out, static_cast<std::uint32_t>(image_size));
    // 2835 pixels per metre (about 72 dpi) horizontally and vertically.
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    // A palette entry 0x00RRGGBB written little-endian yields the B, G, R, 0 byte order that BMP
    // expects. The top byte is masked off.
    for (const std::uint32_t rgb : bitmap.palette) put32(out, rgb & 0xFFFFFF);  // B, G, R, 0
    // A positive height means bottom-up rows, so the last pixel row goes first. Each row is padded
    // with zeros up to the stride: width 5 adds 3 zero bytes.
    for (int y = bitmap.height - 1; y >= 0; --y) {
        const auto* row = &bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width)];
        out.insert(out.end(), row, row + bitmap.width);
        out.resize(out.size() + stride - static_cast<std::size_t>(bitmap.width), 0);
    }
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The check comes after the write, so a stream that failed to open or failed while writing
    // both throw.
    if (!stream) throw HostError("cannot write bitmap " + file.string());
}

PaletteBitmap load_bmp(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw HostError("cannot read bitmap " + file.string());
    const std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const auto fail = [&](const char* why) { return HostError("bitmap " + file.string() + ": " + why); };
    // At least the 54 header bytes must be present before any field offset up to 50 is read.
    if (in.size() < FILE_HEADER + INFO_HEADER || in[0] != 'B' || in[1] != 'M') throw fail("not a BMP file");
    const std::uint32_t data_offset = get32(in, 10);
    const auto width = static_cast<std::int32_t>(get32(in, 18));
    const auto raw_height = static_cast<std::int32_t>(get32(in, 22));
    // Offset 28 holds the bits per pixel and offset 30 the compression; only 8-bit BI_RGB is
    // accepted.
    if (get16(in, 28) != 8 || get32(in, 30) != 0) throw fail("not 8 bits a pixel, uncompressed");
    if (width <= 0 || width > 8192 || raw_height == 0 || raw_height > 8192 || raw_height < -8192)
        throw fail("bad size");
    const bool top_down = raw_height < 0;
    const int height = top_down ? -raw_height : raw_height;
    // A colours-used count of 0 means a full 256-entry palette.
    std::uint32_t colours = get32(in, 46);
    if (colours == 0) colours = 256;
    // The palette follows the info header, whose own size sits at offset 14. This lets headers
    // larger than 40 bytes load correctly.
    const std::size_t palette_at = FILE_HEADER + get32(in, 14);
    const std::size_t stride = row_stride(width);
    // Refuses the file unless the palette and every padded row lie inside it, so the copies below
    // stay in bounds.
    if (colours > 256 || palette_at + colours * 4 > in.size() ||
        data_offset + stride * static_cast<std::size_t>(height) > in.size())
        throw fail("truncated");
    PaletteBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (std::uint32_t i = 0; i < colours; ++i) bitmap.palette[i] = get32(in, palette_at + i * 4) & 0xFFFFFF;
    bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Output row y comes from stored row y if top-down, else from height-1-y. With height 3,
        // output row 0 is read from the last stored row.
        const std::size_t src = data_offset + stride * static_cast<std::size_t>(top_down ? y : height - 1 - y);
        std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(src), width,
                    bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return bitmap;
}

// Neither bit depth nor compression is checked here. A negative (top-down) height is returned as
// positive.
std::pair<int, int> bmp_size(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::vector<std::uint8_t> head(FILE_HEADER + 12);
    stream.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (!stream || head[0] != 'B' || head[1] != 'M') throw HostError("bitmap " + file.string() + ": not a BMP file");
    const auto width = static_cast<std::int32_t>(get32(head, 18));
    const auto height = static_cast<std::int32_t>(get32(head, 22));
    return {width, height < 0 ? -height : height};
}

}  // namespace host
