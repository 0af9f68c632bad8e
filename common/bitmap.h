// Gauge bitmaps as the modules carry them: 8 bits a pixel with a 256-colour
// palette, uncompressed (BMP/DIB). Read into 32-bit pixels for drawing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace host {

// The file name of bitmap `id` in a module's bitmap folder: "<hex id>.bmp".
std::string bitmap_file_name(std::uint32_t id);

struct PaletteBitmap {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB
    std::vector<std::uint8_t> pixels;          // top row first, width * height
};

// Writes an 8-bit palette BMP; throws HostError on failure.
void save_bmp(const std::filesystem::path& file, const PaletteBitmap& bitmap);
// Reads an 8-bit palette BMP (bottom-up or top-down); throws HostError naming
// the file and the problem.
PaletteBitmap load_bmp(const std::filesystem::path& file);
// Width and height from a BMP file's header alone; throws HostError.
std::pair<int, int> bmp_size(const std::filesystem::path& file);

}  // namespace host
