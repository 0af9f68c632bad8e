// A 32-bit Windows gauge module (.gau) run under x86-32 CPU emulation.
//
// Each module gets an emulated address space of its own: its image (moved to
// another base and relocated if its preferred base is taken), a stack, a heap
// for the module's C runtime and for records the host owns, and a page of
// thunks. Every import is a thunk that traps to a host implementation; an
// import the loader does not provide refuses the module at load. An invalid
// memory access, an instruction the emulator cannot run, a call running past
// its time limit (or instruction budget), host functions' work on guest memory
// past its budget, or the module's processor time in one frame past its
// budget stops the call with a Fault naming the module and the address, and
// marks the module faulted.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/win32/loader_errors.h"

namespace host::win32 {

using GuestAddress = std::uint32_t;

enum class CallingConvention { cdecl_, stdcall };

struct LoadOptions {
    // Load here instead of the module's preferred base (64 KB aligned).
    std::optional<GuestAddress> base;
    // A call running longer than this is stopped as a runaway (a watchdog
    // thread stops the emulator); 0: no limit.
    std::chrono::milliseconds call_time_limit{1000};
    // Instructions one call may run before it is stopped as a runaway; 0 runs
    // without counting. Counting costs a host function at every instruction
    // (several times slower): for tests and fuzzing, where a stop must not
    // depend on the machine's speed.
    std::uint64_t instruction_budget = 0;
    // Bytes of guest memory host functions may read or write for one call.
    std::uint64_t host_work_budget = 20'000'000;
    // Processor time the module may use in one frame (from one start_frame()
    // to the next, or within 1/18 s without one), from its 19th frame on
    // (the first translate its code); past it the module is stopped, so that
    // one module cannot slow the whole panel. 0: no budget.
    std::chrono::microseconds frame_time_budget{30000};
    // PlaySoundA: the cue's path and flags.
    std::function<void(const std::string& path, std::uint32_t flags)> on_sound;
};

class EmulatedModule;

// The 32-bit arguments of a call that trapped to the host, read from the
// guest stack on demand (variadic functions read as many as they need).
class GuestArgs {
public:
    GuestArgs(EmulatedModule& module, GuestAddress first) : module_(module), first_(first) {}
    std::uint32_t u32(std::size_t index) const;
    double f64(std::size_t word_index) const;  // a double spanning words index, index + 1
    GuestAddress address(std::size_t index) const { return first_ + static_cast<GuestAddress>(4 * index); }
    EmulatedModule& module() const { return module_; }

private:
    EmulatedModule& module_;
    GuestAddress first_;
};

// A host operation callable from the guest; returns the value for EAX.
using HostFunction = std::function<std::uint32_t(const GuestArgs&)>;

class EmulatedModule {
public:
    // Loads `file`, resolves its imports, runs its entry point with
    // DLL_PROCESS_ATTACH. Throws LoadError naming the module and the problem.
    static std::unique_ptr<EmulatedModule> load(const std::filesystem::path& file, LoadOptions options = {});
    ~EmulatedModule();
    EmulatedModule(const EmulatedModule&) = delete;
    EmulatedModule& operator=(const EmulatedModule&) = delete;

    const std::string& name() const;  // the file name, for messages
    const std::string& internal_name() const;
    GuestAddress base() const;
    GuestAddress preferred_base() const;
    // An export's address, or nullopt.
    std::optional<GuestAddress> export_address(const std::string& name) const;
    GuestAddress linkage() const;       // the exported LINKAGE record
    GuestAddress import_table() const;  // the exported IMPORT_ENTRY table

    // Calls the function at `function` with 32-bit arguments. Throws Fault.
    std::uint32_t call(GuestAddress function, std::span<const std::uint32_t> args,
                       CallingConvention convention = CallingConvention::cdecl_);
    // The same for a function returning a double in ST(0).
    double call_f64(GuestAddress function, std::span<const std::uint32_t> args,
                    CallingConvention convention = CallingConvention::cdecl_);
    bool faulted() const;
    const std::string& fault_message() const;  // empty unless faulted
    // A new frame: the module's processor time in this frame starts at 0.
    void start_frame();
    // Work the host does for the module within a call (bytes of guest memory
    // that host functions read or write): it counts against the call's host
    // work budget. Throws Fault past it.
    void charge(std::uint64_t bytes);

    // Guest memory. Access outside mapped memory throws Fault (the module is
    // not marked faulted: the host asked).
    std::uint8_t read_u8(GuestAddress at) const;
    std::uint32_t read_u32(GuestAddress at) const;
    double read_f64(GuestAddress at) const;
    std::vector<std::uint8_t> read_bytes(GuestAddress at, std::size_t size) const;
    // Throws Fault unless [at, at + size) is mapped guest memory: checked
    // before the host allocates for a range the guest names.
    void check_range(GuestAddress at, std::size_t size) const;
    // A NUL-terminated string of at most `limit` characters (longer: cut).
    std::string read_cstring(GuestAddress at, std::size_t limit = 4096) const;
    void write_u8(GuestAddress at, std::uint8_t value);
    void write_u32(GuestAddress at, std::uint32_t value);
    void write_f64(GuestAddress at, double value);
    void write_bytes(GuestAddress at, std::span<const std::uint8_t> bytes);

    // Zeroed guest memory for a record the host owns (lives with the module).
    // Throws LoadError when the guest heap is exhausted.
    GuestAddress allocate(std::size_t size, std::size_t alignment = 8);
    // Maps host memory into the module's address space at `at`, read and
    // write, shared: what the guest writes there the host reads, and the
    // same memory may be mapped into other modules. `at` and `size` are
    // 4 KB aligned, and the memory outlives the module. Throws LoadError when
    // the range is taken.
    void map_host_memory(GuestAddress at, void* memory, std::size_t size);
    // A guest function that calls `function` with its `arg_count` 32-bit
    // arguments and returns its value in EAX; `label` names it in errors. The
    // function must not call into the module; an exception it throws stops
    // the call as a Fault.
    GuestAddress host_thunk(HostFunction function, unsigned arg_count,
                            CallingConvention convention = CallingConvention::cdecl_, std::string label = {});
    // Guest code the host provides (position-independent x86-32), callable
    // with call(); returns its address. Throws LoadError when there is no
    // more room for such code.
    GuestAddress guest_routine(std::span<const std::uint8_t> code);
    // Calls made into the module so far: a change tells that it ran.
    std::uint64_t calls() const;

    // The module's BITMAP resources (language 1033) by numeric id: the DIB as
    // stored, and as a BMP file (with its 14-byte file header).
    std::vector<std::uint32_t> bitmap_ids() const;
    std::optional<std::vector<std::uint8_t>> bitmap_dib(std::uint32_t id) const;
    std::optional<std::vector<std::uint8_t>> bitmap_file(std::uint32_t id) const;

    struct Machine;  // the emulator and the module's address space

private:
    explicit EmulatedModule(std::unique_ptr<Machine> machine);
    std::unique_ptr<Machine> m_;
};

}  // namespace host::win32
