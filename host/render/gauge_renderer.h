// Drawing a gauge: the element chain, as the last evaluation left it, painted
// with Cairo in chain order, each element over the ones before it.
//
// How each kind is drawn (positions in pixels of the gauge's background):
//   static image  the bitmap with its top left at the element position.
//   needle        the bitmap turned about its pivot (the reference offset inside
//                 the bitmap), the pivot on the element position, the bitmap's
//                 +x axis pointing at needle_angle() of the value: toward the
//                 calibration point of that value, between two points in
//                 proportion. A value beyond the table stops at the end point.
//   string        the visible text (below) read as Latin-1, in the element's
//                 font ("Arial" -> Liberation Sans, "Arial Narrow" -> Liberation
//                 Sans Narrow, "Quartz" -> DSEG7 Classic at QUARTZ_WIDTH of its
//                 width, in the cells of a segment display: SEGMENT_GAP,
//                 SEGMENT_POINT_CELL, always bold, over the cells' unlit
//                 segments at SEGMENT_UNLIT of the colour; other names go to
//                 fontconfig as they are), bold from
//                 weight 600 up, in the text
//                 colour, fitted to its room: the box, as far as it lies inside
//                 the gauge and before the next text on its line (a shown
//                 string element of the chain with visible text whose position
//                 lies further right, within the box, and whose box shares at
//                 least half the lower box's height with it); a text that runs
//                 into the next text is fitted to end TEXT_GAP pixels before
//                 it. The font size is 0.8 of the room's height; the text
//                 starts at the room's left edge, vertically centred on the
//                 font's ascent and descent. Text wider than the room is
//                 narrowed (scaled along x only) to the room's width, so it is
//                 never cut mid-character; each narrowing is reported with its
//                 factor, drawn width / natural width (narrowed()).
//                 The visible text is the buffer up to its NUL, ending where a
//                 run of LABEL_PADDING_SPACES spaces begins (a label string's
//                 field of spaces and the number behind it never show and take
//                 no room), trailing spaces dropped.
//   slider        the bitmap at position + (x * x scale, y * y scale).
//   icon          bitmap base + value (truncated, kept within 0..images-1);
//                 nothing when that bitmap does not exist.
//   moving image  the picture (id) shown through the non-black pixels of its
//                 mask (id + 1), the mask at the element position. On each axis
//                 the value's place t between the first and second bound, kept
//                 within 0..1, sets the picture's offset t * (mask - picture):
//                 at the first bound the picture's left/top edge lies on the
//                 mask's left/top edge, at the second bound its right/bottom
//                 edge on the mask's right/bottom edge. An axis whose two bounds
//                 are equal keeps offset 0.
//   sprite        the texture (id) shown through the non-black pixels of its
//                 mask (id + 1), the mask at the element position. The texture
//                 is turned about the texture centre (a point of the mask) by
//                 rotation * rotation scale degrees, counterclockwise for a
//                 positive angle, so a card turned by the heading brings that
//                 heading to the top. The texture point seen at the texture
//                 centre is the texture's middle moved by (x * x scale,
//                 y * y scale) along the texture's own axes: the picture moves
//                 the other way. An attitude sphere moved by y = pitch * 3.75
//                 shows more ground for a positive (nose-down) pitch, and a
//                 deviation bar moved by x = deviation * -0.31 moves right for
//                 a positive deviation, as a slider with scale +0.46 does.
//
// Image flags: IMAGE_HIDDEN elements are not drawn. With IMAGE_USE_TRANSPARENCY
// the bitmap's pure black pixels (palette colour 0, 0, 0) are transparent. An
// element without IMAGE_USE_BRIGHT is drawn unlit: its colours at 60 % (the
// root's background included; lit faces are icons that set the flag).
// IMAGE_BILINEAR_COLOR chooses bilinear filtering where a bitmap is turned or
// scaled, else nearest pixel. IMAGE_USE_ERASE and 0x4000 have no effect here.
//
// Drawing starts at the last shown element that covers the whole gauge with
// opaque pixels (covering_element()): nothing before it would show.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/layout.h"
#include "host/render/bitmaps.h"
#include "host/render/image.h"
#include "host/render/text.h"

namespace host {

// A string element whose text was narrowed to fit its box: its index in the
// chain and drawn width / natural width.
struct Narrowed {
    std::size_t index;
    double factor;
};
// Draws one gauge. Keeps the gauge's bitmaps and fonts; the gauge must outlive it.
class GaugeRenderer {
public:
    explicit GaugeRenderer(const Gauge& gauge);

