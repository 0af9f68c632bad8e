// The host's frame: PRE_UPDATE and PRE_DRAW to every gauge, then every element
// of every chain refreshed and evaluated. Reported as time per element
// ("per_element"), host overhead included; the target is under 30 ns.
#include <benchmark/benchmark.h>

#include "host.h"

namespace {

void load_all(host::Host& panel) {
    panel.load(panel.available());
    panel.values().set(0x3d, 250);
    panel.values().set(0x4a, 10000);
    panel.values().set(0x16c, 1);
}

std::size_t element_count(const host::Host& panel) {
    std::size_t n = 0;
    for (const auto& g : panel.gauges()) n += g->elements.size();
    return n;
}

void BM_HostFrame(benchmark::State& state) {
    host::Host panel(VORTANE_MODULE_DIR);
    load_all(panel);
    const std::size_t elements = element_count(panel);
    double altitude = 10000;
    for (auto _ : state) {
        panel.values().set(0x4a, altitude += 1.5);  // values change every frame, as in flight
        panel.run_frame();
        panel.clear_log();
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(elements) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostFrame);

void BM_EvaluateChains(benchmark::State& state) {
    host::Host panel(VORTANE_MODULE_DIR);
    load_all(panel);
    const std::size_t elements = element_count(panel);
    for (auto _ : state)
        for (const auto& g : panel.gauges()) panel.evaluate(*g);
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(elements) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateChains);

}  // namespace

BENCHMARK_MAIN();
