// Text fitted to its box, and a panel drawn frame by frame: only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/render/render.h"
#include "render_support.h"

namespace {

using render_support::pixel;

struct VisibleCase {
    std::string text;
    std::size_t visible;
};

// The text buffer of a string element holding `text`.
std::string buffer(const std::string& text) {
    std::string b(STRING_TEXT_CAPACITY, '\0');
    std::memcpy(b.data(), text.data(), std::min(text.size(), b.size()));
    return b;
}

TEST(StringText, LabelPaddingAndTrailingSpacesAreNotLaidOut) {
    const VisibleCase cases[] = {
        {"APR" + std::string(199, ' ') + "0", 3},  // a label string: its number never shows
        {"TOTAL FUEL" + std::string(199, ' ') + "0", 10},
        {"LANDING" + std::string(15, ' ') + "PNL" + std::string(197, ' ') + "0", 25},  // a gap inside a label
        {"N 1", 3},                                                                    // single spaces are text
        {"  5.0", 5},    // leading padding of a readout stays
        {"12.5   ", 4},  // trailing spaces take no room
        {"A" + std::string(host::LABEL_PADDING_SPACES, ' ') + "B", 1},
        {"A" + std::string(host::LABEL_PADDING_SPACES - 1, ' ') + "B", host::LABEL_PADDING_SPACES + 1},
        {"", 0},
    };
    for (const auto& c : cases) {
        const std::string b = buffer(c.text);
        EXPECT_EQ(host::visible_text_length(b.data(), b.size()), c.visible) << '"' << c.text << '"';
    }
    // A buffer without its NUL ends at its capacity.
    const std::string full(STRING_TEXT_CAPACITY, 'X');
    EXPECT_EQ(host::visible_text_length(full.data(), full.size()), full.size());
}

// A segment display's point takes a cell of its own between the digits (the
// font draws it in no width over the digit before it: "9.0" read "90"), digits
// keep a gap, and every cell shows its unlit segments.
TEST(SegmentText, PointInItsOwnCellDigitsApartUnlitSegmentsBehind) {
    const host::Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(image.get()), cairo_destroy);
    const std::unique_ptr<cairo_font_face_t, decltype(&cairo_font_face_destroy)> face(
        cairo_toy_font_face_create(host::font_family("Quartz").c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_BOLD),
        cairo_font_face_destroy);
    cairo_set_font_face(cr.get(), face.get());
    constexpr double SIZE = 16;
    host::set_font_size(cr.get(), SIZE, host::font_width("Quartz"));
    const auto ink = [&](const cairo_glyph_t& g) {
        cairo_text_extents_t e;
        cairo_glyph_extents(cr.get(), &g, 1, &e);
        return std::pair{e.x_bearing, e.x_bearing + e.width};
    };
    for (const std::string text : {"9.0", "43.4", "16.9", "120"}) {
        cairo_glyph_t* shaped = nullptr;
        int count = 0;
        ASSERT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr.get()), 0, 0, text.c_str(),
                                                   static_cast<int>(text.size()), &shaped, &count, nullptr, nullptr,
                                                   nullptr),
                  CAIRO_STATUS_SUCCESS);
        std::vector<cairo_glyph_t> glyphs(shaped, shaped + count);
        cairo_glyph_free(shaped);
        ASSERT_EQ(glyphs.size(), text.size()) << text;
        const std::vector<cairo_glyph_t> unlit =
            host::place_in_segment_cells(cr.get(), glyphs, text, SIZE * host::font_width("Quartz"));
        ASSERT_EQ(unlit.size(), text.size()) << text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(unlit[i].x, glyphs[i].x) << text << ": the unlit cell " << i << " under its character";
            if (i == 0) continue;
            // Each cell's ink starts clear of the ink before it: the unlit
            // segments ("8", the widest ink) of neighbouring cells never touch.
            EXPECT_GT(ink(unlit[i]).first + unlit[i].x, ink(unlit[i - 1]).second + unlit[i - 1].x)
                << text << ": cell " << i;
        }
    }
}

// A text that would run into the next text on its line is narrowed to end
// short of it; texts that only reach the next one (the digits of a readout
// drawn one string each) keep their width.
TEST(StringText, StopsBeforeTheNextTextOnItsLine) {
    host::Host host{VORTANE_MODULE_DIR};
    host.load({"upper_eicas", "pfd"});
    for (const auto& [token, value] :
         std::initializer_list<std::pair<UINT32, double>>{{0x16c, 1}, {0x182, 5200}, {0x4a, 35000}, {0x15e, -0.1}})
        host.values().set(token, value);
    host.run_frame();
    host.run_frame();
    // upper_eicas: "TOTAL FUEL" at x 94, its value at x 153 on the same line.
    host::GaugeRenderer eicas(*host.find("upper_eicas"));
    const host::Surface image = eicas.render();
    const auto brightest = [&](int x) {
        int most = 0;
        for (int y = 209; y < 223; ++y)
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, static_cast<int>(pixel(image.get(), x, y) >> shift & 0xFF));
        return most;
    };
    EXPECT_LT(brightest(152), 48) << "the label reaches into its value";
    EXPECT_GT(brightest(148), 96) << "the label ends well short of its value";
    const auto narrowed = [](const host::GaugeRenderer& r, std::size_t element) {
        for (const host::Narrowed& n : r.narrowed())
            if (n.index == element) return n.factor;
        return 1.0;
    };
    EXPECT_LT(narrowed(eicas, 16), 1.0);
    EXPECT_LT(narrowed(eicas, 12), 1.0);  // "TAT" before its readout
    // pfd: the altitude readout's ten-thousands and thousands digits.
    host::GaugeRenderer pfd(*host.find("pfd"));
    pfd.render();
    EXPECT_EQ(narrowed(pfd, 8), 1.0);
    EXPECT_EQ(narrowed(pfd, 9), 1.0);
}

