// The backends of a Linux build: the 32-bit Windows modules under emulation.
#include "host/win32/emulated_gauge.h"
#include "tools/panelhost/backends.h"

namespace panelhost {

namespace {

const BackendOption OPTIONS[] = {
    {"--win32", "run the 32-bit Windows modules (.gau) of this folder under emulation",
     [] { return std::unique_ptr<host::GaugeBackend>(std::make_unique<host::win32::EmulatedBackend>()); }},
};

}  // namespace

std::span<const BackendOption> backend_options() { return OPTIONS; }

}  // namespace panelhost
