#include "host/render/render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

#include "common/bitmap.h"
#include "host/base/errors.h"
#include "common/needle_geometry.h"
#include "host/render/panel.h"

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
double offset(double v) { return std::clamp(finite(v), -MAX_OFFSET, MAX_OFFSET); }
double turn(double degrees) { return std::fmod(finite(degrees), 360.0); }

bool has(const ElementFields& h, UINT32 flag) { return (h.flags & flag) != 0; }

// The whole-pixel offset that shows, sampled at the nearest pixel, the same
// picture pixel at every gauge pixel as the offset `offset` does: the gauge
// pixel x shows the picture pixel its centre x + 0.5 - offset falls in (a
// centre on a pixel edge falls in the pixel before it).
double nearest_whole(double offset) { return std::ceil(offset - 0.5 + 1.0 / 65536); }

cairo_filter_t filter_of(const ElementFields& h) {
    return has(h, IMAGE_BILINEAR_COLOR) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
}

// A bitmap filled into its own rectangle: its edge pixels are sampled as they
// are (not faded toward the transparent outside) when scaled or turned; the
// rectangle's edge gives the anti-aliasing.
void set_sampling(cairo_pattern_t* pattern, const ElementFields& h) {
    cairo_pattern_set_filter(pattern, filter_of(h));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// The text buffer up to its NUL, its bytes read as Latin-1, as UTF-8.
std::string utf8_text(const char* text, std::size_t capacity) {
    std::string out;
    for (std::size_t i = 0; i < capacity && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// ---- Images ----------------------------------------------------------------------

Surface make_image(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: " + cairo_status_to_string(cairo_surface_status(s.get())));
    return s;
}

void PixmanImageDeleter::operator()(pixman_image_t* i) const { pixman_image_unref(i); }

namespace {
// The pixels of an ARGB32 image (shared, not copied) for compositing with
// pixman directly: what Cairo does for a plain composite, without its work of
// choosing how.
PixmanImage pixman_view(cairo_surface_t* image) {
    cairo_surface_flush(image);
    PixmanImage view(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image)), cairo_image_surface_get_stride(image)));
    if (!view) throw HostError("cannot composite an image: out of memory");
    return view;
}

// A colour 0xRRGGBB, opaque, as pixman takes it.
pixman_color_t pixman_colour(std::uint32_t rgb) {
    const auto channel = [&](int shift) { return static_cast<std::uint16_t>((rgb >> shift & 0xFF) * 257); };
    return {channel(16), channel(8), channel(0), 0xFFFF};
}
}  // namespace

Context make_context(cairo_surface_t* surface) {
    Context cr(cairo_create(surface));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    return cr;
}

void write_png(cairo_surface_t* image, const std::filesystem::path& file) {
    cairo_surface_flush(image);
    const cairo_status_t status = cairo_surface_write_to_png(image, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot write PNG " + file.string() + ": " + cairo_status_to_string(status));
}

namespace {
struct FontMapping {
    std::string_view name;
    std::string_view family;
    double width;
};
constexpr FontMapping FONTS[] = {
    {"Arial", "Liberation Sans", 1},
    {"Arial Narrow", "Liberation Sans Narrow", 1},
    {"Quartz", "DSEG7 Classic", QUARTZ_WIDTH},
};
const FontMapping* mapping(const std::string& gauge_font) {
    for (const FontMapping& f : FONTS)
        if (equal_ignoring_case(f.name, gauge_font)) return &f;
    return nullptr;
}

// Sets the font size `size`, the face's glyphs drawn at `width` of their width.
void set_font_size(cairo_t* cr, double size, double width) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, size * width, size);
    cairo_set_font_matrix(cr, &m);
}
}  // namespace

std::string font_family(const std::string& gauge_font) {
    const FontMapping* f = mapping(gauge_font);
    return f != nullptr ? std::string(f->family) : gauge_font;
}

double font_width(const std::string& gauge_font) {
    const FontMapping* f = mapping(gauge_font);
    return f != nullptr ? f->width : 1.0;
}

// ---- Bitmaps -----------------------------------------------------------------------

BitmapCache::BitmapCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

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

std::pair<int, int> BitmapCache::size(UINT32 id) {
    const Entry& e = entry(id);
    return {e.width, e.height};
}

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

bool BitmapCache::opaque(UINT32 id) {
    Entry& e = entry(id);
    if (!e.opaque) {
        bool any_black = false;
        for (const std::uint8_t index : e.pixels) any_black = any_black || (e.palette[index] & 0xFFFFFF) == 0;
        e.opaque = e.exists && !any_black;
    }
    return *e.opaque;
}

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
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, e.width, e.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot make a mask of " + std::to_string(e.width) + " x " + std::to_string(e.height) +
                        " pixels: " + cairo_status_to_string(cairo_surface_status(s.get())));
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
    Surface& form = e.forms[(transparent ? 2 : 0) + (lit ? 1 : 0)];
    if (form) return form.get();

    // Premultiplied ARGB of each palette colour in this form.
    std::array<std::uint32_t, 256> argb{};
    const double k = lit ? 1.0 : UNLIT_BRIGHTNESS;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t rgb = e.palette[i] & 0xFFFFFF;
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

// ---- Gauges ------------------------------------------------------------------------

GaugeRenderer::GaugeRenderer(const Gauge& gauge) : gauge_(gauge), bitmaps_(gauge.bitmaps) {
    width_ = gauge.width;
    height_ = gauge.height;
    if (width_ <= 0 || height_ <= 0) {
        const auto [w, h] = bitmaps_.size(gauge.records->read(0).bitmap);
        width_ = w;
        height_ = h;
    }
    if (width_ <= 0 || height_ <= 0)
        throw HostError("gauge \"" + gauge.name + "\" has no background bitmap " +
                        (gauge.bitmaps / bitmap_file_name(gauge.records->read(0).bitmap)).string());
}

