// The closed loop: in the cruise preset with the model on, every mouse area of
// every gauge of the default panel, clicked once, changes what some gauge
// shows within 20 simulated seconds, except the few that by their nature
// change nothing in that state (listed below with the reason).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "panel.h"
#include "scenario.h"

namespace {

using json = nlohmann::ordered_json;

constexpr int SETTLE_FRAMES = 2;  // the first draws apply every gauge's initial state
constexpr int WATCH_FRAMES = 360;  // 20 simulated seconds

// What every gauge shows: each element's value, text and visibility.
std::vector<double> picture(const host::Host& host, std::string& texts) {
    std::vector<double> out;
    texts.clear();
    for (const auto& g : host.gauges())
        for (ELEMENT_HEADER* h : g->elements) {
            out.push_back(static_cast<double>(h->image_flags & (IMAGE_HIDDEN | IMAGE_USE_BRIGHT)));
            switch (h->kind) {
                case ELEMENT_TYPE_NEEDLE: out.push_back(reinterpret_cast<ELEMENT_NEEDLE*>(h)->host_value); break;
                case ELEMENT_TYPE_ICON: out.push_back(reinterpret_cast<ELEMENT_ICON*>(h)->host_value); break;
                case ELEMENT_TYPE_STRING:
                    texts += reinterpret_cast<ELEMENT_STRING*>(h)->text;
                    texts += '\n';
                    break;
                case ELEMENT_TYPE_SLIDER:
                    out.push_back(reinterpret_cast<ELEMENT_SLIDER*>(h)->host_x);
                    out.push_back(reinterpret_cast<ELEMENT_SLIDER*>(h)->host_y);
                    break;
                case ELEMENT_TYPE_MOVING_IMAGE:
                    out.push_back(reinterpret_cast<ELEMENT_MOVING_IMAGE*>(h)->host_x);
                    out.push_back(reinterpret_cast<ELEMENT_MOVING_IMAGE*>(h)->host_y);
                    break;
                case ELEMENT_TYPE_SPRITE:
                    out.push_back(reinterpret_cast<ELEMENT_SPRITE*>(h)->host_x);
                    out.push_back(reinterpret_cast<ELEMENT_SPRITE*>(h)->host_y);
                    out.push_back(reinterpret_cast<ELEMENT_SPRITE*>(h)->host_rot);
                    break;
                default: break;
            }
        }
    return out;
}

struct Cockpit {
    host::Host host{VORTANE_MODULE_DIR};
    host::ScenarioRunner runner{host};
    Cockpit() {
        host::load_panel_gauges(host, host::load_panel(VORTANE_SOURCE_DIR "/panels/default.ini"));
        const auto reply = runner.handle(R"({"cmd":"model","on":true,"preset":"cruise"})");
        EXPECT_TRUE((*reply)["ok"].get<bool>()) << reply->dump();
        for (int i = 0; i < SETTLE_FRAMES; ++i) host.run_frame();
    }
};

// The areas whose click changes nothing in cruise, and why.
const std::map<std::pair<std::string, std::size_t>, const char*> NO_CHANGE = {
};

}  // namespace

TEST(ClosedLoop, EveryAreaOfTheDefaultPanelChangesWhatThePanelShowsInCruise) {
    // The panel as it goes on without a click, frame by frame.
    std::vector<std::pair<std::vector<double>, std::string>> baseline;
    {
        Cockpit c;
        for (int f = 0; f < WATCH_FRAMES; ++f) {
            c.host.run_frame();
            std::string texts;
            auto values = picture(c.host, texts);
            baseline.emplace_back(std::move(values), std::move(texts));
        }
    }
    std::vector<std::pair<std::string, std::size_t>> areas;
    {
        Cockpit c;
        for (const auto& g : c.host.gauges())
            for (std::size_t a = 1; a <= g->areas.size(); ++a) areas.emplace_back(g->name, a);
    }
    ASSERT_GT(areas.size(), 100U);
    std::vector<std::string> unexpected;
    for (const auto& [gauge, area] : areas) {
        Cockpit c;
        c.host.click(*c.host.find(gauge), area);
        int changed_at = -1;
        for (int f = 0; f < WATCH_FRAMES && changed_at < 0; ++f) {
            c.host.run_frame();
            std::string texts;
            const auto values = picture(c.host, texts);
            if (values != baseline[f].first || texts != baseline[f].second) changed_at = f;
        }
        const bool expected_change = NO_CHANGE.count({gauge, area}) == 0;
        if ((changed_at >= 0) != expected_change)
            unexpected.push_back(gauge + " area " + std::to_string(area) +
                                 (expected_change ? ": nothing changed" : ": changed at frame " + std::to_string(changed_at)));
    }
    EXPECT_EQ(unexpected, std::vector<std::string>{});
}
