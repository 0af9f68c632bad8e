// The registry of named variables: integers that a publisher gauge registers
// under a name and that binder gauges bind by name, then read and write
// directly through the stored pointer.
//
// A binder's pointer is always valid. A name without a publisher binds to a
// stand-in integer the host owns (reading 0 until something writes it); when
// the publisher registers later, or withdraws, or is unloaded, every binder of
// the name is pointed at the publisher's integer or back at the stand-in.
//
// The stand-ins are the cells of one 4 KB page, a cell for each name in the
// order the names first appear. Modules that run in an address space of their
// own (the emulated 32-bit modules) share that page: each maps it at the same
// guest address, publishes by copying its integer into the name's cell and
// binds to the cell, so every module reads the value the publisher last set.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/records.h"

namespace host {

class NamedVariables {
public:
    void publish(const std::string& name, SINT32* address, const std::string& owner);
    void bind(MODULE_VAR* var, const std::string& name, const std::string& binder);
    void withdraw(const std::string& name);
    // A module is going away: withdraw what it published and drop its bindings.
    void forget(const std::string& gauge);
    // Every name registered now, with its integer.
    [[nodiscard]] std::map<std::string, SINT32> published() const;

    // The cell of a name (its stand-in), made on first use; throws HostError
    // when every cell of the page is taken.
    SINT32* cell(const std::string& name) { return stand_in(name); }
    // Where a cell lies in the page, in bytes.
    [[nodiscard]] std::size_t cell_offset(const SINT32* cell) const {
        return static_cast<std::size_t>(cell - page_->cells.data()) * sizeof(SINT32);
    }
    static constexpr std::size_t PAGE_SIZE = 4096;
    [[nodiscard]] void* cell_page() const { return page_->cells.data(); }

private:
    SINT32* stand_in(const std::string& name);
    void repoint(const std::string& name, SINT32* address);

    struct Publication {
        SINT32* address;
        std::string owner;
    };
    struct Binding {
        MODULE_VAR* var;
        std::string name;
        std::string binder;
    };
    std::map<std::string, Publication> published_;
    std::vector<Binding> bindings_;
    struct alignas(PAGE_SIZE) Page {
        std::array<SINT32, PAGE_SIZE / sizeof(SINT32)> cells{};
    };
    std::unique_ptr<Page> page_ = std::make_unique<Page>();
    std::map<std::string, SINT32*> stand_ins_;
};

}  // namespace host