std::optional<UINT32> GaugeRenderer::shown_bitmap(const ElementFields& e) const {
    if (e.kind == ELEMENT_TYPE_STATIC_IMAGE) return e.bitmap;
    if (e.kind != ELEMENT_TYPE_ICON) return std::nullopt;
    const double last = e.image_count > 0 ? e.image_count - 1.0 : 0.0;
    return e.bitmap + static_cast<UINT32>(std::clamp(std::trunc(finite(e.results[0])), 0.0, last));
}

std::optional<std::size_t> GaugeRenderer::covering_element() {
    const ElementRecords& records = *gauge_.records;
    for (std::size_t i = records.size(); i-- > 0;) {
        const UINT32 kind = records.kind(i);
        if ((kind != ELEMENT_TYPE_STATIC_IMAGE && kind != ELEMENT_TYPE_ICON) || (records.flags(i) & IMAGE_HIDDEN) != 0)
            continue;
        records.read_into(i, element_);
        const ElementFields& e = element_;
        const std::optional<UINT32> id = shown_bitmap(e);
        const auto [w, h] = bitmaps_.size(*id);
        if (e.position.x <= 0 && e.position.y <= 0 && e.position.x + w >= width_ && e.position.y + h >= height_ &&
            (!has(e, IMAGE_USE_TRANSPARENCY) || bitmaps_.opaque(*id)))
            return i;
    }
    return std::nullopt;
}

bool GaugeRenderer::covers_gauge() { return covering_element().has_value(); }

Surface GaugeRenderer::render() {
    Surface image = make_image(width_, height_);
    Context cr = make_context(image.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    draw(cr.get());
    return image;
}

void GaugeRenderer::drop_kept() {
    layers_.clear();
    texts_.clear();
}

void GaugeRenderer::draw_at(cairo_t* cr, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / width_, height / height_);
    draw(cr);
    cairo_restore(cr);
}

void GaugeRenderer::draw(cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    narrowed_.clear();
    const ElementRecords& records = *gauge_.records;
    // Layers hold gauge pixels: they serve while a gauge pixel is a pixel of
    // the context, placed at whole pixels.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    layered_ = ctm.xx == 1 && ctm.yy == 1 && ctm.xy == 0 && ctm.yx == 0 && ctm.x0 == std::round(ctm.x0) &&
               ctm.y0 == std::round(ctm.y0);
    direct_ = false;
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    // The context's pixels are the image's own: no device offset or scale.
    double offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
    cairo_surface_get_device_offset(target, &offset_x, &offset_y);
    cairo_surface_get_device_scale(target, &scale_x, &scale_y);
    if (layered_ && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && offset_x == 0 && offset_y == 0 &&
        scale_x == 1 && scale_y == 1 && clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1) {
        const cairo_rectangle_t& r = clip->rectangles[0];  // gauge pixels, whole within a whole-pixel placement
        if (target_.surface != target || !target_.pixels ||
            pixman_image_get_data(target_.pixels.get()) !=
                reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)) ||
            pixman_image_get_width(target_.pixels.get()) != cairo_image_surface_get_width(target) ||
            pixman_image_get_height(target_.pixels.get()) != cairo_image_surface_get_height(target)) {
            target_.pixels = pixman_view(target);
            target_.surface = target;
        }
        target_.x = static_cast<int>(ctm.x0);
        target_.y = static_cast<int>(ctm.y0);
        target_.clip = {static_cast<int>(std::lround(r.x)) + target_.x, static_cast<int>(std::lround(r.y)) + target_.y,
                        static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
        direct_ = r.x == std::round(r.x) && r.y == std::round(r.y) && r.width == std::round(r.width) &&
                  r.height == std::round(r.height);
        cairo_surface_flush(target);
    }
    cairo_rectangle_list_destroy(clip);
    if (layers_.size() != records.size()) {
        layers_.clear();
        layers_.resize(records.size());
    }
    // What lies under an element that covers the whole gauge with opaque
    // pixels never shows: drawing starts there.
    const std::size_t first = covering_element().value_or(0);
    text_starts_.clear();
    for (std::size_t i = first; i < records.size(); ++i) {
        if (records.kind(i) != ELEMENT_TYPE_STRING || (records.flags(i) & IMAGE_HIDDEN) != 0) continue;
        records.read_into(i, element_);
        if (visible_text_length(element_.text.c_str(), element_.text.size()) > 0)
            text_starts_.push_back({element_.position.x, element_.position.y, element_.box.y});
    }
    for (std::size_t i = first; i < records.size(); ++i) {
        current_ = i;
        if ((records.flags(i) & IMAGE_HIDDEN) != 0) continue;
        records.read_into(i, element_);
        draw_element(cr, element_);
    }
    if (direct_) cairo_surface_mark_dirty(target);
    cairo_restore(cr);
}

void GaugeRenderer::composite(pixman_image_t* source, pixman_op_t op, int sx, int sy, int x, int y, int w, int h) {
    const int x0 = std::max(x + target_.x, target_.clip.x), y0 = std::max(y + target_.y, target_.clip.y);
    const int x1 = std::min(x + target_.x + w, target_.clip.x + target_.clip.width);
    const int y1 = std::min(y + target_.y + h, target_.clip.y + target_.clip.height);
    if (x1 <= x0 || y1 <= y0) return;
    pixman_image_composite32(op, source, nullptr, target_.pixels.get(), sx + x0 - (x + target_.x),
                             sy + y0 - (y + target_.y), 0, 0, x0, y0, x1 - x0, y1 - y0);
}

