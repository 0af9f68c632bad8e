/*
 * Reads each bitmap of one folder the first time any method asks for its id, as a 256-colour
 * palette and one palette index per pixel, and keeps it in a map. Every other result is derived
 * from that entry when first asked for and then cached in it: four ARGB surfaces, their pixman
 * views and padded copies, an A8 mask, the non-black bounding box, and the opaque and clear-edge
 * tests. A missing file stays in the map with exists false and zero size.
 */
#include "host/render/bitmaps.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "common/bitmap.h"
#include "host/base/errors.h"

namespace host {

BitmapCache::BitmapCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Returns the cached entry when there is one. Otherwise it inserts a default entry before looking
// at the file, so a missing id is checked on disk once and answered from the map after that.
// References stay valid across later insertions because unordered_map never moves its elements.
BitmapCache::Entry& BitmapCache::entry(UINT32 id) {
    const auto found = entries_.find(id);
    if (found != entries_.end()) return found->second;
    Entry& e = entries_[id];
    const auto file = folder_ / bitmap_file_name(id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return e;  // missing: remembered as such
    PaletteBitmap bmp = load_bmp(file);
    e.exists = true;
    e.width = bmp.width;
    e.height = bmp.height;
    e.palette = bmp.palette;
    e.pixels = std::move(bmp.pixels);
    return e;
}

// A missing bitmap's entry keeps width and height 0, giving {0, 0}.
std::pair<int, int> BitmapCache::size(UINT32 id) {
    const Entry& e = entry(id);
    return {e.width, e.height};
}

// Scans every pixel and widens the box to each one whose colour, alpha byte ignored, is not black.
// Example: a 4 x 3 bitmap lit only at (1,0) and (2,2) gives x 1..2 and y 0..2, so {1, 0, 2, 3}.
// With no such pixel, or a missing bitmap, x1 stays -1 and the box is empty.
const PIXBOX& BitmapCache::window(UINT32 id) {
    Entry& e = entry(id);
    if (!e.window) {
        int x0 = e.width, y0 = e.height, x1 = -1, y1 = -1;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x)
                if ((e.palette[e.pixels[static_cast<std::size_t>(y * e.width + x)]] & 0xFFFFFF) != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        e.window = x1 < 0 ? PIXBOX{0, 0, 0, 0} : PIXBOX{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    return *e.window;
}

// A missing bitmap has no pixels, so any_black stays false; the exists test is what makes its
// answer false.
bool BitmapCache::opaque(UINT32 id) {
    Entry& e = entry(id);
    if (!e.opaque) {
        bool any_black = false;
        for (const std::uint8_t index : e.pixels) any_black = any_black || (e.palette[index] & 0xFFFFFF) == 0;
        e.opaque = e.exists && !any_black;
    }
    return *e.opaque;
}

// Checks the top and bottom rows, then the left and right columns, stopping at the first non-black
// pixel; a missing bitmap is never clear.
bool BitmapCache::clear_edge(UINT32 id) {
    Entry& e = entry(id);
    if (!e.clear_edge) {
        const auto black = [&](int x, int y) {
            return (e.palette[e.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width) +
                                       static_cast<std::size_t>(x)]] &
                    0xFFFFFF) == 0;
        };
        bool clear = e.exists;
        for (int x = 0; clear && x < e.width; ++x) clear = black(x, 0) && black(x, e.height - 1);
        for (int y = 0; clear && y < e.height; ++y) clear = black(0, y) && black(e.width - 1, y);
        e.clear_edge = clear;
    }
    return *e.clear_edge;
}

// Builds the plain form first, so null means the file is missing. The padded copy is the plain
// form painted at offset (1, 1) into a surface two pixels wider and taller, cached under the same
// form index.
cairo_surface_t* BitmapCache::padded(UINT32 id, bool transparent, bool lit) {
    cairo_surface_t* plain = get(id, transparent, lit);
    if (plain == nullptr) return nullptr;
    Surface& form = entry(id).padded[(transparent ? 2 : 0) + (lit ? 1 : 0)];
    if (!form) {
        Surface s = make_image(cairo_image_surface_get_width(plain) + 2, cairo_image_surface_get_height(plain) + 2);
        Context cr = make_context(s.get());
        cairo_set_source_surface(cr.get(), plain, 1, 1);
        cairo_paint(cr.get());
        cairo_surface_flush(s.get());
        form = std::move(s);
    }
    return form.get();
}

cairo_surface_t* BitmapCache::mask(UINT32 id) {
    Entry& e = entry(id);
    if (!e.exists) return nullptr;
    if (e.mask) return e.mask.get();
    // A8 rows may be longer than the width, so each row is addressed through the surface's stride.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, e.width, e.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot make a mask of " + std::to_string(e.width) + " x " + std::to_string(e.height) +
                        " pixels: " + cairo_status_to_string(cairo_surface_status(s.get())));
    // Flushing before writing the bytes directly, and marking the surface dirty afterwards, keeps
    // Cairo's view of the surface in step with them.
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < e.height; ++y) {
        unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint8_t* src = &e.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width)];
        for (int x = 0; x < e.width; ++x) row[x] = (e.palette[src[x]] & 0xFFFFFF) != 0 ? 0xFF : 0;
    }
    cairo_surface_mark_dirty(s.get());
    e.mask = std::move(s);
    return e.mask.get();
}

pixman_image_t* BitmapCache::pixels(UINT32 id, bool transparent, bool lit) {
    cairo_surface_t* form = get(id, transparent, lit);
    if (form == nullptr) return nullptr;
    PixmanImage& view = entry(id).views[(transparent ? 2 : 0) + (lit ? 1 : 0)];
    if (!view) view = pixman_view(form);
    return view.get();
}

cairo_surface_t* BitmapCache::get(UINT32 id, bool transparent, bool lit) {
    Entry& e = entry(id);
    if (!e.exists) return nullptr;
    // The form index is transparent * 2 + lit, so transparent and unlit is 2.
    Surface& form = e.forms[(transparent ? 2 : 0) + (lit ? 1 : 0)];
    if (form) return form.get();

    // Premultiplied ARGB of each palette colour in this form.
    std::array<std::uint32_t, 256> argb{};
    // Each channel is scaled and rounded, and alpha stays 0xFF, so premultiplying changes nothing.
    // Example, unlit: channel 200 becomes lround(120.0) = 120.
    const double k = lit ? 1.0 : UNLIT_BRIGHTNESS;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t rgb = e.palette[i] & 0xFFFFFF;
        // Skipped entries keep 0, which as premultiplied ARGB is fully transparent.
        if (transparent && rgb == 0) continue;  // pure black: fully transparent
        const auto channel = [&](int shift) {
            return static_cast<std::uint32_t>(std::lround(static_cast<double>(rgb >> shift & 0xFF) * k)) << shift;
        };
        argb[i] = 0xFF000000u | channel(16) | channel(8) | channel(0);
    }
    Surface s = make_image(e.width, e.height);
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < e.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* src = &e.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width)];
        for (int x = 0; x < e.width; ++x) row[x] = argb[src[x]];
    }
    cairo_surface_mark_dirty(s.get());
    form = std::move(s);
    return form.get();
}

}  // namespace host
