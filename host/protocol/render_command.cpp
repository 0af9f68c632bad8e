#include "host/protocol/render_command.h"

#include <map>
#include <memory>

#include "host/protocol/json_forms.h"
#include "host/render/render.h"

namespace host {

using json = nlohmann::ordered_json;

json narrowed_json(const GaugeRenderer& renderer) {
    json list = json::array();
    for (const Narrowed& n : renderer.narrowed()) list.push_back({{"i", n.index}, {"factor", n.factor}});
    return list;
}

namespace {

// Draws a gauge at its own size over black into a PNG file; one renderer per
// gauge, kept across commands so bitmaps are read once.
class PngDrawing final : public GaugeDrawing {
public:
    json render(Gauge& gauge, const std::string& path) override {
        auto& renderer = renderers_[&gauge];
        if (!renderer) renderer = std::make_unique<GaugeRenderer>(gauge);
        const Surface image = renderer->render();
        write_png(image.get(), path);
        return json{{"ok", true},
                    {"size", json::array({renderer->width(), renderer->height()})},
                    {"narrowed", narrowed_json(*renderer)}};
    }

private:
    std::map<const Gauge*, std::unique_ptr<GaugeRenderer>> renderers_;
};

}  // namespace

void add_render_command(ScenarioRunner& runner) { runner.offer_drawing(std::make_unique<PngDrawing>()); }

}  // namespace host