void GaugeRenderer::draw_element(cairo_t* cr, const ElementFields& e) {
    using Draw = void (GaugeRenderer::*)(cairo_t*, const ElementFields&);
    static constexpr Draw DRAW[] = {&GaugeRenderer::draw_static, &GaugeRenderer::draw_needle,
                                    &GaugeRenderer::draw_string, &GaugeRenderer::draw_slider,
                                    &GaugeRenderer::draw_icon,   &GaugeRenderer::draw_moving,
                                    &GaugeRenderer::draw_sprite};
    static_assert(std::size(DRAW) == ELEMENT_TYPE_SPRITE + 1, "one drawing for each element kind");
    if (element_kind(e.kind) != nullptr) (this->*DRAW[e.kind])(cr, e);
}

void GaugeRenderer::draw_static(cairo_t* cr, const ElementFields& e) {
    draw_bitmap(cr, e.bitmap, e, e.position.x, e.position.y);
}

void GaugeRenderer::draw_slider(cairo_t* cr, const ElementFields& e) {
    draw_bitmap(cr, e.bitmap, e, e.position.x + offset(e.results[0] * e.scales[0]),
                e.position.y + offset(e.results[1] * e.scales[1]));
}

void GaugeRenderer::draw_icon(cairo_t* cr, const ElementFields& e) {
    draw_bitmap(cr, *shown_bitmap(e), e, e.position.x, e.position.y);
}

void GaugeRenderer::draw_moving(cairo_t* cr, const ElementFields& e) {
    const auto [pw, ph] = bitmaps_.size(e.bitmap);
    const auto [mw, mh] = bitmaps_.size(e.bitmap + 1);
    // The value's place between the bounds, 0 at the first, 1 at the second.
    const auto place = [&](std::size_t axis) {
        const double first = e.bounds[axis][0];
        const double second = e.bounds[axis][1];
        if (first == second) return 0.0;
        return std::clamp(finite((e.results[axis] - first) / (second - first)), 0.0, 1.0);
    };
    cairo_matrix_t m;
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
    if (e.texture_scale_x > 0 && e.texture_scale_y > 0) cairo_matrix_scale(&m, e.texture_scale_x, e.texture_scale_y);
    cairo_matrix_translate(&m, -tw / 2.0, -th / 2.0);
    draw_masked(cr, e, m);
}

