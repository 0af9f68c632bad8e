// Images as files and bytes, every encoder in one place: PNG files; fast
// PNG, lossless WebP and deflated raw pixels for the live pages; base64 for
// text; animated WebP for flights.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/panel/layout.h"

namespace host {

// A rectangle of ARGB32 pixels as Cairo keeps them (premultiplied alpha, one
// 32-bit word a pixel), not owned: `stride` words from a row to the next.
struct Pixels {
    const std::uint32_t* data = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    // The pixels of `area` (which must lie inside the image).
    [[nodiscard]] Pixels part(const Area& area) const {
        return {data + static_cast<std::size_t>(area.y) * stride + static_cast<std::size_t>(area.x), stride, area.width,
                area.height};
    }
};
// The pixels of an ARGB32 image (flushed first).
Pixels pixels_of(cairo_surface_t* image);

// Writes the image as PNG; throws HostError naming the file.
void write_png(cairo_surface_t* image, const std::filesystem::path& file);

// The pixels as PNG, written for speed rather than size (zlib level 1,
// run-length, each pixel as the difference to the one on its left): RGB when
// every pixel is opaque, else RGBA.
std::string png_bytes(const Pixels& pixels);
// The pixels as lossless WebP at the fastest method.
std::string webp_bytes(const Pixels& pixels);
// The pixels as RGBA bytes (not premultiplied), row after row, deflated with
// zlib at level 1 (a zlib stream, as the browser's DecompressionStream
// "deflate" takes it).
std::string deflated_bytes(const Pixels& pixels);

// Base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

// An animated WebP, picture by picture (lossy, quality 80), for pictures of a
// flight.
class WebPAnimation {
public:
    WebPAnimation(int width, int height, int fps);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;
    // Adds the next picture (opaque, of the animation's size).
    void add(cairo_surface_t* image);
    // Ends the animation and writes it; throws HostError naming the file.
    void write(const std::filesystem::path& file);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
