/*
 * Makes the Cairo images and contexts the drawing works on and lends their pixels to pixman; when
 * Cairo or pixman cannot make one, the caller gets a HostError.
 */
#include "host/render/image.h"

#include <algorithm>
#include <string>

#include "host/base/errors.h"

namespace host {

Surface make_image(int width, int height) {
    // Sides below 1 are raised to 1, so a zero or negative size still gives a 1 x 1 image; the
    // error message reports the size that was asked for.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: " + cairo_status_to_string(cairo_surface_status(s.get())));
    return s;
}

void PixmanImageDeleter::operator()(pixman_image_t* i) const { pixman_image_unref(i); }

PixmanImage pixman_view(cairo_surface_t* image) {
    // Flushing writes out any drawing Cairo still holds back before pixman reads the buffer; the
    // view uses the surface's own data and stride, so the surface must outlive it.
    cairo_surface_flush(image);
    PixmanImage view(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image)), cairo_image_surface_get_stride(image)));
    if (!view) throw HostError("cannot composite an image: out of memory");
    return view;
}

pixman_color_t pixman_colour(std::uint32_t rgb) {
    // Times 257 spreads 0..255 over pixman's 0..65535: 0xFF becomes 0xFFFF, 0x80 becomes 0x8080.
    const auto channel = [&](int shift) { return static_cast<std::uint16_t>((rgb >> shift & 0xFF) * 257); };
    return {channel(16), channel(8), channel(0), 0xFFFF};
}

Context make_context(cairo_surface_t* surface) {
    Context cr(cairo_create(surface));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // Cairo copies the options into the context, so they are destroyed right after.
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    return cr;
}

}  // namespace host
