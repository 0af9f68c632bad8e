// Text fitted to its box, and a panel drawn frame by frame: only what changed.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "panel.h"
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
        {"N 1", 3},      // single spaces are text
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
    // Whether two images hold the same pixels.
    static bool same(cairo_surface_t* a, cairo_surface_t* b) {
        for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
                if (pixel(a, x, y) != pixel(b, x, y)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel(a, x, y) << " vs "
                                  << pixel(b, x, y);
                    return false;
                }
        return true;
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

}  // namespace
