/*
 * Holds the helpers the render tests share: setting tokens and drawing a loaded gauge, reading
 * pixels, comparing colours and checking images against golden PNGs. `expect_golden` builds on
 * `pixel` and `channel_distance`. It counts pixels whose largest channel difference passes the
 * tolerance, and fails only when their share of the image passes the limit. With
 * VORTANE_UPDATE_GOLDEN=1 it writes the golden instead, and on a mismatch it saves the drawn image
 * in the render output directory.
 */
#include "render_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace render_support {

namespace {
// A pixel differs when a channel differs by more than this...
constexpr int CHANNEL_TOLERANCE = 24;
// ...and an image matches while at most this share of its pixels differ
// (glyph edges may move by a fraction of a pixel with another FreeType).
constexpr double DIFFERING_SHARE = 0.002;
}  // namespace

host::Panel parse_panel_text(const std::string& text) {
    std::istringstream in(text);
    return host::parse_panel(in, "test.ini");
}

host::Surface draw(host::Host& host, const std::string& gauge, const Tokens& tokens) {
    for (const auto& [token, value] : tokens) host.values().set(token, value);
    host.run_frame();
    host.run_frame();
    return host::GaugeRenderer(*host.find(gauge)).render();
}

std::uint32_t pixel(cairo_surface_t* image, int x, int y) {
    // Cairo needs a flush before its pixel data is read directly, so drawing still pending reaches
    // the buffer.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Rows are stride bytes apart, which may be more than four times the width; the mask drops the
    // top (alpha) byte of each 32-bit pixel.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    return row[x] & 0xFFFFFF;
}

int channel_distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    // Shifts 0, 8 and 16 take blue, green and red. For 0x102030 against 0x0F2A30 the differences
    // are 0, 10 and 1, giving 10.
    for (int shift = 0; shift <= 16; shift += 8)
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return d;
}

std::uint32_t unlit(std::uint32_t rgb) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= static_cast<std::uint32_t>(std::lround((rgb >> shift & 0xFF) * host::UNLIT_BRIGHTNESS)) << shift;
    return out;
}

void expect_golden(cairo_surface_t* image, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(VORTANE_GOLDEN_DIR) / (name + ".png");
    const char* update = std::getenv("VORTANE_UPDATE_GOLDEN");
    // Only the exact value "1" switches to writing; any other value compares.
    if (update != nullptr && std::string(update) == "1") {
        host::write_png(image, golden);
        return;
    }
    host::Surface expected(cairo_image_surface_create_from_png(golden.c_str()));
    // A failed ASSERT returns from this function only, skipping the comparison.
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS)
        << "cannot read golden " << golden << " (VORTANE_UPDATE_GOLDEN=1 writes it)";
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    ASSERT_EQ(cairo_image_surface_get_width(expected.get()), w) << golden;
    ASSERT_EQ(cairo_image_surface_get_height(expected.get()), h) << golden;

    long differing = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = channel_distance(pixel(image, x, y), pixel(expected.get(), x, y));
            worst = std::max(worst, d);
            if (d > CHANNEL_TOLERANCE) ++differing;
        }
    // For the 120 x 90 test gauge (10800 pixels), 21 differing pixels (share 0.00194) pass and 22
    // (0.00204) fail.
    const double share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    if (share > DIFFERING_SHARE) {
        const std::filesystem::path out = std::filesystem::path(VORTANE_RENDER_OUT_DIR) / (name + ".png");
        std::filesystem::create_directories(out.parent_path());
        host::write_png(image, out);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from " << golden << " by more than "
                      << CHANNEL_TOLERANCE << " (largest difference " << worst << "); drawn image: " << out;
    }
}

}  // namespace render_support