    [[nodiscard]] const Gauge& gauge() const { return gauge_; }
    // The background bitmap's size (the gauge's own size).
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // Draws the chain onto `cr` in gauge pixels, clipped to the gauge. The
    // caller's transformation places and scales the gauge.
    void draw(cairo_t* cr);
    // Draws the gauge scaled to `width` x `height` into `cr` with its top left
    // at (x, y).
    void draw_at(cairo_t* cr, double x, double y, double width, double height);
    // A new image of the gauge at its own size over opaque black (the default
    // background of a panel window).
    Surface render();
    // Forgets the layers and text layouts kept from earlier draws: the next
    // draw draws every element afresh.
    void drop_kept();
    // The string elements the last draw narrowed, in chain order.
    [[nodiscard]] const std::vector<Narrowed>& narrowed() const { return narrowed_; }
    // Whether the chain as last evaluated covers the whole gauge with opaque
    // pixels (covering_element() has a value).
    [[nodiscard]] bool covers_gauge();
    // The last element of the chain as last evaluated that covers the whole
    // gauge with opaque pixels: a shown static image or icon whose bitmap as
    // shown, on whole pixels, reaches over every gauge pixel and has no
    // transparent pixel. Nothing drawn before it shows.
    [[nodiscard]] std::optional<std::size_t> covering_element();

private:
    // One drawing for each element kind, chosen by the element's kind.
    void draw_element(cairo_t* cr, const ElementFields& e);
    void draw_static(cairo_t* cr, const ElementFields& e);
    void draw_needle(cairo_t* cr, const ElementFields& e);
    void draw_string(cairo_t* cr, const ElementFields& e);  // the element index in current_
    void draw_slider(cairo_t* cr, const ElementFields& e);
    void draw_icon(cairo_t* cr, const ElementFields& e);
    void draw_moving(cairo_t* cr, const ElementFields& e);
    void draw_sprite(cairo_t* cr, const ElementFields& e);
    void draw_bitmap(cairo_t* cr, UINT32 id, const ElementFields& e, double x, double y);
    // The bitmap a static image or icon shows now; none for other kinds.
    [[nodiscard]] std::optional<UINT32> shown_bitmap(const ElementFields& e) const;
    void draw_masked(cairo_t* cr, const ElementFields& e, cairo_matrix_t picture_to_gauge);
    struct Font {
        FontFace face;
        double width = 1;  // font_width()
    };
    Font& font(const char* name, SINT32 weight);

    // A turned, masked or string element drawn once into a picture of its own
    // (its layer), kept with what decided it: while the element is drawn the
    // same way again (same bitmaps, flags and placement; for a string, the
    // same laid-out text and colour), the layer is composited as it is instead
    // of sampling the bitmaps or compositing the glyphs anew. Compositing the
    // layer over the gauge gives the pixels drawing the element directly gives
    // (for glyphs that overlap, but for rounding).
    using LayerKey = std::array<double, 12>;
    struct Layer {
        LayerKey key{};
        int x = 0, y = 0, width = 0, height = 0;  // gauge pixels it covers
        Surface image;
        PixmanImage pixels;  // the image's pixels, for compositing them directly
        bool valid = false;
    };
    // Draws the current element through its layer: `paint` draws it in gauge
    // pixels onto the context given, touching nothing outside the box
    // (x0, y0)-(x1, y1). Without a layer (the caller's transformation is not
    // the identity) `paint` draws straight onto `cr`.
    template <typename Paint>
    void draw_layered(cairo_t* cr, const LayerKey& key, double x0, double y0, double x1, double y1, Paint paint);

    // How a string element's text was last laid out: kept while the element
    // shows the same text in the same room and font, so an unchanged text is
    // drawn without being measured and shaped again.
    struct TextLayout {
        std::string text;  // the visible text as drawn (UTF-8)
        std::optional<std::string> font_name;
        SINT32 weight = 0;
        const Font* font = nullptr;
        double room_w = 0, room_h = 0;
        double baseline = 0;  // from the box's top
        double factor = 1;    // drawn width / natural width
        // The ink's box at natural width, from the pen's start on the baseline.
        double ink_x = 0, ink_y = 0, ink_w = 0, ink_h = 0;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_glyph_t> unlit;  // a segment display's unlit segments
        ScaledFont scaled;  // the font as drawn into gauge pixels (narrowed), once used
    };

    const Gauge& gauge_;
    BitmapCache bitmaps_;
    std::vector<TextLayout> texts_;  // by element index
    // The shown string elements with visible text in this draw, in chain
    // order: where the next text on a line begins.
    struct TextStart {
        SINT32 x = 0, y = 0, height = 0;
    };
    std::vector<TextStart> text_starts_;
    // Where the next text on the line of a text at `position` with box `box`
    // begins; infinity when none does.
    [[nodiscard]] double next_text(PIXPOINT position, PIXPOINT box) const;
    ElementFields element_;  // the element being drawn, read into again for each
    int width_ = 0;
    int height_ = 0;
    std::map<std::pair<std::string, bool>, Font> fonts_;
    std::vector<Narrowed> narrowed_;
    std::size_t current_ = 0;    // the element being drawn
    bool layered_ = false;       // this draw keeps layers: gauge pixels are the context's pixels
    std::vector<Layer> layers_;  // by element index

    // Where a layered draw composites pictures without Cairo: the context's
    // image, the gauge's origin in its pixels and the clip (one rectangle).
    // Cairo's composition of a picture on whole pixels is this one call.
    struct Target {
        cairo_surface_t* surface = nullptr;
        PixmanImage pixels;
        int x = 0, y = 0;
        Area clip;
    };
    Target target_;
    bool direct_ = false;  // this draw composites through target_
    // Composites `source` (its pixel (sx, sy) at gauge pixel (x, y), w x h)
    // onto the target with `op`, within the clip.
    void composite(pixman_image_t* source, pixman_op_t op, int sx, int sy, int x, int y, int w, int h);
};

}  // namespace host
