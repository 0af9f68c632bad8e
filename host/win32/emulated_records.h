// The element records of a 32-bit module run under emulation, read and
// written at their guest addresses through the one 32-bit layout
// (guest_records.h). The callbacks run in the emulator; a fault in one throws
// the loader's Fault.
//
// Entering the emulator costs far more than a short callback, so the chain
// is evaluated in one call where the host asks for the first result: a guest
// routine runs every remaining callback in order, after the host has
// refreshed the sources of the elements ahead with the values it would give
// them, and keeps each result and ends each text as the host would. The
// host's own refresh, run, keep and end_text calls that follow find their
// work done. A callback that triggers an event (which may change the values)
// ends the run there: the elements not reached get their sources back and
// are evaluated afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/element_kinds.h"
#include "host/core/gauge_backend.h"
#include "host/win32/emulated_module.h"

namespace host::win32 {

class EmulatedRecords final : public host::ElementRecords {
public:
    EmulatedRecords(EmulatedModule& module, host::GaugeServices& services, std::vector<GuestAddress> elements);
    [[nodiscard]] std::size_t size() const override { return elements_.size(); }
    [[nodiscard]] UINT32 kind(std::size_t element) const override;
    [[nodiscard]] UINT32 flags(std::size_t element) const override;
    void read_into(std::size_t element, host::ElementFields& fields) const override;
    [[nodiscard]] UINT32 token(std::size_t element, std::size_t source) const override;
    void refresh(std::size_t element, std::size_t source, FLOAT64 value) override;
    FLOAT64 run(std::size_t element, std::size_t channel) override;
    void keep(std::size_t element, std::size_t channel, FLOAT64 result) override;
    void end_text(std::size_t element) override;

    // An event was triggered from within a call: a chain being evaluated
    // stops after the current callback.
    void event_triggered();

private:
    // One callback of the chain, as the guest routine reads it (16 bytes).
    struct Step {
        std::size_t element;
        std::size_t channel;
    };
    struct Saved {  // a source's value and previous value before a refresh ahead
        GuestAddress var;
        double value, previous;
    };
    void run_chain(std::size_t first_step);
    void give_back(std::size_t from_step);
    void forget_chain();

    EmulatedModule& module_;
    host::GaugeServices& services_;
    std::vector<GuestAddress> elements_;
    std::vector<Step> steps_;                    // every channel of every element, in order
    std::vector<UINT32> kinds_;                  // per element, as loaded
    std::vector<std::size_t> first_step_;        // per element: its first step
    GuestAddress table_ = 0;                     // the steps as the routine reads them
    GuestAddress stop_ = 0;                      // non-zero: the routine stops after the current step
    GuestAddress routine_ = 0;
    // The chain run now: its steps [next_, end_) are done and wait for the
    // host's calls; valid while the module has made no other call.
    std::size_t next_ = 0, end_ = 0;
    std::uint64_t calls_at_run_ = 0;
    std::vector<bool> refreshed_ahead_;  // per element: its sources refreshed by the chain
    std::vector<Saved> saved_;           // what the refreshes ahead replaced, by element order
    std::vector<std::size_t> saved_from_;  // per element: its first entry in saved_
};

}  // namespace host::win32
