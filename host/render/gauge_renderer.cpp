#include "host/render/gauge_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <tuple>

#include "common/bitmap.h"
#include "common/needle_geometry.h"
#include "host/base/errors.h"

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

}  // namespace

// ---- Gauges ------------------------------------------------------------------------

GaugeRenderer::GaugeRenderer(const Gauge& gauge) : gauge_(gauge), bitmaps_(gauge.bitmaps) {
    std::tie(width_, height_) = gauge_size(gauge);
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
        layout.unlit.clear();
        if (e.font && is_segment_family(font_family(*e.font)) && layout.text.size() == layout.glyphs.size())
            layout.unlit = place_in_segment_cells(cr, layout.glyphs, layout.text, size * layout.font->width);
        // The ink of the text, and of its unlit segments on a segment display.
        std::vector<cairo_glyph_t> inked = layout.glyphs;
        inked.insert(inked.end(), layout.unlit.begin(), layout.unlit.end());
        cairo_text_extents_t extents;
        cairo_glyph_extents(cr, inked.data(), static_cast<int>(inked.size()), &extents);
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
        if (!layout.unlit.empty()) {
            cairo_set_source_rgb(c, SEGMENT_UNLIT * k * (e.colour >> 16 & 0xFF) / 255.0,
                                 SEGMENT_UNLIT * k * (e.colour >> 8 & 0xFF) / 255.0,
                                 SEGMENT_UNLIT * k * (e.colour & 0xFF) / 255.0);
            cairo_show_glyphs(c, layout.unlit.data(), static_cast<int>(layout.unlit.size()));
            cairo_set_source_rgb(c, k * (e.colour >> 16 & 0xFF) / 255.0, k * (e.colour >> 8 & 0xFF) / 255.0,
                                 k * (e.colour & 0xFF) / 255.0);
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

}  // namespace host
