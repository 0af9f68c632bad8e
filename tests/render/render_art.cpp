/*
 * Builds the render test gauge's bitmaps as palette BMP files in a few flat colours. write takes a
 * function from pixel position to palette index, fills a PaletteBitmap row by row and saves it
 * under the file name bitmap_file_name gives for the id. draw_bitmaps makes the folder, then
 * writes each bitmap with its id from render_gauge, and some of them also at id + 1.
 */
#include "render_art.h"

#include <cstdio>
#include <functional>

#include "common/bitmap.h"
#include "render_gauge.h"

namespace render_art {

namespace {

// BLACK is index 0, whose palette entry write never sets.
enum Index : std::uint8_t { BLACK, I_GREY, I_WHITE, I_RED, I_GREEN, I_BLUE, I_YELLOW };

// A bitmap whose pixel (x, y) is `paint(x, y)`, a palette index.
void write(const std::filesystem::path& folder, std::uint32_t id, int width, int height,
           const std::function<std::uint8_t(int, int)>& paint) {
    host::PaletteBitmap b;
    b.width = width;
    b.height = height;
    b.palette[I_GREY] = GREY;
    b.palette[I_WHITE] = WHITE;
    b.palette[I_RED] = RED;
    b.palette[I_GREEN] = GREEN;
    b.palette[I_BLUE] = BLUE;
    b.palette[I_YELLOW] = YELLOW;
    // y outside and x inside, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.pixels.push_back(paint(x, y));
    host::save_bmp(folder / host::bitmap_file_name(id), b);
}

std::uint8_t flat(std::uint8_t index, int, int) { return index; }

}  // namespace

void draw_bitmaps(const std::filesystem::path& folder) {
    using namespace render_gauge;
    using std::placeholders::_1;
    using std::placeholders::_2;
    std::filesystem::create_directories(folder);
    write(folder, BACKGROUND, WIDTH, HEIGHT, std::bind(flat, I_GREY, _1, _2));
    // Sprite texture: blue, a red bar across the middle ending in a white tip on the right.
    write(folder, SPRITE, 28, 28, [](int x, int y) -> std::uint8_t {
        // Rows 12 to 15 are red, with white for x 22 to 27.
        if (y >= 12 && y < 16) return x >= 22 ? I_WHITE : I_RED;
        return I_BLUE;
    });
    // Its mask: a disc of radius 17 in the middle of 40 x 40.
    write(folder, SPRITE + 1, 40, 40, [](int x, int y) -> std::uint8_t {
        // The +0.5 tests each pixel's centre: pixel (37, 20) gives dx 17.5, outside radius 17.
        const double dx = x + 0.5 - 20;
        const double dy = y + 0.5 - 20;
        return dx * dx + dy * dy <= 17.0 * 17.0 ? I_WHITE : BLACK;
    });
    write(folder, BLOCK, 8, 8, std::bind(flat, I_GREEN, _1, _2));
    write(folder, BLOCK + 1, 40, 10, std::bind(flat, I_WHITE, _1, _2));
    write(folder, TAPE, 10, 40, [](int, int y) -> std::uint8_t { return y < 20 ? I_YELLOW : I_BLUE; });
    write(folder, TAPE + 1, 10, 20, std::bind(flat, I_WHITE, _1, _2));
    // White with a black 4 x 4 square at x and y 3 to 6.
    write(folder, SLIDER, 10, 10, [](int x, int y) -> std::uint8_t {
        return x >= 3 && x < 7 && y >= 3 && y < 7 ? BLACK : I_WHITE;
    });
    write(folder, ICON, 10, 10, std::bind(flat, I_RED, _1, _2));
    write(folder, ICON + 1, 10, 10, std::bind(flat, I_GREEN, _1, _2));
    write(folder, LAMP, 10, 10, std::bind(flat, I_RED, _1, _2));
    write(folder, NEEDLE, 21, 3, std::bind(flat, I_WHITE, _1, _2));
}

}  // namespace render_art