// Whether two images hold the same pixels (the first that differs is reported).
bool same(cairo_surface_t* a, cairo_surface_t* b) {
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel(a, x, y) << " vs "
                              << pixel(b, x, y);
                return false;
            }
    return true;
}

// Two gauges side by side in one window, drawn frame by frame.
class PanelFrames : public ::testing::Test {
protected:
    PanelFrames() {
        std::istringstream in(
            "[Window00]\nsize=300,200\nbackground_color=40,40,40\n"
            "gauge00=standby_airspeed!VORTANE, 0, 0, 181, 181\n"
            "gauge01=battery_switch!VORTANE, 200, 10, 46\n");
        panel = host::parse_panel(in, "frames.ini");
        host::load_panel_gauges(host, panel);
        host.values().set(0x16c, 1);
        host.values().set(0x3d, 120);
        host.run_frame();
        host.run_frame();
    }
    host::Host host{VORTANE_MODULE_DIR};
    host::Panel panel;
};

TEST_F(PanelFrames, OnlyChangedGaugesAreRedrawnAndReported) {
    host::PanelCanvas canvas(host, panel);
    const host::FrameChanges first = canvas.draw();
    EXPECT_EQ(first.gauges, (std::vector<std::string>{"standby_airspeed", "battery_switch"}));

    host.run_frame();  // nothing changed
    const host::FrameChanges idle = canvas.draw();
    EXPECT_TRUE(idle.gauges.empty());
    EXPECT_TRUE(idle.areas.empty());

    host.values().set(0x3d, 180);  // the airspeed needle moves
    host.run_frame();
    const host::FrameChanges moved = canvas.draw();
    ASSERT_EQ(moved.gauges, std::vector<std::string>{"standby_airspeed"});
    ASSERT_EQ(moved.areas.size(), 1u);
    EXPECT_EQ(moved.areas[0].x, 0);
    EXPECT_EQ(moved.areas[0].y, 0);
    EXPECT_EQ(moved.areas[0].width, 181);
    EXPECT_EQ(moved.areas[0].height, 181);

    // What the frames left is what a panel drawn whole from scratch shows.
    host::PanelCanvas fresh(host, panel);
    fresh.draw_all();
    EXPECT_TRUE(same(canvas.image(), fresh.image()));
}

TEST_F(PanelFrames, ChangedPictureMeansChangedFingerprint) {
    const std::uint64_t before = host::evaluation_fingerprint(*host.find("standby_airspeed"));
    host.run_frame();
    EXPECT_EQ(host::evaluation_fingerprint(*host.find("standby_airspeed")), before);
    host.values().set(0x3d, 121);
    host.run_frame();
    EXPECT_NE(host::evaluation_fingerprint(*host.find("standby_airspeed")), before);
}

// Windows over windows, gauges over gauges, gauges cut at their window's
// edge: frame after frame, and redrawn whole from what it kept, the panel
// shows what it shows drawn whole from scratch, a gauge cut at its window's edge leaves the window below it as it
// was, and a gauge shows the pixels it draws on its own.
TEST(PanelLayers, FramesMatchAWholeDrawingAndStayInTheirWindows) {
    host::Host host{VORTANE_MODULE_DIR};
    std::istringstream in(
        "[Window00]\nsize=400,200\nbackground_color=40,40,40\n"
        "gauge00=standby_airspeed!VORTANE, 0, 0, 181, 181\n"  // own size, nothing over it
        "gauge01=battery_switch!VORTANE, 200, 10, 46\n"       // scaled
        "gauge02=standby_altimeter!VORTANE, 150, 100\n"       // over the airspeed, cut at the bottom
        "[Window01]\nposition=250,100\nsize=100,80\nbackground_color=10,60,10\n"
        "gauge00=anti_ice!VORTANE, 0, 0\n"             // over the altimeter of the window below
        "gauge01=map_mode_selector!VORTANE, 50, 50\n"  // own size, cut at the window's edges
    );
    const host::Panel panel = host::parse_panel(in, "layers.ini");
    host::load_panel_gauges(host, panel);
    host.values().set(0x16c, 1);
    host.run_frame();
    host.run_frame();
    host::PanelCanvas canvas(host, panel);
    const std::pair<UINT32, double> changes[] = {{0x3d, 180}, {0x4a, 12340}, {0x16c, 0}, {0x4a, 800}, {0x16c, 1}};
    for (const auto& [token, value] : changes) {
        host.values().set(token, value);
        host.run_frame();
        canvas.draw();
        host::PanelCanvas fresh(host, panel);
        fresh.draw_all();
        EXPECT_TRUE(same(canvas.image(), fresh.image())) << "after token " << token << " = " << value;
        canvas.draw_all();  // the scaled gauges from their kept placements
        EXPECT_TRUE(same(canvas.image(), fresh.image())) << "redrawn whole after token " << token << " = " << value;
    }
    // Under the selector's cut edge the window below shows its background.
    EXPECT_EQ(pixel(canvas.image(), 300, 190), 0x282828u);
    EXPECT_EQ(pixel(canvas.image(), 355, 160), 0x282828u);
    // The visible part of the selector, 50 x 30 at (300, 150), is the
    // gauge drawn on its own over its window's background.
    host::GaugeRenderer selector(*host.find("map_mode_selector"));
    const host::Surface alone = host::make_image(selector.width(), selector.height());
    const host::Context cr = host::make_context(alone.get());
    cairo_set_source_rgb(cr.get(), 10 / 255.0, 60 / 255.0, 10 / 255.0);
    cairo_paint(cr.get());
    selector.draw(cr.get());
    cairo_surface_flush(alone.get());
    long differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) differing += pixel(canvas.image(), 300 + x, 150 + y) != pixel(alone.get(), x, y);
    EXPECT_EQ(differing, 0);
}

