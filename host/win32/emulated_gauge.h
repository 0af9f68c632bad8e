// The gauge backend of the 32-bit Windows modules (<deliverable>.gau) run
// under x86-32 emulation: each module is loaded into an emulated address
// space of its own (emulated_module.h), the host reads its records at their
// 32-bit layout (guest_records.h) and calls its callbacks in the emulator.
// Its bitmaps come from the module's own resources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/gauge_backend.h"
#include "host/win32/emulated_module.h"

namespace host::win32 {

class EmulatedGauge;

class EmulatedBackend final : public host::GaugeBackend {
public:
    [[nodiscard]] std::string extension() const override { return ".gau"; }
    std::unique_ptr<host::GaugeModule> open(const std::filesystem::path& folder, const std::string& deliverable,
                                            host::GaugeServices& services) override;

    // A named variable an emulated gauge publishes: its integer in the guest,
    // copied to and from the name's cell around every call (a module cannot
    // reach another's memory, so binders read the cell).
    void publish(EmulatedGauge& gauge, GuestAddress integer, const std::string& name);
    void withdraw(const std::string& name);
    // After a call into `gauge`: the integers it publishes copied to their
    // cells, those of the other publishers brought up to date from theirs.
    void exchange(const EmulatedGauge& gauge, host::NamedVariables& named) noexcept;
    // The gauge is going away.
    void forget(const EmulatedGauge& gauge);

private:
    struct Publication {
        EmulatedGauge* gauge;
        GuestAddress integer;
        std::string name;
    };
    std::vector<Publication> published_;
};

// Where every emulated module sees the page of named-variable cells.
inline constexpr GuestAddress NAMED_CELLS_AT = 0x00030000;

}  // namespace host::win32