void GaugeRenderer::draw_bitmap(cairo_t* cr, UINT32 id, const ElementFields& h, double x, double y) {
    cairo_surface_t* s = bitmaps_.get(id, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    if (s == nullptr) return;
    // A bitmap without a transparent pixel, on whole pixels, replaces what
    // lies under it: copied rather than blended.
    const bool whole = x == std::round(x) && y == std::round(y);
    const bool copy = whole && (!has(h, IMAGE_USE_TRANSPARENCY) || bitmaps_.opaque(id));
    if (direct_ && whole && std::abs(x) < MAX_OFFSET && std::abs(y) < MAX_OFFSET) {
        pixman_image_t* pixels = bitmaps_.pixels(id, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (copy) {
            composite(pixels, PIXMAN_OP_SRC, 0, 0, ix, iy, cairo_image_surface_get_width(s),
                      cairo_image_surface_get_height(s));
        } else {
            // Only its ink changes anything: the rest is clear.
            const PIXBOX& ink = bitmaps_.window(id);
            composite(pixels, PIXMAN_OP_OVER, ink.x, ink.y, ix + ink.x, iy + ink.y, ink.w, ink.h);
        }
        return;
    }
    if (copy) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, x, y);
    set_sampling(cairo_get_source(cr), h);
    if (whole && has(h, IMAGE_USE_TRANSPARENCY) && !copy) {
        // On whole pixels only its ink changes anything: the rest is clear.
        const PIXBOX& ink = bitmaps_.window(id);
        cairo_rectangle(cr, x + ink.x, y + ink.y, ink.w, ink.h);
    } else {
        cairo_rectangle(cr, x, y, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    }
    cairo_fill(cr);
    if (copy) cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

namespace {
// The image flags that decide how a bitmap is drawn.
constexpr UINT32 DRAWING_FLAGS = IMAGE_USE_TRANSPARENCY | IMAGE_USE_BRIGHT | IMAGE_BILINEAR_COLOR;
}  // namespace

template <typename Paint>
void GaugeRenderer::draw_layered(cairo_t* cr, const LayerKey& key, double x0, double y0, double x1, double y1,
                                 Paint paint) {
    if (!layered_) {
        paint(cr, false);
        return;
    }
    // The layer's box, whole pixels inside the gauge (the gauge's clip cuts
    // away the rest anyway).
    const auto whole = [](double v, double low, double high) { return std::clamp(v, low, high); };
    const int lx0 = static_cast<int>(whole(std::floor(x0), 0, width_));
    const int ly0 = static_cast<int>(whole(std::floor(y0), 0, height_));
    const int lx1 = static_cast<int>(whole(std::ceil(x1), 0, width_));
    const int ly1 = static_cast<int>(whole(std::ceil(y1), 0, height_));
    if (lx1 <= lx0 || ly1 <= ly0) return;
    const int w = lx1 - lx0, h = ly1 - ly0;
    Layer& layer = layers_[current_];
    if (!layer.valid || layer.key != key || layer.x != lx0 || layer.y != ly0 || layer.width != w || layer.height != h) {
        layer.valid = false;
        if (!layer.image || cairo_image_surface_get_width(layer.image.get()) != w ||
            cairo_image_surface_get_height(layer.image.get()) != h) {
            layer.image = make_image(w, h);
        }
        Context lcr = make_context(layer.image.get());
        cairo_set_operator(lcr.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(lcr.get());
        cairo_set_operator(lcr.get(), CAIRO_OPERATOR_OVER);
        cairo_translate(lcr.get(), -lx0, -ly0);
        paint(lcr.get(), true);
        cairo_surface_flush(layer.image.get());
        if (!layer.pixels || pixman_image_get_data(layer.pixels.get()) !=
                                 reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(layer.image.get())))
            layer.pixels = pixman_view(layer.image.get());
        layer.key = key;
        layer.x = lx0;
        layer.y = ly0;
        layer.width = w;
        layer.height = h;
        layer.valid = true;
    }
    if (direct_) {
        composite(layer.pixels.get(), PIXMAN_OP_OVER, 0, 0, lx0, ly0, w, h);
        return;
    }
    cairo_set_source_surface(cr, layer.image.get(), lx0, ly0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, lx0, ly0, w, h);
    cairo_fill(cr);
}

void GaugeRenderer::draw_needle(cairo_t* cr, const ElementFields& h) {
    cairo_surface_t* s = bitmaps_.get(h.bitmap, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    if (s == nullptr) return;
    const double degrees =
        turn(needle_angle(h.position, h.calibration.data(), static_cast<UINT32>(h.calibration.size()), h.results[0]));
    const double radians = degrees * std::numbers::pi / 180.0;
    const double w = cairo_image_surface_get_width(s);
    const double ht = cairo_image_surface_get_height(s);
    // The turned bitmap's bounds in gauge pixels, a pixel wider for the edge.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, h.position.x, h.position.y);
    cairo_matrix_rotate(&m, radians);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, ht}, std::pair{w, ht}}) {
        double gx = cx - h.reference.x, gy = cy - h.reference.y;
        cairo_matrix_transform_point(&m, &gx, &gy);
        x0 = std::min(x0, gx);
        y0 = std::min(y0, gy);
        x1 = std::max(x1, gx);
        y1 = std::max(y1, gy);
    }
    const LayerKey key{static_cast<double>(h.kind),
                       static_cast<double>(h.bitmap),
                       static_cast<double>(h.flags & DRAWING_FLAGS),
                       degrees,
                       static_cast<double>(h.position.x),
                       static_cast<double>(h.position.y),
                       static_cast<double>(h.reference.x),
                       static_cast<double>(h.reference.y)};
    // A bitmap whose edge pixels are all transparent shows nothing at its
    // rectangle's edge: painted whole within its bounds it gives the pixels
    // filling its turned rectangle gives, in one composition instead of one
    // for each row of the rectangle.
    // Bilinear sampling of the bitmap with a transparent ring around it does
    // the same.
    const bool clear_edge = has(h, IMAGE_USE_TRANSPARENCY) && bitmaps_.clear_edge(h.bitmap);
    const bool ringed = !clear_edge && filter_of(h) == CAIRO_FILTER_BILINEAR;
    cairo_surface_t* ring =
        ringed ? bitmaps_.padded(h.bitmap, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT)) : nullptr;
    draw_layered(cr, key, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](cairo_t* c, bool /*fresh*/) {
        cairo_save(c);
        if (clear_edge || ringed) {
            cairo_rectangle(c, std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) - std::floor(x0) + 2,
                            std::ceil(y1) - std::floor(y0) + 2);
            cairo_clip(c);
        }
        cairo_translate(c, h.position.x, h.position.y);
        cairo_rotate(c, radians);
        if (ringed)
            cairo_set_source_surface(c, ring, -h.reference.x - 1, -h.reference.y - 1);
        else
            cairo_set_source_surface(c, s, -h.reference.x, -h.reference.y);
        cairo_pattern_set_filter(cairo_get_source(c), filter_of(h));
        if (clear_edge || ringed) {
            cairo_paint(c);
        } else {
            cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
            cairo_rectangle(c, -h.reference.x, -h.reference.y, w, ht);
            cairo_fill(c);
        }
        cairo_restore(c);
    });
}

