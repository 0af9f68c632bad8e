// The element records of a 32-bit module run under emulation, read and
// written at their guest addresses through the one 32-bit layout
// (guest_records.h). The callbacks run in the emulator; a fault in one throws
// the loader's Fault.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/element_kinds.h"
#include "host/win32/emulated_module.h"

namespace vortane::win32 {

class EmulatedRecords final : public host::ElementRecords {
public:
    EmulatedRecords(EmulatedModule& module, std::vector<GuestAddress> elements)
        : module_(module), elements_(std::move(elements)) {}
    [[nodiscard]] std::size_t size() const override { return elements_.size(); }
    [[nodiscard]] UINT32 kind(std::size_t element) const override;
    [[nodiscard]] UINT32 flags(std::size_t element) const override;
    void read_into(std::size_t element, host::ElementFields& fields) const override;
    [[nodiscard]] UINT32 token(std::size_t element, std::size_t source) const override;
    void refresh(std::size_t element, std::size_t source, FLOAT64 value) override;
    FLOAT64 run(std::size_t element, std::size_t channel) override;
    void keep(std::size_t element, std::size_t channel, FLOAT64 result) override;
    void end_text(std::size_t element) override;

private:
    EmulatedModule& module_;
    std::vector<GuestAddress> elements_;
};

}  // namespace vortane::win32
