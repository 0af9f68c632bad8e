// Calls into an emulated 32-bit module: an element-like callback of the loader
// fixture (a needle record in guest memory, a double result), and the update
// service of a shipped module when dist/win32 is present.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/win32/emulated_module.h"

namespace {

using host::win32::EmulatedModule;
using host::win32::GuestAddress;
using host::win32::GuestArgs;

void BM_EmulatedElementCallback(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::path(VORTANE_WIN32_FIXTURES) / "loader_fixture.dll";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the 32-bit fixture module is not built");
        return;
    }
    host::win32::LoadOptions options;
    options.instruction_budget = static_cast<std::uint64_t>(state.range(0));
    auto m = EmulatedModule::load(file, options);
    const GuestAddress callback = *m->export_address("needle_value");
    const GuestAddress needle = m->allocate(96);
    double value = 0;
    for (auto _ : state) {
        m->write_f64(needle + 40 + 16, value);  // source.value, as the host's lookup writes it
        const std::uint32_t args[] = {needle};
        benchmark::DoNotOptimize(m->call_f64(callback, args));
        value = value > 100 ? 0 : value + 0.5;
    }
    state.SetItemsProcessed(state.iterations());
}
// With the default instruction budget, and with none (0): what counting costs.
BENCHMARK(BM_EmulatedElementCallback)->Arg(20'000'000)->Arg(0);

// The gauge callback's update service of a shipped module: its variables
// looked up through a host thunk.
void BM_EmulatedGaugeUpdate(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::path(VORTANE_DIST_WIN32) / "battery_switch.gau";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("no dist/win32/battery_switch.gau");
        return;
    }
    auto m = EmulatedModule::load(file);
    const GuestAddress panels = m->allocate(20);
    for (std::uint32_t i = 0; i < 5; ++i)
        m->write_u32(panels + 4 * i,
                     m->host_thunk([](const GuestArgs&) -> std::uint32_t { return 0; }, i == 4 ? 1 : 2));
    m->write_u32(m->import_table() + 4, panels);
    const GuestAddress header = m->read_u32(m->linkage() + 24);
    const GuestAddress callback = m->read_u32(header + 60);
    for (std::uint32_t service : {2u, 4u}) {
        const std::uint32_t args[] = {header, service, 0};
        m->call(callback, args);
    }
    for (auto _ : state) {
        const std::uint32_t args[] = {header, 6, 0};
        benchmark::DoNotOptimize(m->call(callback, args));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmulatedGaugeUpdate);

}  // namespace

BENCHMARK_MAIN();
