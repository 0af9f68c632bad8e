#include "host/render/canvas.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/base/errors.h"

namespace host {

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
    // A scaled, opaque picture placed on the panel: its rectangle's pixels as
    // last sampled from the picture (`placed`, valid while the picture shows
    // the pixels `sampled_from` again), copied onto the panel instead of
    // sampling the unchanged picture anew. A picture drawn from another
    // evaluation than the one before is sampled straight onto the panel in
    // that frame (`sample_now`); the first drawing with nothing kept keeps
    // its placement, as it keeps its layers.
    std::vector<std::uint32_t> sampled_from;
    Surface placed;
    PixmanImage placed_pixels;
    bool placed_valid = false;
    bool sample_now = false;
    bool fresh = true;  // nothing kept: its next drawing keeps its placement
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

PanelCanvas::PanelCanvas(Host& host, const Panel& panel, std::optional<int> window)
    : PanelCanvas(PanelLayout::resolve(host, panel, window)) {}

PanelCanvas::PanelCanvas(PanelLayout layout) : layout_(std::move(layout)) {
    const int right = layout_.width, bottom = layout_.height;
    image_ = make_image(right, bottom);
    cr_ = make_context(image_.get());
    pixels_ = pixman_view(image_.get());
    std::map<const Gauge*, GaugeRenderer*> by_gauge;
    for (const LayoutWindow& w : layout_.windows) {
        Window& window = windows_.emplace_back();
        window.area = w.area;
        window.background = w.background;
        for (const std::size_t index : w.places) {
            const GaugePlace& g = layout_.places[index];
            GaugeRenderer*& r = by_gauge[g.gauge];
            if (r == nullptr) r = renderers_.emplace_back(std::make_unique<GaugeRenderer>(*g.gauge)).get();
            Placement p;
            p.module = g.line->module;
            p.gauge = g.gauge;
            p.renderer = r;
            p.width = g.width;
            p.height = g.height;
            p.x = w.area.x + g.x;
            p.y = w.area.y + g.y;
            p.area = g.area;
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
            p.same_size = g.same_size();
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
    for (Placement& p : window.gauges) {
        const Area box = intersection(p.area, area);
        if (box.width == 0 || p.direct) continue;
        // The gauge's own picture, scaled to its placement, over the whole
        // pixels of its rectangle; its edge pixels reach to the rectangle's
        // edge, so the gauge's border is as sharp and as opaque as the gauge.
        // A picture at its own size is copied pixel for pixel.
        if (!p.same_size && p.opaque && !p.sample_now) {
            place_scaled(p);
            pixman_image_composite32(PIXMAN_OP_SRC, p.placed_pixels.get(), nullptr, pixels_.get(), box.x - p.area.x,
                                     box.y - p.area.y, 0, 0, box.x, box.y, box.width, box.height);
            continue;
        }
        const int from_x = p.same_size ? box.x - static_cast<int>(p.x) : box.x;
        const int from_y = p.same_size ? box.y - static_cast<int>(p.y) : box.y;
        pixman_image_composite32(p.opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, p.pixels.get(), nullptr, pixels_.get(),
                                 from_x, from_y, 0, 0, box.x, box.y, box.width, box.height);
    }
}

void PanelCanvas::place_scaled(Placement& p) {
    if (p.placed_valid) return;
    if (!p.placed) {
        p.placed = make_image(p.area.width, p.area.height);
        p.placed_pixels = pixman_view(p.placed.get());
    }
    // The same samples as placing the picture straight onto the panel: the
    // picture's transformation takes panel pixels.
    pixman_image_composite32(PIXMAN_OP_SRC, p.pixels.get(), nullptr, p.placed_pixels.get(), p.area.x, p.area.y, 0, 0,
                             0, 0, p.area.width, p.area.height);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(p.picture.get()));
    p.sampled_from.assign(data, data + picture_words(p));
    p.placed_valid = true;
}

std::size_t PanelCanvas::picture_words(const Placement& p) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(p.picture.get())) / 4 *
           static_cast<std::size_t>(cairo_image_surface_get_height(p.picture.get()));
}

void PanelCanvas::note_picture(Placement& p, bool same_evaluation) {
    if (p.direct || p.same_size || p.area.width == 0) return;
    // A picture drawn with the pixels it was last placed from keeps its
    // placement; any other is sampled again.
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(p.picture.get()));
    const std::size_t count = picture_words(p);
    if (same_evaluation && (!p.placed_valid || (p.sampled_from.size() == count &&
                                                std::equal(data, data + count, p.sampled_from.begin()))))
        return;
    p.placed_valid = false;
    p.sampled_from.clear();
    p.sample_now = true;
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
            const bool same_evaluation = p.drawn == now || p.fresh;
            p.drawn = now;
            p.fresh = false;
            draw_picture(p);
            note_picture(p, same_evaluation);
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
    for (Window& window : windows_)
        for (Placement& p : window.gauges) p.sample_now = false;
    cairo_surface_mark_dirty(image_.get());  // written by pixman, not through Cairo
    drawn_ = true;
    background_drawn_ = true;
    return changes;
}

void PanelCanvas::drop_kept() {
    background_drawn_ = false;
    for (Window& w : windows_)
        for (Placement& p : w.gauges) {
            p.placed_valid = false;
            p.sampled_from.clear();
            p.fresh = true;
        }
    for (const auto& r : renderers_) r->drop_kept();
}

std::vector<std::pair<std::string, std::vector<Narrowed>>> PanelCanvas::narrowed() const {
    std::vector<std::pair<std::string, std::vector<Narrowed>>> out;
    for (const Window& w : windows_)
        for (const Placement& p : w.gauges) out.emplace_back(p.module, p.narrowed);
    return out;
}

}  // namespace host
