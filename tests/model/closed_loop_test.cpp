// The closed loop: in the cruise preset with the model on, every mouse area of
// every gauge of the default panel, clicked once, changes what some gauge
// shows within 20 simulated seconds, except the few that by their nature
// change nothing in that state (listed below with the reason).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/protocol/scenario.h"

namespace {

using json = nlohmann::ordered_json;

constexpr int SETTLE_FRAMES = 2;  // the first draws apply every gauge's initial state
constexpr int WATCH_FRAMES = 360;  // 20 simulated seconds

// What every gauge shows: each element's visibility and brightness, and the
// value and text of those not hidden.
std::vector<double> picture(const host::Host& host, std::string& texts) {
    std::vector<double> out;
    texts.clear();
    for (const auto& g : host.gauges())
        for (ELEMENT_HEADER* h : g->elements) {
            out.push_back(static_cast<double>(h->image_flags & (IMAGE_HIDDEN | IMAGE_USE_BRIGHT)));
            if ((h->image_flags & IMAGE_HIDDEN) != 0) continue;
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

// The areas whose click changes nothing in cruise, and why: each selects what
// is already selected, or acts on something no gauge shows. The cruise preset
// has the radio panel on with the ADF on its tuning head, the transponder's
// code window and the navigation page on (its clicks).
const std::map<std::pair<std::string, std::size_t>, std::string> NO_CHANGE = {
    {{"map_mode_selector", 2}, "ARCH is already selected"},
    {{"gear_lever", 1}, "the gear is already up"},
    {{"autobrake", 2}, "the knob is already at 0"},
    {{"apu_panel", 1}, "the APU selector is already OFF"},
    {{"engine_start", 1}, "a start button sends nothing unless the APU selector is at START"},
    {{"engine_start", 2}, "a start button sends nothing unless the APU selector is at START"},
    {{"engine_start", 4}, "the engine selector is already in the centre"},
    {{"fuel_selector", 1}, "L is already selected"},
    {{"flaps", 1}, "the flaps are already up"},
    {{"spoilers", 1}, "the speed brake is already stowed"},
    {{"radio_panel", 5}, "the ADF is already selected"},
    {{"radio_panel", 6}, "the transfer button: the ADF has no standby frequency to swap"},
    {{"radio_panel", 15}, "the VOR1 identifier key: no gauge shows the identifier"},
    {{"radio_panel", 16}, "the ADF identifier key: no gauge shows the identifier"},
};

using Pictures = std::vector<std::pair<std::vector<double>, std::string>>;

// The panel frame by frame for 20 s.
Pictures watch() {
    Cockpit c;
    Pictures out;
    for (int f = 0; f < WATCH_FRAMES; ++f) {
        c.host.run_frame();
        std::string texts;
        auto values = picture(c.host, texts);
        out.emplace_back(std::move(values), std::move(texts));
    }
    return out;
}

// The first frame at which the picture differs from the baseline after the click, or -1.
int changed_at(const std::pair<std::string, std::size_t>& area, const Pictures& baseline) {
    Cockpit c;
    c.host.click(*c.host.find(area.first), area.second);
    for (int f = 0; f < WATCH_FRAMES; ++f) {
        c.host.run_frame();
        std::string texts;
        const auto values = picture(c.host, texts);
        if (values != baseline[f].first || texts != baseline[f].second) return f;
    }
    return -1;
}

}  // namespace

TEST(ClosedLoop, EveryAreaOfTheDefaultPanelChangesWhatThePanelShowsInCruise) {
    const Pictures baseline = watch();
    std::vector<std::pair<std::string, std::size_t>> areas;
    {
        Cockpit c;
        for (const auto& g : c.host.gauges())
            for (std::size_t a = 1; a <= g->areas.size(); ++a) areas.emplace_back(g->name, a);
    }
    ASSERT_GT(areas.size(), 100U);
    std::vector<std::string> unexpected;
    for (const auto& area : areas) {
        const auto name = area.first + " area " + std::to_string(area.second);
        const int at = changed_at(area, baseline);
        const auto quiet = NO_CHANGE.find(area);
        if (quiet == NO_CHANGE.end() && at < 0) unexpected.push_back(name + ": nothing changed");
        if (quiet != NO_CHANGE.end() && at >= 0)
            unexpected.push_back(name + ": changed at frame " + std::to_string(at) + " (listed: " + quiet->second +
                                 ")");
    }
    EXPECT_EQ(unexpected, std::vector<std::string>{});
}
