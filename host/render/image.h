// Images the drawing works on: Cairo surfaces and contexts, pixman views of
// their pixels, each held by its owner.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <memory>

namespace host {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct FontFaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;
struct ScaledFontDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;
struct PixmanImageDeleter {
    void operator()(pixman_image_t* i) const;
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// A new ARGB32 image, cleared to transparent; throws HostError if Cairo cannot
// make it.
Surface make_image(int width, int height);
// A context drawing into `surface`, with the font options every gauge text uses
// (grey anti-aliasing, no hinting) so images do not depend on the desktop's
// font settings.
Context make_context(cairo_surface_t* surface);
// The pixels of an ARGB32 image (shared, not copied) for compositing with
// pixman directly: what Cairo does for a plain composite, without its work of
// choosing how.
PixmanImage pixman_view(cairo_surface_t* image);
// A colour 0xRRGGBB, opaque, as pixman takes it.
pixman_color_t pixman_colour(std::uint32_t rgb);

}  // namespace host
