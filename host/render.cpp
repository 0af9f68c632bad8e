/*
 * Draws gauges with Cairo. BitmapCache loads each palette bitmap the first time its id is asked
 * for and remembers a missing file. For each bitmap it builds up to four ARGB surfaces, one for
 * each pairing of transparent and lit, and it finds the box of the bitmap's non-black pixels.
 * GaugeRenderer takes its size from the gauge or from its background bitmap. It then paints the
 * element records that are not hidden, in order, through a table of drawing methods indexed by
 * element kind. Values from tokens pass through offset and turn before they move anything. Fonts
 * are cached by family and boldness, with a narrowest advance that shortens long strings.
 */
#include "render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "bitmap.h"
#include "errors.h"
#include "needle_geometry.h"

namespace host {

namespace {

// A callback's result as a drawing offset: a value that is not finite counts as 0.
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Values enter drawing through these two, so any value a token or callback
// gives draws quickly and within bounded memory: an offset is kept within
// MAX_OFFSET pixels (a picture moved further is out of sight anyway, and
// Cairo's fixed-point coordinates hold no more), an angle is reduced to the
// turn it ends at.
constexpr double MAX_OFFSET = 32768;
// offset(1e9) gives 32768, and offset(NaN) gives 0.
double offset(double v) { return std::clamp(finite(v), -MAX_OFFSET, MAX_OFFSET); }
// turn(725) gives 5; fmod keeps the sign, so turn(-30) gives -30.
double turn(double degrees) { return std::fmod(finite(degrees), 360.0); }

bool has(const ElementFields& h, UINT32 flag) { return (h.flags & flag) != 0; }

cairo_filter_t filter_of(const ElementFields& h) {
    return has(h, IMAGE_BILINEAR_COLOR) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
}

// A bitmap filled into its own rectangle: its edge pixels are sampled as they
// are (not faded toward the transparent outside) when scaled or turned; the
// rectangle's edge gives the anti-aliasing.
void set_sampling(cairo_pattern_t* pattern, const ElementFields& h) {
    cairo_pattern_set_filter(pattern, filter_of(h));
    // PAD repeats the edge pixels beyond the surface, so filtering near an edge blends in real
    // colours, not transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// The text buffer up to its NUL, its bytes read as Latin-1, as UTF-8.
std::string utf8_text(const char* text, std::size_t capacity) {
    std::string out;
    // Stops at a NUL or at capacity, so a buffer without a NUL is still read within its bounds.
    for (std::size_t i = 0; i < capacity && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Each byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps a byte above 0x7F within the range tolower takes.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// ---- Images ----------------------------------------------------------------------

Surface make_image(int width, int height) {
    // A width or height below 1 is raised to 1; the error message still gives the size that was
    // asked for.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: " + cairo_status_to_string(cairo_surface_status(s.get())));
    return s;
}

Context make_context(cairo_surface_t* surface) {
    Context cr(cairo_create(surface));
    cairo_font_options_t* options = cairo_font_options_create();
    // Text is drawn with gray antialiasing, no hinting and unhinted metrics, so glyph advances do
    // not snap to the pixel grid.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    return cr;
}

void write_png(cairo_surface_t* image, const std::filesystem::path& file) {
    // Flushing first makes sure pending drawing is in the pixels that get written.
    cairo_surface_flush(image);
    const cairo_status_t status = cairo_surface_write_to_png(image, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot write PNG " + file.string() + ": " + cairo_status_to_string(status));
}

std::string font_family(const std::string& gauge_font) {
    static constexpr std::pair<std::string_view, std::string_view> FAMILIES[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Quartz", "DSEG7 Classic"},
    };
    // The match ignores case, so "arial narrow" gives "Liberation Sans Narrow"; any other name is
    // returned unchanged.
    for (const auto& [name, family] : FAMILIES)
        if (equal_ignoring_case(name, gauge_font)) return std::string(family);
    return gauge_font;
}

// ---- Bitmaps -----------------------------------------------------------------------

BitmapCache::BitmapCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

BitmapCache::Entry& BitmapCache::entry(UINT32 id) {
    const auto found = entries_.find(id);
    if (found != entries_.end()) return found->second;
    // The entry is inserted before the file check, so a missing bitmap is looked up on disk only
    // once.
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

std::pair<int, int> BitmapCache::size(UINT32 id) {
    const Entry& e = entry(id);
    return {e.width, e.height};
}

// Scans the bitmap once and keeps the result. If the only non-black pixels of a 10 by 10 bitmap
// are at (2,3) and (5,7), the box is {2,3,4,5}. An all-black bitmap gives a box of width 0.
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

cairo_surface_t* BitmapCache::get(UINT32 id, bool transparent, bool lit) {
    Entry& e = entry(id);
    if (!e.exists) return nullptr;
    // The four forms are indexed by transparent*2 + lit: transparent and unlit is form 2.
    Surface& form = e.forms[(transparent ? 2 : 0) + (lit ? 1 : 0)];
    if (form) return form.get();

    // Premultiplied ARGB of each palette colour in this form.
    std::array<std::uint32_t, 256> argb{};
    const double k = lit ? 1.0 : UNLIT_BRIGHTNESS;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t rgb = e.palette[i] & 0xFFFFFF;
        // Skipping leaves the entry at 0, which is a fully transparent premultiplied pixel. The
        // other entries are opaque, so their channels are the same straight or premultiplied.
        if (transparent && rgb == 0) continue;  // pure black: fully transparent
        const auto channel = [&](int shift) {
            // With k at 0.5, a channel of 200 becomes 100.
            return static_cast<std::uint32_t>(std::lround(static_cast<double>(rgb >> shift & 0xFF) * k)) << shift;
        };
        argb[i] = 0xFF000000u | channel(16) | channel(8) | channel(0);
    }
    Surface s = make_image(e.width, e.height);
    // The surface is flushed before its data is written directly and marked dirty after, so Cairo
    // sees the new pixels.
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < e.height; ++y) {
        // Rows are addressed by Cairo's stride, which may be more than width*4 bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* src = &e.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width)];
        for (int x = 0; x < e.width; ++x) row[x] = argb[src[x]];
    }
    cairo_surface_mark_dirty(s.get());
    form = std::move(s);
    return form.get();
}

// ---- Gauges ------------------------------------------------------------------------

GaugeRenderer::GaugeRenderer(const Gauge& gauge) : gauge_(gauge), bitmaps_(gauge.bitmaps) {
    width_ = gauge.width;
    height_ = gauge.height;
    // A gauge without a positive width and height of its own takes the size of record 0's bitmap.
    if (width_ <= 0 || height_ <= 0) {
        const auto [w, h] = bitmaps_.size(gauge.records->read(0).bitmap);
        width_ = w;
        height_ = h;
    }
    // If that bitmap is missing or empty too, the error names the file that was looked for.
    if (width_ <= 0 || height_ <= 0)
        throw HostError("gauge \"" + gauge.name + "\" has no background bitmap " +
                        (gauge.bitmaps / bitmap_file_name(gauge.records->read(0).bitmap)).string());
}

Surface GaugeRenderer::render() {
    Surface image = make_image(width_, height_);
    Context cr = make_context(image.get());
    // The image starts opaque black under the elements.
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    draw(cr.get());
    return image;
}

void GaugeRenderer::draw_at(cairo_t* cr, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Maps gauge units onto the target rectangle: a 200 by 100 gauge drawn 400 wide is doubled
    // along x only.
    cairo_scale(cr, width / width_, height / height_);
    draw(cr);
    cairo_restore(cr);
}

void GaugeRenderer::draw(cairo_t* cr) {
    cairo_save(cr);
    // The clip keeps every element inside the gauge's rectangle. Records are drawn in order, so
    // later ones cover earlier ones.
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    const ElementRecords& records = *gauge_.records;
    for (std::size_t i = 0; i < records.size(); ++i)
        if ((records.flags(i) & IMAGE_HIDDEN) == 0) draw_element(cr, records.read(i));
    cairo_restore(cr);
}

void GaugeRenderer::draw_element(cairo_t* cr, const ElementFields& e) {
    using Draw = void (GaugeRenderer::*)(cairo_t*, const ElementFields&);
    // The table's order must follow the element kind numbers; the static_assert checks only its
    // length.
    static constexpr Draw DRAW[] = {&GaugeRenderer::draw_static, &GaugeRenderer::draw_needle,
                                    &GaugeRenderer::draw_string, &GaugeRenderer::draw_slider,
                                    &GaugeRenderer::draw_icon,   &GaugeRenderer::draw_moving,
                                    &GaugeRenderer::draw_sprite};
    static_assert(std::size(DRAW) == ELEMENT_TYPE_SPRITE + 1, "one drawing for each element kind");
    // A record whose kind has no description from element_kind is not drawn.
    if (element_kind(e.kind) != nullptr) (this->*DRAW[e.kind])(cr, e);
}

void GaugeRenderer::draw_static(cairo_t* cr, const ElementFields& e) {
    draw_bitmap(cr, e.bitmap, e, e.position.x, e.position.y);
}

void GaugeRenderer::draw_slider(cairo_t* cr, const ElementFields& e) {
    // The slider is moved by result times scale on each axis, each move bounded by offset.
    draw_bitmap(cr, e.bitmap, e, e.position.x + offset(e.results[0] * e.scales[0]),
                e.position.y + offset(e.results[1] * e.scales[1]));
}

void GaugeRenderer::draw_icon(cairo_t* cr, const ElementFields& e) {
    // Chooses a bitmap from the consecutive ids that follow e.bitmap. With image_count 3, a result
    // of 2.7 gives index 2, and 5 also gives 2. A result of -1 gives 0, as does any result when
    // image_count is 0.
    const double last = e.image_count > 0 ? e.image_count - 1.0 : 0.0;
    const double k = std::clamp(std::trunc(finite(e.results[0])), 0.0, last);
    draw_bitmap(cr, e.bitmap + static_cast<UINT32>(k), e, e.position.x, e.position.y);
}

void GaugeRenderer::draw_moving(cairo_t* cr, const ElementFields& e) {
    // The picture is e.bitmap and the window mask is e.bitmap + 1.
    const auto [pw, ph] = bitmaps_.size(e.bitmap);
    const auto [mw, mh] = bitmaps_.size(e.bitmap + 1);
    // The value's place between the bounds, 0 at the first, 1 at the second.
    const auto place = [&](std::size_t axis) {
        const double first = e.bounds[axis][0];
        const double second = e.bounds[axis][1];
        // Equal bounds would divide by zero, so the picture stays at its first place.
        if (first == second) return 0.0;
        return std::clamp(finite((e.results[axis] - first) / (second - first)), 0.0, 1.0);
    };
    cairo_matrix_t m;
    // The picture slides by place times the size difference: with bounds 0 to 100, a result of 25,
    // a mask 50 wide and a picture 150 wide, x moves by 0.25 * -100 = -25.
    cairo_matrix_init_translate(&m, e.position.x + place(0) * (mw - pw), e.position.y + place(1) * (mh - ph));
    draw_masked(cr, e, m);
}

void GaugeRenderer::draw_sprite(cairo_t* cr, const ElementFields& e) {
    const auto [tw, th] = bitmaps_.size(e.bitmap);
    const double degrees = turn(e.results[2] * e.scales[2]);
    cairo_matrix_t m;
    // The texture centre stands at the reference offset; the texture turns
    // counterclockwise by a positive angle, and the x and y results move the
    // point of the texture seen there, so the picture moves the other way,
    // along its own turned axes.
    cairo_matrix_init_translate(&m, e.position.x + e.reference.x, e.position.y + e.reference.y);
    cairo_matrix_rotate(&m, -degrees * std::numbers::pi / 180.0);
    cairo_matrix_translate(&m, -offset(e.results[0] * e.scales[0]), -offset(e.results[1] * e.scales[1]));
    // The texture is scaled only when both factors are positive; otherwise it keeps its own size.
    if (e.texture_scale_x > 0 && e.texture_scale_y > 0) cairo_matrix_scale(&m, e.texture_scale_x, e.texture_scale_y);
    cairo_matrix_translate(&m, -tw / 2.0, -th / 2.0);
    draw_masked(cr, e, m);
}

void GaugeRenderer::draw_bitmap(cairo_t* cr, UINT32 id, const ElementFields& h, double x, double y) {
    cairo_surface_t* s = bitmaps_.get(id, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    // A missing bitmap draws nothing.
    if (s == nullptr) return;
    cairo_set_source_surface(cr, s, x, y);
    set_sampling(cairo_get_source(cr), h);
    // Only the bitmap's own rectangle is filled, so the PAD extension never shows past it.
    cairo_rectangle(cr, x, y, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_fill(cr);
}

void GaugeRenderer::draw_needle(cairo_t* cr, const ElementFields& h) {
    cairo_surface_t* s = bitmaps_.get(h.bitmap, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    if (s == nullptr) return;
    const double degrees =
        turn(needle_angle(h.position, h.calibration.data(), static_cast<UINT32>(h.calibration.size()), h.results[0]));
    cairo_save(cr);
    // The needle turns about the element's position. Its bitmap is placed so that its reference
    // point lies on that pivot.
    cairo_translate(cr, h.position.x, h.position.y);
    cairo_rotate(cr, degrees * std::numbers::pi / 180.0);
    cairo_set_source_surface(cr, s, -h.reference.x, -h.reference.y);
    set_sampling(cairo_get_source(cr), h);
    cairo_rectangle(cr, -h.reference.x, -h.reference.y, cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s));
    cairo_fill(cr);
    cairo_restore(cr);
}

void GaugeRenderer::draw_masked(cairo_t* cr, const ElementFields& h, cairo_matrix_t picture_to_gauge) {
    cairo_surface_t* picture = bitmaps_.get(h.bitmap, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    // The mask is asked for transparent and lit, so its black pixels have alpha 0 and all others
    // are opaque.
    cairo_surface_t* mask = bitmaps_.get(h.bitmap + 1, true, true);  // its non-black pixels are the window
    if (picture == nullptr || mask == nullptr) return;
    // Pattern matrices map user space to pattern space, so the picture-to-gauge matrix is
    // inverted. A singular matrix leaves the element undrawn.
    if (cairo_matrix_invert(&picture_to_gauge) != CAIRO_STATUS_SUCCESS) return;
    Pattern source(cairo_pattern_create_for_surface(picture));
    cairo_pattern_set_matrix(source.get(), &picture_to_gauge);
    cairo_pattern_set_filter(source.get(), filter_of(h));
    Pattern window(cairo_pattern_create_for_surface(mask));
    cairo_matrix_t at;
    // The mask's top left corner stands at the element's position, while the picture moves under
    // it.
    cairo_matrix_init_translate(&at, -h.position.x, -h.position.y);
    cairo_pattern_set_matrix(window.get(), &at);
    cairo_pattern_set_filter(window.get(), filter_of(h));
    // Only the part of the mask that lets the picture through is composited.
    const PIXBOX& open = bitmaps_.window(h.bitmap + 1);
    // A mask with no non-black pixel shows nothing, so nothing is composited.
    if (open.w == 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, h.position.x + open.x, h.position.y + open.y, open.w, open.h);
    cairo_clip(cr);
    cairo_set_source(cr, source.get());
    cairo_mask(cr, window.get());
    cairo_restore(cr);
}

GaugeRenderer::Font& GaugeRenderer::font(const char* name, SINT32 weight) {
    // Weights of 600 and above are bold. A null name means Arial, which font_family maps on.
    const bool bold = weight >= 600;
    auto key = std::make_pair(font_family(name != nullptr ? name : "Arial"), bold);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        Font f;
        f.face.reset(cairo_toy_font_face_create(key.first.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                                bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
        // The narrowest advance of the printable Latin-1 characters: no more
        // characters than the box width over it can start inside the box.
        Surface scratch = make_image(1, 1);
        Context cr = make_context(scratch.get());
        cairo_set_font_face(cr.get(), f.face.get());
        // Measuring at size 100 and dividing by 100 gives an advance per unit of font size.
        cairo_set_font_size(cr.get(), 100);
        double narrowest = 1e9;
        for (int c = 0x20; c <= 0xFF; ++c) {
            if (c >= 0x7F && c < 0xA1) continue;  // controls, no-break space and soft hyphen aside
            const char latin1[2] = {static_cast<char>(c), '\0'};
            cairo_text_extents_t extents;
            cairo_text_extents(cr.get(), utf8_text(latin1, 2).c_str(), &extents);
            narrowest = std::min(narrowest, extents.x_advance / 100.0);
        }
        // When a measurement fails, or some character is 0.05 units or narrower, min_advance is 0,
        // and 0 turns off shortening.
        f.min_advance = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS && narrowest > 0.05 ? narrowest : 0.0;
        found = fonts_.emplace(std::move(key), std::move(f)).first;
    }
    return found->second;
}

namespace {
// The characters of the text buffer that can show in a box `width` wide: a
// label's spaces and number beyond the box are never laid out.
std::size_t visible_length(const char* text, std::size_t capacity, double width, double size, double min_advance) {
    // The length runs to the first NUL, or to the whole capacity when there is none.
    const std::size_t length = std::find(text, text + capacity, '\0') - text;
    if (min_advance <= 0) return length;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Characters outside the measured range may be narrower than min_advance, so no cut is
        // made.
        if (c < 0x20 || (c >= 0x7F && c < 0xA1)) return length;  // characters not measured: keep all
    }
    // For a width of 100, a min_advance of 0.25 and a size of 20, this keeps 100/5 + 1 = 21
    // characters. The extra one may start inside the box and be cut by the clip.
    const auto fits = static_cast<std::size_t>(width / (min_advance * size)) + 1;
    return std::min(length, fits);
}
}  // namespace

void GaugeRenderer::draw_string(cairo_t* cr, const ElementFields& e) {
    const ElementFields& h = e;
    // A box without a positive width and height draws no text.
    if (e.box.x <= 0 || e.box.y <= 0) return;
    Font& f = font(e.font ? e.font->c_str() : nullptr, e.weight);
    const double size = FONT_SIZE_OF_BOX * e.box.y;
    const std::string text =
        utf8_text(e.text.c_str(), visible_length(e.text.c_str(), e.text.size(), e.box.x, size, f.min_advance));
    if (text.empty()) return;
    const double k = has(h, IMAGE_USE_BRIGHT) ? 1.0 : UNLIT_BRIGHTNESS;
    cairo_save(cr);
    cairo_rectangle(cr, h.position.x, h.position.y, e.box.x, e.box.y);
    cairo_clip(cr);
    cairo_set_font_face(cr, f.face.get());
    cairo_set_font_size(cr, size);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    // The baseline centres the span from ascent to descent in the box. For a box at y 0 with
    // height 20, an ascent of 15 and a descent of 5, the baseline is 10 + 5 = 15.
    const double baseline = h.position.y + e.box.y / 2.0 + (extents.ascent - extents.descent) / 2.0;
    // The colour is read as 0xRRGGBB, and each channel is dimmed by the same factor as an unlit
    // bitmap.
    cairo_set_source_rgb(cr, k * (e.colour >> 16 & 0xFF) / 255.0, k * (e.colour >> 8 & 0xFF) / 255.0,
                         k * (e.colour & 0xFF) / 255.0);
    cairo_move_to(cr, h.position.x, baseline);
    cairo_show_text(cr, text.c_str());
    // cairo_restore does not restore the path, so the current point left by show_text is cleared
    // here.
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace host
