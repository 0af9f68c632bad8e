// artwork DELIVERABLE FOLDER: draws every bitmap of one gauge into FOLDER as
// <hex id>.bmp, 8 bits a pixel with a fixed 256-colour palette. Deterministic:
// the same sources give the same files.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "art.h"
#include "bitmap.h"
#include "errors.h"

namespace art {
extern const GaugeArt battery_switch;
extern const GaugeArt chrono;
extern const GaugeArt nav_computer_1;
extern const GaugeArt nav_computer_2;
extern const GaugeArt upper_panel_lights;
extern const GaugeArt apu_panel;
extern const GaugeArt engine_start;
extern const GaugeArt park_brake;
extern const GaugeArt gear_lever;
extern const GaugeArt trims;
extern const GaugeArt autobrake;
extern const GaugeArt flaps;
extern const GaugeArt spoilers;
extern const GaugeArt map_mode_selector;
extern const GaugeArt pfd;
extern const GaugeArt lower_eicas;
extern const GaugeArt fuel_quantity;
extern const GaugeArt efis_control;
extern const GaugeArt hsi;
extern const GaugeArt upper_eicas;
extern const GaugeArt standby_airspeed;
extern const GaugeArt pass_signs;
extern const GaugeArt anti_ice;
extern const GaugeArt landing_lights;
extern const GaugeArt exterior_lights;
extern const GaugeArt standby_altimeter;
extern const GaugeArt fuel_cutoff;
extern const GaugeArt fuel_selector;
extern const GaugeArt throttles;
extern const GaugeArt mode_control_panel;
}  // namespace art

namespace {

constexpr const art::GaugeArt* ALL[] = {&art::battery_switch, &art::standby_airspeed, &art::standby_altimeter,
                                         &art::pass_signs, &art::anti_ice, &art::landing_lights, &art::exterior_lights,
                                         &art::upper_panel_lights, &art::apu_panel, &art::engine_start,
                                         &art::park_brake, &art::gear_lever, &art::trims, &art::autobrake, &art::flaps, &art::spoilers,
                                         &art::chrono, &art::nav_computer_1, &art::nav_computer_2,
                                         &art::map_mode_selector, &art::efis_control, &art::hsi, &art::pfd,
                                         &art::lower_eicas, &art::fuel_quantity,
                                         &art::fuel_cutoff,
                                         &art::upper_eicas,
                                         &art::fuel_selector,
                                         &art::throttles, &art::mode_control_panel};

// Index 0 pure black (transparent where the element uses transparency), then
// a 6x6x6 colour cube and a ramp of greys.
std::array<std::uint32_t, 256> make_palette() {
    std::array<std::uint32_t, 256> p{};
    std::size_t n = 1;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                if (r + g + b == 0) continue;
                p[n++] = static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | (b * 51));
            }
    const std::size_t greys = 256 - n;
    for (std::size_t i = 0; i < greys; ++i) {
        const auto v = static_cast<std::uint32_t>(6 + i * 249 / (greys - 1));
        p[n++] = v << 16 | v << 8 | v;
    }
    return p;
}

std::uint8_t nearest(const std::array<std::uint32_t, 256>& palette, int r, int g, int b) {
    int best = 1;
    int best_d = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        const int pr = static_cast<int>(palette[i] >> 16 & 0xFF) - r;
        const int pg = static_cast<int>(palette[i] >> 8 & 0xFF) - g;
        const int pb = static_cast<int>(palette[i] & 0xFF) - b;
        const int d = pr * pr * 3 + pg * pg * 4 + pb * pb * 2;
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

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

    host::PaletteBitmap out;
    out.width = b.width;
    out.height = b.height;
    out.palette = make_palette();
    out.pixels.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            std::uint32_t px = 0;
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&px));
            const int a = static_cast<int>(px >> 24);
            // Colours are premultiplied, that is composed over black: a faint
            // edge darkens toward the transparent black around it.
            const int r = static_cast<int>(px >> 16 & 0xFF);
            const int g = static_cast<int>(px >> 8 & 0xFF);
            const int bl = static_cast<int>(px & 0xFF);
            out.pixels[static_cast<std::size_t>(y * b.width + x)] =
                a < 24 ? 0 : nearest(out.palette, r, g, bl);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: artwork DELIVERABLE FOLDER\n";
        return 2;
    }
    const std::string_view name = argv[1];
    const auto* gauge = std::find_if(std::begin(ALL), std::end(ALL), [&](const art::GaugeArt* g) { return g->deliverable == name; });
    if (gauge == std::end(ALL)) {
        std::cerr << "artwork: no artwork for gauge \"" << name << "\"\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[2]);
        // The Windows module takes the same bitmaps as BITMAP resources,
        // language 1033 (English, United States), listed in bitmaps.rc.
        const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
        std::ofstream rc(folder / "bitmaps.rc");
        rc << "// Bitmaps of " << name << ", drawn by the artwork tool.\nLANGUAGE 0x09, 0x01\n";
        for (const art::Bitmap& b : (*gauge)->bitmaps) {
            char file[32];
            std::snprintf(file, sizeof file, "%x.bmp", b.id);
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