// A renderer keeps the layers of its turned and masked elements and the
// layouts of its texts from one draw to the next: through a run of states,
// some repeating, it draws what a renderer drawing the state afresh draws.
TEST(KeptDrawing, DrawsWhatAFreshRendererDraws) {
    host::Host host{VORTANE_MODULE_DIR};
    host.load({"pfd", "hsi", "standby_airspeed"});
    host.values().set(0x16c, 1);
    struct State {
        double airspeed, altitude, pitch, bank, heading;
    };
    const State states[] = {{250, 10000, -2, 0, 90}, {250, 10000, -2, 0, 90},   {251, 10004, 1, 15, 92},
                            {250, 10000, -2, 0, 90}, {140, 1800, -3, -20, 270}, {140, 1800, -3, -20, 270},
                            {251, 10004, 1, 15, 92}};
    std::vector<std::unique_ptr<host::GaugeRenderer>> kept;
    for (const char* g : {"pfd", "hsi", "standby_airspeed"})
        kept.push_back(std::make_unique<host::GaugeRenderer>(*host.find(g)));
    for (std::size_t i = 0; i < std::size(states); ++i) {
        const State& s = states[i];
        for (const auto& [token, value] : std::initializer_list<std::pair<UINT32, double>>{
                 {0x3d, s.airspeed}, {0x4a, s.altitude}, {0x4e, s.pitch}, {0x4f, s.bank}, {0x51, s.heading}})
            host.values().set(token, value);
        host.run_frame();
        host.run_frame();
        for (auto& renderer : kept) {
            const host::Surface again = renderer->render();
            const host::Surface fresh = host::GaugeRenderer(renderer->gauge()).render();
            long differing = 0;
            for (int y = 0; y < renderer->height(); ++y)
                for (int x = 0; x < renderer->width(); ++x)
                    differing += pixel(again.get(), x, y) != pixel(fresh.get(), x, y);
            EXPECT_EQ(differing, 0) << renderer->gauge().name << " in state " << i;
        }
    }
}

// A gauge scaled to a placement whose edge falls between pixels (the hsi,
// 210 x 230, placed 320 wide: 350.48 tall) covers the whole pixels of its
// rectangle with its own opaque edge: no pixel of the panel is left partly
// transparent, and the window's background is untouched right outside.
TEST(PanelEdges, ScaledGaugeLeavesNoSeeThroughEdge) {
    host::Host host{VORTANE_MODULE_DIR};
    std::istringstream in(
        "[Window00]\nsize=340,390\nbackground_color=40,50,60\n"
        "gauge00=hsi!VORTANE, 10, 20, 320\n");
    const host::Panel panel = host::parse_panel(in, "edges.ini");
    host::load_panel_gauges(host, panel);
    host.values().set(0x16c, 1);
    host.run_frame();
    host.run_frame();
    host::PanelCanvas canvas(host, panel);
    canvas.draw();
    cairo_surface_t* image = canvas.image();
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    long see_through = 0;
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
            see_through += (reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24) != 0xFF;
    EXPECT_EQ(see_through, 0);
    // The rectangle: x 10 to 329, y 20 to 369.
    const std::uint32_t background = 0x28323C;
    for (const auto& [x, y] : {std::pair{9, 100}, std::pair{330, 100}, std::pair{100, 19}, std::pair{100, 370}})
        EXPECT_EQ(pixel(image, x, y), background) << x << "," << y;
    for (const auto& [x, y] : {std::pair{10, 100}, std::pair{329, 100}, std::pair{100, 20}, std::pair{100, 369}})
        EXPECT_NE(pixel(image, x, y), background) << x << "," << y;
}

}  // namespace
