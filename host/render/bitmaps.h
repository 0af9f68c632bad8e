// The bitmaps of a gauge's folder as drawing takes them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/render/image.h"

namespace host {

// Brightness of an element drawn without IMAGE_USE_BRIGHT.
inline constexpr double UNLIT_BRIGHTNESS = 0.6;

// The bitmaps of one gauge's folder as Cairo surfaces, read once on first use
// and kept, in the four forms an element may ask for.
class BitmapCache {
public:
    explicit BitmapCache(std::filesystem::path folder);

    // The bitmap `id`, or null when its file does not exist. `transparent`:
    // pure black pixels are transparent; `lit`: full brightness, else unlit.
    // Throws HostError for a file that is not a readable bitmap.
    cairo_surface_t* get(UINT32 id, bool transparent, bool lit);
    // The pixels of get(id, transparent, lit), for compositing them directly.
    pixman_image_t* pixels(UINT32 id, bool transparent, bool lit);
    // The same with a ring of transparent pixels around it, one pixel wide:
    // bilinear sampling fades its edge to nothing over one pixel, as the
    // anti-aliased edge of its rectangle does.
    cairo_surface_t* padded(UINT32 id, bool transparent, bool lit);
    // Size of bitmap `id`; {0, 0} when it does not exist.
    [[nodiscard]] std::pair<int, int> size(UINT32 id);
    // The smallest rectangle holding every pixel of bitmap `id` that is not
    // pure black: where a mask lets its picture show. Empty when none.
    [[nodiscard]] const PIXBOX& window(UINT32 id);
    // Whether bitmap `id` exists and has no pure black pixel: drawn, it covers
    // its whole rectangle even where black is transparent.
    [[nodiscard]] bool opaque(UINT32 id);
    // Whether bitmap `id` exists and its outermost ring of pixels is pure
    // black: drawn with black transparent, nothing of it shows at its edges.
    [[nodiscard]] bool clear_edge(UINT32 id);
    // Bitmap `id` as a mask (A8: opaque where the bitmap is not pure black,
    // clear where it is), or null when its file does not exist.
    cairo_surface_t* mask(UINT32 id);

private:
    struct Entry {
        bool exists = false;
        std::array<std::uint32_t, 256> palette{};
        std::vector<std::uint8_t> pixels;
        int width = 0;
        int height = 0;
        Surface forms[4];  // index: transparent * 2 + lit
        PixmanImage views[4];
        Surface padded[4];
        Surface mask;
        std::optional<PIXBOX> window;
        std::optional<bool> opaque;
        std::optional<bool> clear_edge;
    };
    Entry& entry(UINT32 id);

    std::filesystem::path folder_;
    std::unordered_map<UINT32, Entry> entries_;
};

}  // namespace host
