// The native gauge backend: modules of this platform (shared objects here,
// DLLs on Windows) loaded into the host's own address space and called
// directly; they call the host through the PANELS table of their import
// table.
#pragma once

#include "host/core/gauge_backend.h"

namespace host {

class NativeBackend final : public GaugeBackend {
public:
    NativeBackend();
    [[nodiscard]] std::string extension() const override;
    std::unique_ptr<GaugeModule> open(const std::filesystem::path& folder, const std::string& deliverable,
                                      GaugeServices& services) override;

    // Plays the sound cues the modules ask for, besides recording them (on
    // Windows; elsewhere the cues are recorded only).
    static void play_sounds(bool on);
};

}  // namespace host
