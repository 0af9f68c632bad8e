// Every gauge directly: an input picks a gauge and drives it with services,
// token values (edge values, any double, BCD edges), clicks with repeats and
// drags at any point, evaluations and drawing. The gauge's own checks and the
// sanitizers find the faults; drawing must finish for any value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "host/render/render.h"
#include "tokens.h"

namespace {

// The tokens a gauge's elements read, then every token of the catalogue.
std::vector<UINT32> tokens_of(const host::Gauge& g) {
    std::vector<UINT32> out;
    const host::ElementRecords& records = *g.records;
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t s = 0; s < host::describe(records.kind(i)).sources; ++s) out.push_back(records.token(i, s));
    for (const auto& t : tok::TOKENS) out.push_back(t.id);
    return out;
}

host::GaugeRenderer& renderer(const host::Gauge& g) {
    static std::map<const host::Gauge*, std::unique_ptr<host::GaugeRenderer>> renderers;
    auto& r = renderers[&g];
    if (!r) r = std::make_unique<host::GaugeRenderer>(g);
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::Host& h = fuzzing::panel_host();
    FuzzedDataProvider in(data, size);
    host::Gauge& g = *h.gauges()[in.ConsumeIntegralInRange<std::size_t>(0, h.gauges().size() - 1)];
    static std::map<const host::Gauge*, std::vector<UINT32>> token_lists;
    auto& tokens = token_lists[&g];
    if (tokens.empty()) tokens = tokens_of(g);

    bool drawn = false;
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 6)) {
            case 0: {  // set a token
                const UINT32 token = in.ConsumeBool()
                                         ? tokens[in.ConsumeIntegralInRange<std::size_t>(0, tokens.size() - 1)]
                                         : in.ConsumeIntegral<UINT32>();
                double v = 0;
                if (host::is_bcd_token(token)) {
                    v = in.ConsumeBool() ? in.PickValueInArray(fuzzing::BCD_EDGE_VALUES)
                                         : static_cast<double>(in.ConsumeIntegral<std::uint32_t>());
                } else {
                    v = in.ConsumeBool() ? in.PickValueInArray(fuzzing::EDGE_VALUES)
                                         : in.ConsumeFloatingPoint<double>();
                }
                h.values().set(token, v);
                break;
            }
            case 1:  // a service, usually one the host sends
                h.service(g, in.ConsumeBool()
                                 ? in.PickValueInArray({PANEL_SERVICE_PRE_INSTALL, PANEL_SERVICE_PRE_INITIALIZE,
                                                        PANEL_SERVICE_PRE_UPDATE, PANEL_SERVICE_PRE_DRAW})
                                 : in.ConsumeIntegral<SINT32>());
                break;
            case 2: {  // a click on an area, at its centre or at any point
                if (g.areas.empty()) break;
                const auto area = in.ConsumeIntegralInRange<std::size_t>(1, g.areas.size());
                const int repeat = in.ConsumeIntegralInRange(0, 16);
                const int drag = in.ConsumeIntegralInRange(0, 16);
                std::optional<PIXPOINT> point;
                if (in.ConsumeBool()) point = PIXPOINT{in.ConsumeIntegral<SINT32>(), in.ConsumeIntegral<SINT32>()};
                h.click(g, area, repeat, drag, point);
                break;
            }
            case 3:
                h.evaluate(g);
                break;
            case 4:  // a frame of this gauge
                h.service(g, PANEL_SERVICE_PRE_UPDATE);
                h.service(g, PANEL_SERVICE_PRE_DRAW);
                h.evaluate(g);
                break;
            case 5:  // one drawing between steps at most (and one at the end): each costs more than the rest
                if (!drawn) {
                    h.evaluate(g);
                    (void)renderer(g).render();
                    drawn = true;
                }
                break;
            default:
                (void)h.named();  // the published variables stay readable
                break;
        }
    }
    h.evaluate(g);
    (void)renderer(g).render();
    h.clear_log();
    return 0;
}
