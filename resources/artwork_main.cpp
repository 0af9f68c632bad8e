// artwork_<gauge> DELIVERABLE FOLDER: draws every bitmap of its gauge into
// FOLDER as <hex id>.bmp, 8 bits a pixel with a palette of its own colours
// (entry 0 pure black, the transparent colour). Deterministic: the same
// sources give the same files.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "resources/art.h"
#include "common/bitmap.h"
#include "host/base/errors.h"
#include "resources/quantise.h"

namespace art {
// The gauge this program draws: each gauge has its own artwork program, made
// from the list of gauges by the build.
const GaugeArt& gauge_to_draw();
}  // namespace art

namespace {

host::PaletteBitmap paint(const art::Bitmap& b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    b.draw(cr, b.width, b.height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // Colours are premultiplied, that is composed over black: a faint edge
    // darkens toward the transparent black around it. A nearly clear pixel is
    // transparent.
    const auto count = static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
    std::vector<std::uint32_t> rgb(count);
    std::vector<bool> transparent(count);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            std::uint32_t px = 0;
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&px));
            const auto i = static_cast<std::size_t>(y * b.width + x);
            rgb[i] = px & 0xFFFFFF;
            transparent[i] = (px >> 24) < 24;
        }
    }
    host::PaletteBitmap out = art::quantise(b.width, b.height, rgb, transparent);
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: artwork_<gauge> DELIVERABLE FOLDER\n";
        return 2;
    }
    const std::string_view name = argv[1];
    const art::GaugeArt& gauge = art::gauge_to_draw();
    if (gauge.deliverable != name) {
        std::cerr << "artwork: this program draws \"" << gauge.deliverable << "\", not \"" << name << "\"\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[2]);
        // The Windows module takes the same bitmaps as BITMAP resources,
        // language 1033 (English, United States), listed in bitmaps.rc.
        const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
        std::ofstream rc(folder / "bitmaps.rc");
        rc << "// Bitmaps of " << name << ", drawn by the artwork tool.\nLANGUAGE 0x09, 0x01\n";
        for (const art::Bitmap& b : gauge.bitmaps) {
            const std::string file = host::bitmap_file_name(b.id);
            host::save_bmp(folder / file, paint(b));
            rc << b.id << " BITMAP \"" << (folder / file).generic_string() << "\"\n";
        }
        if (!rc.flush()) throw host::HostError("cannot write " + (folder / "bitmaps.rc").string());
    } catch (const std::exception& e) {
        std::cerr << "artwork: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
