// Errors of the emulated 32-bit module loader. Both are HostErrors: the host
// reports them and goes on.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/errors.h"

namespace host::win32 {

// A module file the loader refuses: not a PE32 i386 DLL, a malformed table,
// an import it does not provide, an entry point that fails.
class LoadError : public host::HostError {
public:
    using host::HostError::HostError;
};

// A call into a module that was stopped: an invalid memory access, an
// instruction the emulator cannot run, a run past the instruction budget.
// The module is marked faulted and refuses every later call.
class Fault : public host::HostError {
public:
    Fault(const std::string& message, std::uint32_t eip) : host::HostError(message), eip_(eip) {}
    std::uint32_t eip() const { return eip_; }

private:
    std::uint32_t eip_;
};

}  // namespace host::win32
