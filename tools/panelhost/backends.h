// The gauge backends a build of panelhost has besides the native one, each
// chosen at run time by an option naming the folder of its modules. Which
// backends a build has is the build's choice of source file:
// backends_emulated.cpp (the 32-bit Windows modules under emulation) or
// backends_native.cpp (none: the Windows host).
#pragma once

#include <memory>
#include <span>

#include "host/core/gauge_backend.h"

namespace panelhost {

struct BackendOption {
    const char* option;       // "--win32"
    const char* description;  // its help text
    std::unique_ptr<host::GaugeBackend> (*make)();
};

std::span<const BackendOption> backend_options();

}  // namespace panelhost
