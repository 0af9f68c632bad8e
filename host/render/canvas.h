// The panel drawn frame by frame: one canvas for the pictures of `render`,
// the flights it draws, the live pages and the benchmark.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/layout.h"
#include "host/render/gauge_renderer.h"
#include "host/render/image.h"

namespace host {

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
// A scaled gauge's placed pixels are kept while its picture is drawn with the
// same pixels again, and copied onto the panel instead of sampled anew.
// A window's pixels that no gauge of it or of an earlier window reaches are
// painted its background colour on the first frame and keep it.
// A gauge's evaluation is what its chain would draw: every element's kind,
// flags, position and results (values, text and colours).
class PanelCanvas {
public:
    // The panel as PanelLayout::resolve() lays it out (the whole panel, or
    // one window alone at its own size); throws HostError as it does. The
    // panel must outlive the canvas.
    PanelCanvas(Host& host, const Panel& panel, std::optional<int> window = std::nullopt);
    explicit PanelCanvas(PanelLayout layout);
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
    // Where every window and gauge lies on the canvas.
    [[nodiscard]] const PanelLayout& layout() const { return layout_; }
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
    void place_scaled(Placement& p);
    void note_picture(Placement& p, bool same_evaluation);
    static std::size_t picture_words(const Placement& p);

    PanelLayout layout_;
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
