#include "host/protocol/render_command.h"

#include <fstream>
#include <map>
#include <memory>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"
#include "host/render/render.h"

namespace host {

using json = nlohmann::ordered_json;
using input = nlohmann::json;

json narrowed_json(const GaugeRenderer& renderer) {
    json list = json::array();
    for (const Narrowed& n : renderer.narrowed()) list.push_back({{"i", n.index}, {"factor", n.factor}});
    return list;
}

void add_render_command(ScenarioRunner& runner, Host& host) {
    // One renderer per gauge, kept across commands so bitmaps are read once.
    auto renderers = std::make_shared<std::map<const Gauge*, std::unique_ptr<GaugeRenderer>>>();
    runner.add_gauge_command("render", [&host, renderers](Gauge& gauge, const input& command) {
        const std::string& path = read_string(command, "path");
        if (path.empty()) throw HostError("field \"path\" must name a file");
        // A file name ends at a NUL: a path holding one would write another file than it names.
        if (path.find('\0') != std::string::npos)
            throw HostError("field \"path\" holds a NUL character: " + in_quotes(path, 256));
        auto& renderer = (*renderers)[&gauge];
        if (!renderer) renderer = std::make_unique<GaugeRenderer>(gauge);
        host.evaluate(gauge);
        const Surface image = renderer->render();
        write_png(image.get(), path);
        return json{{"ok", true},
                    {"size", json::array({renderer->width(), renderer->height()})},
                    {"narrowed", narrowed_json(*renderer)}};
    });
}

}  // namespace host
