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
//                 width; other names go to fontconfig as they are), bold from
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
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/host.h"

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

// Brightness of an element drawn without IMAGE_USE_BRIGHT.
inline constexpr double UNLIT_BRIGHTNESS = 0.6;
// Font size of a string element, as a fraction of its box height.
inline constexpr double FONT_SIZE_OF_BOX = 0.8;
// The width "Quartz" text is drawn at, as a fraction of DSEG7 Classic's own:
// digits in the proportions of a radio's or a fuel gauge's liquid-crystal
// display (DSEG7's are 0.83 of the font size wide; these 0.58), as the
// gauges' display windows are drawn for.
inline constexpr double QUARTZ_WIDTH = 0.7;
// Pixels a text's room keeps clear before the next text on its line.
inline constexpr double TEXT_GAP = 1;
// A run of this many spaces ends a string's visible text: the padding of a
// label string ("APR%200.0f"), which hides its number. Longer than any gap
// inside a label (the overhead's "LANDING" and "PNL" stand 15 spaces apart),
// shorter than the narrowest padding field a label uses (99 spaces).
inline constexpr std::size_t LABEL_PADDING_SPACES = 32;

// How many characters of a string element's text buffer are its visible text.
std::size_t visible_text_length(const char* text, std::size_t capacity);

// A string element whose text was narrowed to fit its box: its index in the
// chain and drawn width / natural width.
struct Narrowed {
    std::size_t index;
    double factor;
};

// A new ARGB32 image, cleared to transparent; throws HostError if Cairo cannot
// make it.
Surface make_image(int width, int height);
// A context drawing into `surface`, with the font options every gauge text uses
// (grey anti-aliasing, no hinting) so images do not depend on the desktop's
// font settings.
Context make_context(cairo_surface_t* surface);
// Writes the image as PNG; throws HostError naming the file.
void write_png(cairo_surface_t* image, const std::filesystem::path& file);

// The font family that draws a gauge font name.
std::string font_family(const std::string& gauge_font);
// How wide that family's glyphs are drawn, as a fraction of their own width.
double font_width(const std::string& gauge_font);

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

// A rectangle of whole pixels.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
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

struct Panel;

// What one panel frame drew: the gauges whose evaluation changed since they
// were last drawn (placements in panel order, each named by its module) and
// the areas of the panel image redrawn for them.
struct FrameChanges {
    std::vector<std::string> gauges;
    std::vector<Area> areas;
};

// The whole panel in one image (every window at its position, black where no
// window lies), kept between frames. Each placed gauge is drawn at its own
// size into a picture of its own, which is placed on the panel scaled to its
// placement (bilinear), over the whole pixels of its rectangle (a placement
// edge between two pixels goes to the nearer pixel edge), its edge pixels
// reaching the rectangle's edge. A gauge that no earlier gauge of its window
// reaches into is drawn straight over the window's background colour and
// copied onto the panel; one placed at its own size that no other gauge of
// its window or of an earlier window reaches into is drawn straight onto the
// panel, within its window. A frame redraws only the gauges whose evaluation
// changed since they were last drawn, and composes only their rectangles (the
// window's background, then the pictures of every gauge of the window reaching
// into the rectangle, in order), so a frame where nothing changed draws nothing.
// A window's pixels that no gauge of it or of an earlier window reaches are
// painted its background colour on the first frame and keep it.
// A gauge's evaluation is what its chain would draw: every element's kind,
// flags, position and results (values, text and colours).
class PanelCanvas {
public:
    // Every placed gauge must be loaded; throws HostError otherwise.
    PanelCanvas(Host& host, const Panel& panel);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    // Redraws what changed since the last frame; everything on the first.
    FrameChanges draw();
    // Redraws every window and gauge, changed or not.
    FrameChanges draw_all();
    // Forgets what each gauge's drawing kept from earlier frames (layers,
    // text layouts): the next frame draws as the first would.
    void drop_kept();
    // The panel image as the last frame left it.
    [[nodiscard]] cairo_surface_t* image() const { return image_.get(); }
    // The string elements each placement's last drawing narrowed: pairs of
    // the module and its list, in panel order.
    [[nodiscard]] std::vector<std::pair<std::string, std::vector<Narrowed>>> narrowed() const;

private:
    struct Placement;
    struct Window;
    FrameChanges redraw(bool everything);
    void draw_area(Window& window, const Area& area);
    void draw_picture(Placement& p);

    Surface image_;
    Context cr_;          // draws the gauges drawn straight onto the panel
    PixmanImage pixels_;  // image_'s pixels, as the placed pictures are composited onto them
    std::vector<std::unique_ptr<GaugeRenderer>> renderers_;  // one per module
    std::vector<Window> windows_;
    bool drawn_ = false;             // the first frame draws everything
    bool background_drawn_ = false;  // each window's settled background is painted
};

// What a gauge's chain would draw now, as one number: equal numbers mean
// (but for a collision, one in 2^64) an unchanged picture.
std::uint64_t evaluation_fingerprint(const Gauge& gauge);

}  // namespace host
