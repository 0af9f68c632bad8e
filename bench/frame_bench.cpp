// The host's frame: PRE_UPDATE and PRE_DRAW to every gauge, then every element
// of every chain refreshed and evaluated, the flight values changing at every
// frame. Reported as time per element ("per_element"), host overhead included;
// the target is under 30 ns. Measured for every gauge alone and for all
// loaded together: gauges whose text readouts are formatted at every
// evaluation cost more per element than the host itself. BM_HostFrame/
// all_emulated is the same frame over the 32-bit files of dist/win32 run under
// x86-32 emulation (when they are built), beside the native figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/win32/emulated_gauge.h"

namespace {

std::size_t element_count(const host::Host& panel) {
    std::size_t n = 0;
    for (const auto& g : panel.gauges()) n += g->records->size();
    return n;
}

void host_frame_of(benchmark::State& state, host::Host& panel, const std::vector<std::string>& gauges) {
    panel.load(gauges);
    panel.values().set(0x16c, 1);
    panel.values().set(0x3d, 250);
    double altitude = 10000;
    for (auto _ : state) {
        panel.values().set(0x4a, altitude += 1.5);
        panel.values().set(0x51, altitude / 100);
        panel.run_frame();
        panel.clear_log();
    }
    const auto elements = static_cast<double>(element_count(panel));
    state.counters["elements"] = elements;
    state.counters["per_element"] = benchmark::Counter(elements * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void host_frame(benchmark::State& state, const std::vector<std::string>& gauges) {
    host::Host panel(VORTANE_MODULE_DIR);
    host_frame_of(state, panel, gauges);
}

void host_frame_emulated(benchmark::State& state) {
    host::Host panel(VORTANE_DIST_WIN32, std::make_unique<host::win32::EmulatedBackend>());
    host_frame_of(state, panel, panel.available());
}

void evaluate_chains(benchmark::State& state) {
    host::Host panel(VORTANE_MODULE_DIR);
    panel.load(panel.available());
    for (auto _ : state)
        for (const auto& g : panel.gauges()) panel.evaluate(*g);
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(element_count(panel)) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all = host::Host(VORTANE_MODULE_DIR).available();
    benchmark::RegisterBenchmark("BM_HostFrame/all", host_frame, all);
    if (std::filesystem::exists(VORTANE_DIST_WIN32 "/battery_switch.gau"))
        benchmark::RegisterBenchmark("BM_HostFrame/all_emulated", host_frame_emulated);
    for (const std::string& g : all) benchmark::RegisterBenchmark(("BM_HostFrame/" + g).c_str(), host_frame, std::vector{g});
    benchmark::RegisterBenchmark("BM_EvaluateChains/all", evaluate_chains);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