void GaugeRenderer::draw_masked(cairo_t* cr, const ElementFields& h, cairo_matrix_t picture_to_gauge) {
    cairo_surface_t* picture = bitmaps_.get(h.bitmap, has(h, IMAGE_USE_TRANSPARENCY), has(h, IMAGE_USE_BRIGHT));
    cairo_surface_t* mask = bitmaps_.mask(h.bitmap + 1);  // its non-black pixels are the window
    if (picture == nullptr || mask == nullptr) return;
    if (filter_of(h) == CAIRO_FILTER_NEAREST && picture_to_gauge.xx == 1 && picture_to_gauge.yy == 1 &&
        picture_to_gauge.xy == 0 && picture_to_gauge.yx == 0) {
        // A picture only moved, sampled at the nearest pixel: each gauge pixel
        // shows the picture pixel its centre falls in, which the picture moved
        // by whole pixels shows too; so moved, it is drawn as a plain copy.
        picture_to_gauge.x0 = nearest_whole(picture_to_gauge.x0);
        picture_to_gauge.y0 = nearest_whole(picture_to_gauge.y0);
    }
    if (cairo_matrix_invert(&picture_to_gauge) != CAIRO_STATUS_SUCCESS) return;
    // Only the part of the mask that lets the picture through is composited,
    // and of that, with a transparent picture, only where the picture's own
    // non-black pixels can land.
    const PIXBOX& open = bitmaps_.window(h.bitmap + 1);
    if (open.w == 0) return;
    double x0 = h.position.x + open.x, y0 = h.position.y + open.y;
    double x1 = x0 + open.w, y1 = y0 + open.h;
    if (has(h, IMAGE_USE_TRANSPARENCY)) {
        const PIXBOX& ink = bitmaps_.window(h.bitmap);
        if (ink.w == 0) return;
        cairo_matrix_t to_gauge = picture_to_gauge;
        if (cairo_matrix_invert(&to_gauge) != CAIRO_STATUS_SUCCESS) return;
        double ix0 = 1e300, iy0 = 1e300, ix1 = -1e300, iy1 = -1e300;
        for (const auto& [cx, cy] :
             {std::pair{ink.x - 1.0, ink.y - 1.0}, std::pair{ink.x + ink.w + 1.0, ink.y - 1.0},
              std::pair{ink.x - 1.0, ink.y + ink.h + 1.0}, std::pair{ink.x + ink.w + 1.0, ink.y + ink.h + 1.0}}) {
            double gx = cx, gy = cy;
            cairo_matrix_transform_point(&to_gauge, &gx, &gy);
            ix0 = std::min(ix0, gx);
            iy0 = std::min(iy0, gy);
            ix1 = std::max(ix1, gx);
            iy1 = std::max(iy1, gy);
        }
        x0 = std::max(x0, std::floor(ix0));
        y0 = std::max(y0, std::floor(iy0));
        x1 = std::min(x1, std::ceil(ix1));
        y1 = std::min(y1, std::ceil(iy1));
        if (x1 <= x0 || y1 <= y0) return;
    }
    cairo_matrix_t& m = picture_to_gauge;  // gauge to picture, by now
    const LayerKey key{static_cast<double>(h.kind),
                       static_cast<double>(h.bitmap),
                       static_cast<double>(h.flags & DRAWING_FLAGS),
                       m.xx,
                       m.yx,
                       m.xy,
                       m.yy,
                       m.x0,
                       m.y0,
                       static_cast<double>(h.position.x),
                       static_cast<double>(h.position.y)};
    draw_layered(cr, key, x0, y0, x1, y1, [&](cairo_t* c, bool fresh) {
        Pattern source(cairo_pattern_create_for_surface(picture));
        cairo_pattern_set_matrix(source.get(), &m);
        cairo_pattern_set_filter(source.get(), filter_of(h));
        cairo_save(c);
        cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(c);
        cairo_set_source(c, source.get());
        if (fresh) {
            // Into a clear layer: the picture copied, then cut to the mask's
            // window. The mask is fully open or fully shut at each pixel, so
            // this is the picture shown through the mask.
            cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
            cairo_paint(c);
            cairo_set_operator(c, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(c, mask, h.position.x, h.position.y);
            cairo_paint(c);
        } else {
            cairo_mask_surface(c, mask, h.position.x, h.position.y);
        }
        cairo_restore(c);
    });
}

GaugeRenderer::Font& GaugeRenderer::font(const char* name, SINT32 weight) {
    const bool bold = weight >= 600;
    auto key = std::make_pair(font_family(name != nullptr ? name : "Arial"), bold);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        Font f;
        f.width = font_width(name != nullptr ? name : "Arial");
        f.face.reset(cairo_toy_font_face_create(key.first.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                                bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
        found = fonts_.emplace(std::move(key), std::move(f)).first;
    }
    return found->second;
}

std::size_t visible_text_length(const char* text, std::size_t capacity) {
    const std::size_t length = std::find(text, text + capacity, '\0') - text;
    // A label string pads its number far to the right with a field of spaces:
    // the text ends where such a run of spaces begins.
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        run = text[i] == ' ' ? run + 1 : 0;
        if (run == LABEL_PADDING_SPACES) return i + 1 - run;
    }
    std::size_t end = length;
    while (end > 0 && text[end - 1] == ' ') --end;  // trailing spaces take no room
    return end;
}

double GaugeRenderer::next_text(PIXPOINT position, PIXPOINT box) const {
    double next = std::numeric_limits<double>::infinity();
    for (const TextStart& t : text_starts_) {
        const double shared = std::min<double>(position.y + box.y, t.y + t.height) - std::max(position.y, t.y);
        if (t.x > position.x && t.x < position.x + box.x && t.x < next && shared >= std::min(box.y, t.height) / 2.0)
            next = t.x;
    }
    return next;
}

void GaugeRenderer::draw_string(cairo_t* cr, const ElementFields& e) {
    const ElementFields& h = e;
    if (e.box.x <= 0 || e.box.y <= 0) return;
    // The room the text has: its box, as far as it lies inside the gauge and
    // before the next text on its line.
    const double next_w = next_text(e.position, e.box) - h.position.x;
    const double room_w = std::min({static_cast<double>(e.box.x), width_ - static_cast<double>(h.position.x), next_w});
    const double room_h = std::min<double>(e.box.y, height_ - h.position.y);
    if (room_w <= 0 || room_h <= 0) return;
    if (texts_.size() <= current_) texts_.resize(gauge_.records->size());
    TextLayout& layout = texts_[current_];
    const std::size_t length = visible_text_length(e.text.c_str(), e.text.size());
    if (length == 0) return;
    const bool ascii = std::all_of(e.text.begin(), e.text.begin() + static_cast<std::ptrdiff_t>(length),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool same = layout.font != nullptr && layout.room_w == room_w && layout.room_h == room_h &&
                      layout.weight == e.weight && layout.font_name == e.font &&
                      (ascii ? std::string_view(layout.text) == std::string_view(e.text.c_str(), length)
                             : layout.text == utf8_text(e.text.c_str(), length));
    const double size = FONT_SIZE_OF_BOX * room_h;
    if (!same) {
        cairo_save(cr);
        layout.text = utf8_text(e.text.c_str(), length);
        layout.font_name = e.font;
        layout.weight = e.weight;
        layout.room_w = room_w;
        layout.room_h = room_h;
        layout.font = &font(e.font ? e.font->c_str() : nullptr, e.weight);
        cairo_set_font_face(cr, layout.font->face.get());
        set_font_size(cr, size, layout.font->width);
        cairo_font_extents_t font_extents;
        cairo_font_extents(cr, &font_extents);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, layout.text.c_str(),
                                             static_cast<int>(layout.text.size()), &glyphs, &count, nullptr, nullptr,
                                             nullptr) != CAIRO_STATUS_SUCCESS)
            count = 0;
        layout.glyphs.assign(glyphs, glyphs + count);
        cairo_glyph_free(glyphs);
        cairo_text_extents_t extents;
        cairo_glyph_extents(cr, layout.glyphs.data(), count, &extents);
        // The text's natural width: from the pen's start to the last ink or
        // the last advance, whichever reaches further.
        const double natural = std::max(extents.x_advance, extents.x_bearing + extents.width);
        // A text running into the next text on its line keeps TEXT_GAP clear
        // of it; one that only reaches it stays as it is.
        const double fit = natural > room_w && room_w == next_w ? room_w - TEXT_GAP : room_w;
        layout.factor = natural > fit && natural > 0 && fit > 0 ? fit / natural : 1.0;
        layout.ink_x = extents.x_bearing;
        layout.ink_y = extents.y_bearing;
        layout.ink_w = extents.width;
        layout.ink_h = extents.height;
        layers_[current_].valid = false;  // another text: its layer is drawn anew
        layout.baseline = room_h / 2.0 + (font_extents.ascent - font_extents.descent) / 2.0;
        layout.scaled.reset();
        cairo_restore(cr);
    }
    if (layout.factor < 1.0) narrowed_.push_back({current_, layout.factor});
    const double k = has(h, IMAGE_USE_BRIGHT) ? 1.0 : UNLIT_BRIGHTNESS;
    const auto show = [&](cairo_t* c, bool /*fresh*/) {
        cairo_save(c);
        cairo_set_source_rgb(c, k * (e.colour >> 16 & 0xFF) / 255.0, k * (e.colour >> 8 & 0xFF) / 255.0,
                             k * (e.colour & 0xFF) / 255.0);
        cairo_translate(c, h.position.x, h.position.y + layout.baseline);
        cairo_scale(c, layout.factor, 1.0);
        if (layered_) {
            // Into gauge pixels the font is always drawn the same way: keep it.
            if (!layout.scaled) {
                cairo_set_font_face(c, layout.font->face.get());
                set_font_size(c, size, layout.font->width);
                layout.scaled.reset(cairo_scaled_font_reference(cairo_get_scaled_font(c)));
            }
            cairo_set_scaled_font(c, layout.scaled.get());
        } else {
            cairo_set_font_face(c, layout.font->face.get());
            set_font_size(c, size, layout.font->width);
        }
        cairo_show_glyphs(c, layout.glyphs.data(), static_cast<int>(layout.glyphs.size()));
        cairo_restore(c);
    };
    // The text's layer covers its ink with a margin for the anti-aliased edge
    // and the glyphs' placement on whole pixels.
    constexpr double MARGIN = 2;
    const double x0 = h.position.x + layout.factor * layout.ink_x;
    const double y0 = h.position.y + layout.baseline + layout.ink_y;
    const LayerKey key{static_cast<double>(h.kind), static_cast<double>(h.flags & IMAGE_USE_BRIGHT),
                       static_cast<double>(e.colour), static_cast<double>(h.position.x),
                       static_cast<double>(h.position.y)};
    draw_layered(cr, key, x0 - MARGIN, y0 - MARGIN, x0 + layout.factor * layout.ink_w + MARGIN,
                 y0 + layout.ink_h + MARGIN, show);
}

