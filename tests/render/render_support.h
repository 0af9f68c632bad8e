// What the render tests share: drawing a gauge in a given state, reading
// pixels, and comparing with golden images.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/base/errors.h"
#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/render/render.h"

namespace render_support {

using Tokens = std::vector<std::pair<UINT32, double>>;

// Sets the tokens, runs two host frames and draws `gauge` (loaded) at its own size.
host::Surface draw(host::Host& host, const std::string& gauge, const Tokens& tokens);

// A panel file's text read as the file "test.ini".
host::Panel parse_panel_text(const std::string& text);

// The message of the HostError `fn` throws, or "" when it throws nothing.
template <class Fn>
std::string error_of(Fn&& fn) {
    try {
        fn();
    } catch (const host::HostError& e) {
        return e.what();
    }
    return "";
}

// The colour of pixel (x, y), 0xRRGGBB, of an opaque image.
std::uint32_t pixel(cairo_surface_t* image, int x, int y);
// The largest difference of one colour channel between two colours.
int channel_distance(std::uint32_t a, std::uint32_t b);
// A colour as an unlit element shows it.
std::uint32_t unlit(std::uint32_t rgb);

// Compares `image` with tests/golden/NAME.png: every pixel within a small
// difference per channel but for a few anti-aliased edge pixels. With
// VORTANE_UPDATE_GOLDEN=1 in the environment the golden is written instead.
// On a mismatch the image drawn is kept beside the test build for a look.
void expect_golden(cairo_surface_t* image, const std::string& name);

}  // namespace render_support
