// The inside of an emulated module: the Unicorn engine, the guest memory map
// and the thunks that trap to the host. Private to the loader.
#pragma once

#include <unicorn/unicorn.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/win32/emulated_module.h"
#include "host/win32/pe_image.h"

namespace host::win32 {

// Guest memory map. Nothing below 64 KB is mapped, so null pointers fault.
namespace layout {
inline constexpr GuestAddress THUNKS = 0x00010000;  // executable trap stubs
inline constexpr std::uint32_t THUNKS_SIZE = 0x10000;
inline constexpr GuestAddress ROUTINES = THUNKS + 0x8000;  // imports run as guest code
inline constexpr std::uint32_t THUNK_SLOT = 16;
inline constexpr GuestAddress DATA = 0x00020000;  // loader scratch: float results
inline constexpr GuestAddress TEB = 0x00021000;   // the thread block FS points to
inline constexpr GuestAddress GDT = 0x00022000;
inline constexpr std::uint32_t DATA_SIZE = 0x3000;
inline constexpr GuestAddress STACK = 0x00100000;
inline constexpr std::uint32_t STACK_SIZE = 0x00100000;
inline constexpr GuestAddress HEAP = 0x00200000;
inline constexpr std::uint32_t HEAP_SIZE = 0x01000000;
inline constexpr GuestAddress LOW_END = HEAP + HEAP_SIZE;  // images go above
inline constexpr GuestAddress FALLBACK_BASE = 0x10000000;
// Scratch slots in DATA.
inline constexpr GuestAddress F64_FROM_HOST = DATA;  // a host import's double result
}  // namespace layout

// Guest memory the host reaches directly: the emulator maps it from host
// memory, so host reads and writes of records and arguments are plain copies.
struct HostRegion {
    GuestAddress begin = 0;
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
};

// Anonymous host memory, zeroed, pages taken when first touched.
class HostMemory {
public:
    explicit HostMemory(std::size_t size);
    ~HostMemory();
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;
    std::uint8_t* data() const { return data_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct Thunk {
    std::string label;  // "KERNEL32.dll!GetTickCount" or "host operation 3"
    HostFunction function;
    bool returns_f64 = false;
};

struct EmulatedModule::Machine {
    uc_engine* uc = nullptr;
    EmulatedModule* owner = nullptr;
    PeImage image;
    LoadOptions options;
    std::vector<Thunk> thunks;
    GuestAddress heap_next = layout::HEAP;
    GuestAddress routine_next = layout::ROUTINES;
    std::uint64_t calls = 0;  // calls into the module so far
    double f64_result = 0;  // set by a host import returning a double
    bool in_call = false;
    bool started = false;  // the entry point has run
    // Memory the module can both write and run (a writable and executable
    // section, or what it made writable with VirtualProtect after its
    // start-up), page aligned: each call begins with no translation of it
    // (guest_stores.h).
    std::vector<std::pair<GuestAddress, std::uint32_t>> writable_code;
    bool faulted = false;
    std::string fault_message;
    // Set by hooks, which must not throw through the emulator.
    std::exception_ptr host_error;
    std::string failed_thunk;  // the label of the thunk whose function threw
    std::string access_problem;
    GuestAddress stop_int = 0;
    std::uint64_t host_work = 0;  // bytes host functions handled in this call
    // Set under the watchdog's lock: a call runs, since when; the watchdog
    // stopped it.
    bool running = false;
    std::chrono::steady_clock::time_point running_since{};
    bool overran = false;
    // Processor time used in this frame, and when the frame began.
    std::chrono::nanoseconds frame_time{0};
    std::uint32_t frames = 0;  // frames begun: the budget holds after the first WARM_UP_FRAMES
    std::chrono::steady_clock::time_point frame_start = std::chrono::steady_clock::now();
    uc_hook hooks[3] = {};
    std::vector<std::unique_ptr<HostMemory>> memory;  // what the regions below point into
    std::vector<HostRegion> regions;
    mutable std::size_t last_region = 0;  // where the last lookup found its address
    // The thread's processor time when the frame began (0: not read yet), and
    // the wall time the module's calls took in it.
    std::chrono::nanoseconds frame_cpu_start{0};
    std::chrono::steady_clock::time_point frame_cpu_read_at{};
    std::chrono::nanoseconds frame_wall{0};

    Machine();
    ~Machine();
    // Maps [at, at + size) from new host memory (size a multiple of 4 KB).
    void map(GuestAddress at, std::uint32_t size, std::uint32_t prot);
    // The host memory of [at, at + size) when it lies in one region, else null.
    std::uint8_t* host(GuestAddress at, std::size_t size) const {
        if (last_region < regions.size()) {
            const HostRegion& r = regions[last_region];
            const std::uint32_t offset = at - r.begin;
            if (offset < r.size && size <= r.size - offset) return r.data + offset;
        }
        const HostRegion* r = find(at, size);
        return r != nullptr ? r->data + (at - r->begin) : nullptr;
    }
    const HostRegion* find(GuestAddress at, std::size_t size) const;
    GuestAddress add_thunk(Thunk thunk, CallingConvention convention, unsigned arg_words);
    // Guest code in the routines area; throws LoadError when it is full.
    GuestAddress add_routine(std::span<const std::uint8_t> code);
    GuestAddress heap_allocate(std::size_t size, std::size_t alignment);
    std::uint32_t run(GuestAddress function, std::span<const std::uint32_t> args, CallingConvention convention,
                      bool f64);
    std::string where(std::uint32_t eip) const;
    void start_frame();
    // Drops the translations of guest code in [at, at + size): what runs
    // there next is translated from memory as it is now.
    void drop_translations(GuestAddress at, std::uint64_t size);
    void add_writable_code(GuestAddress at, std::uint64_t size);
};

// The functions a module may import: fills `thunks` and the import slots of
// the image. Throws LoadError for an import that is not provided.
void bind_imports(EmulatedModule::Machine& machine);

}  // namespace host::win32