// ---- Panels drawn frame by frame -----------------------------------------------------

namespace {

// The values that decide an element's picture, mixed a word at a time (each
// word folded in with a multiply and a shift, so every bit of every word moves
// every bit of the result).
class Fingerprint {
public:
    template <typename T>
    void add(const T& v) {
        static_assert(sizeof v <= sizeof(std::uint64_t));
        std::uint64_t word = 0;
        std::memcpy(&word, &v, sizeof v);
        mix(word);
    }
    void add_text(const std::string& text) {
        mix(text.size());
        for (std::size_t i = 0; i < text.size(); i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, std::min(sizeof word, text.size() - i));
            mix(word);
        }
    }
    [[nodiscard]] std::uint64_t value() const { return hash_; }

private:
    void mix(std::uint64_t word) {
        hash_ = (hash_ ^ word) * 0xff51afd7ed558ccdull;
        hash_ ^= hash_ >> 32;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t evaluation_fingerprint(const Gauge& gauge) {
    Fingerprint f;
    thread_local ElementFields e;  // read into again for every element
    const ElementRecords& records = *gauge.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const UINT32 flags = records.flags(i);
        f.add(records.kind(i));
        f.add(flags);
        if ((flags & IMAGE_HIDDEN) != 0) continue;
        records.read_into(i, e);
        f.add(e.bitmap);
        f.add(e.position);
        for (const FLOAT64 r : e.results) f.add(r);
        if (e.kind == ELEMENT_TYPE_STRING) {
            f.add(e.colour);
            f.add(e.box);
            f.add_text(e.text);
        }
    }
    return f.value();
}

struct PanelCanvas::Placement {
    std::string module;
    const Gauge* gauge = nullptr;
    GaugeRenderer* renderer = nullptr;
    double x = 0, y = 0, width = 0, height = 0;  // panel pixels
    Area area;                                   // the pixels it may touch, inside its window
    std::optional<std::uint64_t> drawn;          // fingerprint when last drawn
    std::vector<Narrowed> narrowed;
    Surface picture;      // the gauge at its own size as last drawn, over the background or clear
    bool opaque = false;  // the picture has no transparent pixel
    // No gauge before it in its window reaches into its rectangle: only the
    // window's background lies under it, so its picture is drawn over that
    // background (an opaque picture, copied onto the panel; blending over a
    // plain colour and scaling may be done in either order).
    bool over_background = false;
    std::uint32_t background = 0;
    Context picture_cr;
    PixmanImage pixels;      // the picture's pixels, sampled for the panel (see PanelCanvas::PanelCanvas)
    bool same_size = false;  // placed at its own size: copied, not scaled
    // Placed at its own size over only its window's background, and no other
    // gauge of the panel before its window's end reaches into its rectangle:
    // nothing is ever composed under or over it but windows drawn later, so
    // it is drawn straight onto the panel and has no picture of its own.
    bool direct = false;
};

using Region = std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)>;

struct PanelCanvas::Window {
    Area area;
    std::uint32_t background = 0;
    std::vector<Placement> gauges;
    // The window's pixels that only its background colour ever paints: no
    // gauge of it, and no gauge of an earlier window, reaches there. Painted
    // on the first frame, they keep that colour.
    Region settled{nullptr, &cairo_region_destroy};
};

namespace {
Area intersection(const Area& a, const Area& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? Area{x0, y0, x1 - x0, y1 - y0} : Area{};
}
}  // namespace

PanelCanvas::PanelCanvas(Host& host, const Panel& panel) {
    int right = 1, bottom = 1;
    for (const auto& w : panel.windows) {
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
    }
    image_ = make_image(right, bottom);
    cr_ = make_context(image_.get());
    pixels_ = pixman_view(image_.get());
    std::map<std::string, GaugeRenderer*> by_module;
    for (const auto& w : panel.windows) {
        Window& window = windows_.emplace_back();
        window.area = {w.x, w.y, w.width, w.height};
        window.background = w.background;
        for (const auto& g : w.gauges) {
            const Gauge* gauge = host.find(g.module);
            if (gauge == nullptr)
                throw HostError(panel.file + ":" + std::to_string(g.line) + ": gauge module \"" + g.module +
                                "\" is not loaded");
            GaugeRenderer*& r = by_module[g.module];
            if (r == nullptr) r = renderers_.emplace_back(std::make_unique<GaugeRenderer>(*gauge)).get();
            Placement p;
            p.module = g.module;
            p.gauge = gauge;
            p.renderer = r;
            p.width = g.width ? *g.width : r->width();
            p.height = g.height ? *g.height : p.width * r->height() / r->width();
            p.x = w.x + g.x;
            p.y = w.y + g.y;
            // Its rectangle of whole pixels: a placement edge between two
            // pixels is taken to the nearer pixel edge.
            const auto edge = [](double v) { return static_cast<int>(std::lround(v)); };
            const int x0 = edge(p.x), y0 = edge(p.y);
            p.area = intersection({x0, y0, edge(p.x + p.width) - x0, edge(p.y + p.height) - y0}, window.area);
            p.picture = make_image(r->width(), r->height());
            p.picture_cr = make_context(p.picture.get());
            p.pixels = pixman_view(p.picture.get());
            p.background = w.background;
            p.over_background = std::none_of(window.gauges.begin(), window.gauges.end(), [&](const Placement& q) {
                return intersection(q.area, p.area).width > 0;
            });
            // The picture's pixel seen at panel pixel centre X + 0.5 is the
            // one at (X + 0.5 - x) * picture width / placed width (and so for
            // y), sampled bilinearly, its edge pixels reaching beyond it.
            p.same_size = p.width == r->width() && p.height == r->height();
            if (!p.same_size) {
                const double sx = r->width() / p.width, sy = r->height() / p.height;
                pixman_transform_t t;
                pixman_transform_init_identity(&t);
                t.matrix[0][0] = pixman_double_to_fixed(sx);
                t.matrix[0][2] = pixman_double_to_fixed(-p.x * sx);
                t.matrix[1][1] = pixman_double_to_fixed(sy);
                t.matrix[1][2] = pixman_double_to_fixed(-p.y * sy);
                pixman_image_set_transform(p.pixels.get(), &t);
                pixman_image_set_filter(p.pixels.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
                pixman_image_set_repeat(p.pixels.get(), PIXMAN_REPEAT_PAD);
            }
            window.gauges.push_back(std::move(p));
        }
    }
    for (std::size_t i = 0; i < windows_.size(); ++i)
        for (Placement& p : windows_[i].gauges) {
            bool alone = p.same_size && p.over_background && p.area.width > 0;
            for (std::size_t j = 0; alone && j <= i; ++j)
                for (const Placement& q : windows_[j].gauges)
                    alone = alone && (&q == &p || intersection(q.area, p.area).width == 0);
            if (alone) {
                p.direct = true;
                p.picture.reset();
                p.picture_cr.reset();
                p.pixels.reset();
            }
        }
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        Window& window = windows_[i];
        const cairo_rectangle_int_t whole{window.area.x, window.area.y, window.area.width, window.area.height};
        window.settled.reset(cairo_region_create_rectangle(&whole));
        for (std::size_t j = 0; j <= i; ++j)
            for (const Placement& p : windows_[j].gauges) {
                const cairo_rectangle_int_t r{p.area.x, p.area.y, p.area.width, p.area.height};
                cairo_region_subtract_rectangle(window.settled.get(), &r);
            }
    }
    const pixman_color_t black = pixman_colour(0);
    const pixman_box32_t whole{0, 0, right, bottom};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, pixels_.get(), &black, 1, &whole);
}

PanelCanvas::~PanelCanvas() = default;

FrameChanges PanelCanvas::draw() { return redraw(!drawn_); }
FrameChanges PanelCanvas::draw_all() { return redraw(true); }

void PanelCanvas::draw_area(Window& window, const Area& area) {
    // The window's background where no opaque gauge lies: an opaque gauge
    // replaces every pixel of its rectangle.
    const auto rectangle = [](const Area& a) { return cairo_rectangle_int_t{a.x, a.y, a.width, a.height}; };
    const cairo_rectangle_int_t whole = rectangle(area);
    const Region background(cairo_region_create_rectangle(&whole), &cairo_region_destroy);
    if (background_drawn_) cairo_region_subtract(background.get(), window.settled.get());
    for (const Placement& p : window.gauges) {
        const Area covered = intersection(p.area, area);
        if (!p.opaque || covered.width == 0) continue;
        const cairo_rectangle_int_t r = rectangle(covered);
        cairo_region_subtract_rectangle(background.get(), &r);
    }
    std::vector<pixman_box32_t> boxes(static_cast<std::size_t>(cairo_region_num_rectangles(background.get())));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(background.get(), static_cast<int>(i), &r);
        boxes[i] = {r.x, r.y, r.x + r.width, r.y + r.height};
    }
    const pixman_color_t colour = pixman_colour(window.background);
    if (!boxes.empty())
        pixman_image_fill_boxes(PIXMAN_OP_SRC, pixels_.get(), &colour, static_cast<int>(boxes.size()), boxes.data());
    for (const Placement& p : window.gauges) {
        const Area box = intersection(p.area, area);
        if (box.width == 0 || p.direct) continue;
        // The gauge's own picture, scaled to its placement, over the whole
        // pixels of its rectangle; its edge pixels reach to the rectangle's
        // edge, so the gauge's border is as sharp and as opaque as the gauge.
        // A picture at its own size is copied pixel for pixel.
        const int from_x = p.same_size ? box.x - static_cast<int>(p.x) : box.x;
        const int from_y = p.same_size ? box.y - static_cast<int>(p.y) : box.y;
        pixman_image_composite32(p.opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, p.pixels.get(), nullptr, pixels_.get(),
                                 from_x, from_y, 0, 0, box.x, box.y, box.width, box.height);
    }
}

void PanelCanvas::draw_picture(Placement& p) {
    cairo_t* cr = p.direct ? cr_.get() : p.picture_cr.get();
    cairo_save(cr);
    if (p.direct) {
        cairo_rectangle(cr, p.area.x, p.area.y, p.area.width, p.area.height);
        cairo_clip(cr);
        cairo_translate(cr, p.x, p.y);
    }
    const bool covered = p.renderer->covers_gauge();
    if (!covered) {  // an opaque root paints every pixel anyway
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (p.over_background)
            cairo_set_source_rgb(cr, (p.background >> 16 & 0xFF) / 255.0, (p.background >> 8 & 0xFF) / 255.0,
                                 (p.background & 0xFF) / 255.0);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    p.opaque = covered || p.over_background;
    p.renderer->draw(cr);
    cairo_restore(cr);
    p.narrowed = p.renderer->narrowed();
    cairo_surface_flush(p.direct ? image_.get() : p.picture.get());
}

FrameChanges PanelCanvas::redraw(bool everything) {
    FrameChanges changes;
    for (Window& window : windows_) {
        std::vector<Area> areas;
        for (Placement& p : window.gauges) {
            const std::uint64_t now = evaluation_fingerprint(*p.gauge);
            if (!everything && p.drawn == now) continue;
            p.drawn = now;
            draw_picture(p);
            changes.gauges.push_back(p.module);
            if (p.area.width > 0) areas.push_back(p.area);
        }
        if (everything) areas = {window.area};
        for (const Area& a : areas) {
            draw_area(window, a);
            // A window later in the panel's order lies over this one (when
            // everything is drawn, it is drawn whole in its turn).
            for (auto later = windows_.begin() + (&window - windows_.data()) + 1;
                 !everything && later != windows_.end(); ++later)
                if (const Area over = intersection(later->area, a); over.width > 0) draw_area(*later, over);
            changes.areas.push_back(a);
        }
    }
    cairo_surface_mark_dirty(image_.get());  // written by pixman, not through Cairo
    drawn_ = true;
    background_drawn_ = true;
    return changes;
}

void PanelCanvas::drop_kept() {
    background_drawn_ = false;
    for (const auto& r : renderers_) r->drop_kept();
}

std::vector<std::pair<std::string, std::vector<Narrowed>>> PanelCanvas::narrowed() const {
    std::vector<std::pair<std::string, std::vector<Narrowed>>> out;
    for (const Window& w : windows_)
        for (const Placement& p : w.gauges) out.emplace_back(p.module, p.narrowed);
    return out;
}

}  // namespace host
