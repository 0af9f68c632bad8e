/*
 * Runs each 32-bit Windows module in an x86 emulator of its own and lets the host call into it and
 * read and write its memory. load relocates the PE image, maps the thunk, data, stack, heap and
 * image regions onto host memory, binds imports, builds a thread block and segments, installs the
 * hooks and runs the entry point. Every call goes through Machine::run, which pushes arguments and
 * a return address at a stop stub and runs until that stub under an instruction budget, a watchdog
 * time limit and a per-frame processor budget. Host functions the guest calls are int3 thunks
 * dispatched by on_interrupt. Any failure becomes a Fault that marks the module faulted for good.
 */
#include "host/win32/emulated_module.h"

#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

#include "host/win32/guest_stores.h"
#include "host/win32/machine.h"
#include "host/win32/x87.h"

namespace host::win32 {

namespace {

// Formats eight uppercase hex digits after 0x, e.g. 0x00030000, for error messages.
std::string hex(std::uint32_t v) {
    char out[16];
    std::snprintf(out, sizeof out, "0x%08X", v);
    return out;
}

// Within this much wall time without start_frame() a module's frame begins anew.
constexpr std::chrono::microseconds FRAME{1'000'000 / 18};
// start_frame counts frames from 1, and only frames > 18 are held to the processor-time budget, so
// the nineteenth is the first timed one.
constexpr std::uint32_t WARM_UP_FRAMES = 18;

// CLOCK_THREAD_CPUTIME_ID counts only this thread's processor time, so time spent by other threads
// or waiting is left out.
std::chrono::nanoseconds thread_cpu_time() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The thread's processor time at the start of a frame, read once for all
// the modules starting it together (reading it is a system call), and when
// it was read: up to 0.5 ms before.
std::pair<std::chrono::nanoseconds, std::chrono::steady_clock::time_point> frame_start_cpu_time(
    std::chrono::steady_clock::time_point now) {
    // Kept per thread because the clock it caches is per thread; read_at starts at the clock's
    // epoch, so the first call always reads.
    thread_local std::chrono::steady_clock::time_point read_at{};
    thread_local std::chrono::nanoseconds value{0};
    // Modules starting frames 0.2 ms apart share one reading; a module starting one 0.6 ms later
    // makes a new one.
    if (now - read_at > std::chrono::microseconds(500)) {
        value = thread_cpu_time();
        read_at = now;
    }
    return {value, read_at};
}

// Turns an emulator error into a LoadError carrying the emulator's own description of it.
void check(uc_err err, const std::string& what) {
    if (err != UC_ERR_OK) throw LoadError(what + ": " + uc_strerror(err));
}

// A flat 32-bit segment descriptor: base, 4 GB limit in pages, access byte.
std::uint64_t segment(std::uint32_t base, std::uint8_t access) {
    // 0xFFFFF pages of 4 KB span 4 GB. The fields scatter across the descriptor: limit bits 0-15,
    // base bits 0-23, access, limit bits 16-19, flags, base bits 24-31; segment(0, 0x93) gives
    // 0x00CF93000000FFFF.
    constexpr std::uint32_t limit = 0xFFFFF;
    std::uint64_t d = limit & 0xFFFF;
    d |= std::uint64_t{base & 0xFFFFFF} << 16;
    d |= std::uint64_t{access} << 40;
    d |= std::uint64_t{(limit >> 16) & 0xF} << 48;
    d |= std::uint64_t{0xC} << 52;  // 4 KB granularity, 32-bit
    d |= std::uint64_t{base >> 24} << 56;
    return d;
}

// Stops calls that run past their time limit: one thread for every module,
// looking at the running calls a few times a second. A call only marks
// itself running and done, under the lock (no hook in the emulator, no
// thread per call).
class Watchdog {
public:
    static Watchdog& instance() {
        static auto* watchdog = new Watchdog;  // never destroyed: modules may outlive any static
        return *watchdog;
    }
    // The first registration starts the detached polling thread. Machines register from
    // construction, before they have an emulator; the loop touches uc only while running is set.
    void watch(EmulatedModule::Machine* m) {
        std::lock_guard lock(mutex_);
        machines_.push_back(m);
        if (!started_) {
            std::thread([this] { loop(); }).detach();
            started_ = true;
        }
    }
    // Once this returns the loop can no longer reach m, so its emulator can be closed afterwards.
    void forget(EmulatedModule::Machine* m) {
        std::lock_guard lock(mutex_);
        std::erase(machines_, m);
    }
    // overran is cleared for each call, so run can tell whether this call, not an earlier one, was
    // stopped by the watchdog.
    void begin(EmulatedModule::Machine& m) {
        std::lock_guard lock(mutex_);
        m.running = true;
        m.overran = false;
        m.running_since = std::chrono::steady_clock::now();
    }
    void end(EmulatedModule::Machine& m) {
        std::lock_guard lock(mutex_);
        m.running = false;
    }
private:
    Watchdog() = default;
    // Holds the mutex except while waiting, polling about every 50 ms.
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, std::chrono::milliseconds(50));
            const auto now = std::chrono::steady_clock::now();
            for (EmulatedModule::Machine* m : machines_) {
                const auto limit = m->options.call_time_limit;
                // overran is set once per call so the stop is asked for only once; a zero limit
                // disables the check. With a 200 ms limit, a call running 230 ms is stopped.
                if (m->running && !m->overran && limit.count() > 0 && now - m->running_since > limit) {
                    m->overran = true;
                    uc_emu_stop(m->uc);  // safe from another thread: it asks the processor to leave its block
                }
            }
        }
    }
    // Guards machines_ and each machine's running, overran and running_since.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<EmulatedModule::Machine*> machines_;
    bool started_ = false;
};

void on_interrupt(uc_engine* uc, std::uint32_t number, void* user);
bool on_invalid_access(uc_engine* uc, uc_mem_type type, std::uint64_t address, int size, std::int64_t value,
                       void* user);
bool on_invalid_instruction(uc_engine* uc, void* user);

}  // namespace

// ---- Guest arguments ---------------------------------------------------------

std::uint32_t GuestArgs::u32(std::size_t index) const {
    // Argument i is the 32-bit stack word at first_ + 4i: index 2 is read at first_ + 8.
    return module_.read_u32(first_ + static_cast<std::uint32_t>(4 * index));
}
// Indexed by stack word, as a double takes two: a double after one integer argument is word 1.
double GuestArgs::f64(std::size_t word_index) const {
    return module_.read_f64(first_ + static_cast<std::uint32_t>(4 * word_index));
}

// ---- The machine -------------------------------------------------------------

EmulatedModule::Machine::Machine() { Watchdog::instance().watch(this); }

// Leaves the watchdog first, so it cannot ask a closed emulator to stop.
EmulatedModule::Machine::~Machine() {
    Watchdog::instance().forget(this);
    if (uc != nullptr) uc_close(uc);  // before the host memory it maps goes
}

// An anonymous private mapping starts zero-filled; the emulator is given this memory directly, so
// the host can reach guest memory through a plain pointer.
HostMemory::HostMemory(std::size_t size) : size_(size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw LoadError("no host memory for " + std::to_string(size) + " bytes of guest memory");
    data_ = static_cast<std::uint8_t*>(p);
}

HostMemory::~HostMemory() { munmap(data_, size_); }

// The region goes into regions for host-side lookups and its block into memory, which keeps it
// alive as long as the machine.
void EmulatedModule::Machine::map(GuestAddress at, std::uint32_t size, std::uint32_t prot) {
    auto block = std::make_unique<HostMemory>(size);
    check(uc_mem_map_ptr(uc, at, size, prot, block->data()), image.file_name() + ": mapping " + hex(at));
    regions.push_back({at, size, block->data()});
    memory.push_back(std::move(block));
}

// offset is unsigned, so an address below r.begin wraps to a huge value and fails the first test;
// the second test subtracts to avoid overflow. For a region at 0x10000 of 0x1000 bytes, 0x20 bytes
// at 0x10FF0 give offset 0xFF0 but only 0x10 bytes left, so no match.
const HostRegion* EmulatedModule::Machine::find(GuestAddress at, std::size_t size) const {
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const HostRegion& r = regions[i];
        const std::uint32_t offset = at - r.begin;
        if (offset < r.size && size <= r.size - offset) {
            last_region = i;
            return &r;
        }
    }
    return nullptr;
}

void EmulatedModule::Machine::drop_translations(GuestAddress at, std::uint64_t size) {
    // Page by page: the emulator takes a range as one piece of its own
    // memory, which a guest range need not be. (Dropping every translation
    // instead clears the whole translation buffer, hundreds of megabytes.)
    const std::uint64_t end = std::uint64_t{at} + size;
    // Starts at the page holding at: 0x1000 bytes at 0x401800 drop pages 0x401000 and 0x402000.
    for (std::uint64_t page = at & ~0xFFFull; page < end; page += 0x1000)
        uc_ctl(uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), page, page + 0x1000);
}

// Rounds outward to whole pages: 0x10 bytes at 0x401234 become 0x401000 to 0x402000. A range
// inside a recorded one is skipped; run drops the translations of every recorded range before each
// call, so code the guest rewrote runs as rewritten.
void EmulatedModule::Machine::add_writable_code(GuestAddress at, std::uint64_t size) {
    const GuestAddress first = at & ~0xFFFu;
    const std::uint64_t end = (std::uint64_t{at} + size + 0xFFF) & ~0xFFFull;
    for (const auto& [b, n] : writable_code)
        if (b <= first && end <= std::uint64_t{b} + n) return;  // known already
    writable_code.emplace_back(first, static_cast<std::uint32_t>(end - first));
}

std::string EmulatedModule::Machine::where(std::uint32_t eip) const {
    std::string out = "EIP " + hex(eip);
    const GuestAddress b = image.base();
    if (eip >= b && eip < b + image.size()) out += " (image offset " + hex(eip - b) + ")";
    return out;
}

// Each thunk fills a fixed THUNK_SLOT-sized slot after slot 0; on_interrupt recovers its index
// from the trap address. The code traps to the host, which sets EAX; a double result is then
// loaded onto the x87 stack from F64_FROM_HOST; then stdcall pops its arguments with ret n,
// anything else returns with ret.
GuestAddress EmulatedModule::Machine::add_thunk(Thunk thunk, CallingConvention convention, unsigned arg_words) {
    const std::size_t slot = thunks.size() + 1;  // slot 0 is the return stop
    // Slots must end before ROUTINES, where guest routines begin.
    if ((slot + 1) * layout::THUNK_SLOT > layout::ROUTINES - layout::THUNKS)
        throw LoadError(image.file_name() + ": too many thunks");
    const GuestAddress at = layout::THUNKS + static_cast<GuestAddress>(slot * layout::THUNK_SLOT);
    std::vector<std::uint8_t> code{0xCC};  // int3: trap to the host
    if (thunk.returns_f64) {
        code.insert(code.end(), {0xDD, 0x05});  // fld qword [F64_FROM_HOST]
        for (int i = 0; i < 4; ++i) code.push_back(static_cast<std::uint8_t>(layout::F64_FROM_HOST >> (8 * i)));
    }
    if (convention == CallingConvention::stdcall && arg_words > 0) {
        const unsigned pop = 4 * arg_words;
        // ret imm16 takes the byte count little-endian: three stdcall words give C2 0C 00.
        code.insert(code.end(), {0xC2, static_cast<std::uint8_t>(pop), static_cast<std::uint8_t>(pop >> 8)});
    } else {
        code.push_back(0xC3);
    }
    thunks.push_back(std::move(thunk));
    if (uc != nullptr) check(uc_mem_write(uc, at, code.data(), code.size()), "writing a thunk");
    return at;
}

// Bump allocation from routine_next, never freed, written through the host pointer; each routine
// is rounded up to 16 bytes, so a 5-byte routine advances routine_next by 16.
GuestAddress EmulatedModule::Machine::add_routine(std::span<const std::uint8_t> code) {
    const GuestAddress at = routine_next;
    if (code.size() > layout::THUNKS + layout::THUNKS_SIZE - at)
        throw LoadError(image.file_name() + ": no room for more guest routines");
    std::uint8_t* to = host(at, code.size());
    if (to == nullptr) throw LoadError(image.file_name() + ": guest routines outside their memory");
    std::memcpy(to, code.data(), code.size());
    routine_next = at + static_cast<GuestAddress>((code.size() + 15) & ~std::size_t{15});
    return at;
}

// Bump allocation, never freed; a zero or non-power-of-two alignment becomes 8. heap_next ending
// in 0x05 with alignment 16 gives a start ending in 0x10. Returns 0 when the block would pass the
// heap's end; 64-bit sums keep that test from wrapping.
GuestAddress EmulatedModule::Machine::heap_allocate(std::size_t size, std::size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) alignment = 8;
    const std::uint64_t start = (std::uint64_t{heap_next} + alignment - 1) & ~std::uint64_t{alignment - 1};
    if (start + size > std::uint64_t{layout::HEAP} + layout::HEAP_SIZE) return 0;
    heap_next = static_cast<GuestAddress>(start + size);
    return static_cast<GuestAddress>(start);
}

// Refuses calls once faulted and while another call is running, so a host function cannot re-enter
// the module. Returns EAX, and for f64 leaves ST(0) in f64_result; ESP and EBP are restored
// whatever the callee did.
std::uint32_t EmulatedModule::Machine::run(GuestAddress function, std::span<const std::uint32_t> args,
                                           CallingConvention /*convention*/, bool f64) {
    const std::string& name = image.file_name();
    if (faulted) throw Fault(name + ": faulted earlier, calls refused (" + fault_message + ")", 0);
    if (in_call) throw Fault(name + ": a host operation called back into the module", 0);
    ++calls;
    std::uint32_t esp = 0;
    uc_reg_read(uc, UC_X86_REG_ESP, &esp);
    const std::uint32_t saved_esp = esp;
    const std::uint32_t saved_ebp = [&] {
        std::uint32_t v = 0;
        uc_reg_read(uc, UC_X86_REG_EBP, &v);
        return v;
    }();
    // Keeps 64 words of headroom above the stack bottom besides the arguments: with 3 arguments
    // ESP must be at least STACK + 268.
    if (esp < layout::STACK + 4 * (args.size() + 64)) throw Fault(name + ": guest stack exhausted", 0);
    // Arguments right to left, then the return address: a stop stub.
    esp -= static_cast<std::uint32_t>(4 * (args.size() + 1));
    std::uint8_t* stack = host(esp, 4 * (args.size() + 1));
    if (stack == nullptr) throw Fault(name + ": guest stack outside its memory", 0);
    // The callee's ret lands on the hlt stub at THUNKS, and the emulator stops on reaching until
    // before running it.
    const GuestAddress back = stop_int;
    const GuestAddress until = stop_int;
    std::memcpy(stack, &back, 4);
    if (!args.empty()) std::memcpy(stack + 4, args.data(), 4 * args.size());
    uc_reg_write(uc, UC_X86_REG_ESP, &esp);
    // Bit 9 enables interrupts and bit 1 is always set; the direction flag is clear, as compiled
    // code expects on entry.
    const std::uint32_t flags = 0x202;  // interrupts on, direction forward
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);

    // Cleared per call; the hooks and charge fill them in during this one.
    host_error = nullptr;
    access_problem.clear();
    host_work = 0;
    const bool budgeted = options.frame_time_budget.count() > 0;
    const auto wall_before = budgeted ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    // A call more than FRAME (about 55.6 ms) after the frame began starts a new frame itself, for
    // hosts that call start_frame late or not at all.
    if (budgeted && wall_before - frame_start > FRAME) start_frame();
    // The first frames translate the module's code for the emulator, which
    // costs more than running it; the instruction budget bounds them.
    const bool timed = budgeted && frames > WARM_UP_FRAMES;
    for (const auto& [at, size] : writable_code) drop_translations(at, size);
    in_call = true;
    Watchdog::instance().begin(*this);
    // An instruction budget of 0 means no limit for the emulator.
    const uc_err err = uc_emu_start(uc, function, until, 0, options.instruction_budget);
    Watchdog::instance().end(*this);
    in_call = false;
    if (timed) {
        // The wall time of the module's calls in this frame, cheap to read,
        // bounds its processor time from above when nothing else ran; past
        // the budget, the thread's processor time since the frame began (a
        // system call, read only then) bounds it too, so a module that
        // merely waited for the processor is not stopped.
        frame_wall += std::chrono::steady_clock::now() - wall_before;
        frame_time = frame_wall;
        if (frame_wall > options.frame_time_budget) {
            // The processor time read before the frame began may count up to
            // as much as the wall time between, which this leaves out.
            const auto early = std::chrono::duration_cast<std::chrono::nanoseconds>(frame_start - frame_cpu_read_at);
            // If the processor time was read 0.3 ms before the frame began, those 0.3 ms are taken
            // off; the result never exceeds frame_wall.
            frame_time = std::min(frame_wall, thread_cpu_time() - frame_cpu_start - early);
        }
    }
    std::uint32_t eip = 0;
    std::uint32_t eax = 0;
    uc_reg_read(uc, UC_X86_REG_EIP, &eip);
    uc_reg_read(uc, UC_X86_REG_EAX, &eax);
    // Restoring ESP discards the pushed arguments whether or not the callee popped them.
    uc_reg_write(uc, UC_X86_REG_ESP, &saved_esp);  // cdecl and stdcall alike
    uc_reg_write(uc, UC_X86_REG_EBP, &saved_ebp);

    // The first matching cause names the fault: a host function's exception, an emulator error
    // (with the hook's description when there is one), a hook-reported problem, an early stop by
    // the watchdog or the instruction budget, and last the frame budget.
    std::string problem;
    if (host_error) {
        try {
            std::rethrow_exception(host_error);
        } catch (const std::exception& e) {
            problem = "host function " + failed_thunk + " failed: " + e.what();
        } catch (...) {
            problem = "host function " + failed_thunk + " failed";
        }
    } else if (err != UC_ERR_OK) {
        problem = access_problem.empty() ? std::string(uc_strerror(err)) : access_problem;
    } else if (!access_problem.empty()) {
        problem = access_problem;
    } else if (eip != until && overran) {
        problem = "stopped after running for " + std::to_string(options.call_time_limit.count()) +
                  " ms (runaway loop?)";
    } else if (eip != until && options.instruction_budget == 0) {
        problem = "stopped before returning";
    } else if (eip != until) {
        problem = "stopped after " + std::to_string(options.instruction_budget) + " instructions (runaway loop?)";
    } else if (timed && frame_time > options.frame_time_budget) {
        problem =
            "stopped: used " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(frame_time).count()) +
            " ms of processor time in one frame, beyond its budget of " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(options.frame_time_budget).count()) +
            " ms";
    }
    // Setting faulted makes every later run refuse at its first check.
    if (!problem.empty()) {
        faulted = true;
        fault_message = name + ": " + problem + " at " + where(eip);
        throw Fault(fault_message, eip);
    }
    if (f64) {
        // The result is ST(0), an 80-bit extended value; the float stack is
        // then emptied, as it is at every call boundary. (Reading registers
        // is far cheaper than running a store instruction in the guest.)
        std::uint8_t st0[16] = {};
        uc_reg_read(uc, UC_X86_REG_ST0, st0);
        f64_result = x87_to_double(st0);
        std::uint32_t fpsw = 0;
        uc_reg_read(uc, UC_X86_REG_FPSW, &fpsw);
        // Clearing TOP (bits 11-13) and tagging all eight registers empty (two bits each, 0xFFFF)
        // leaves an empty x87 stack for the next call.
        fpsw &= ~0x3800u;  // TOP = 0
        const std::uint32_t all_empty = 0xFFFF;
        uc_reg_write(uc, UC_X86_REG_FPSW, &fpsw);
        uc_reg_write(uc, UC_X86_REG_FPTAG, &all_empty);
    }
    return eax;
}

namespace {

// int3 leaves EIP one byte past itself, so at is the start of a thunk slot: THUNKS + THUNK_SLOT is
// index 0. Any other interrupt or address stops the run with a problem recorded.
void on_interrupt(uc_engine* uc, std::uint32_t number, void* user) {
    auto& m = *static_cast<EmulatedModule::Machine*>(user);
    std::uint32_t eip = 0;
    uc_reg_read(uc, UC_X86_REG_EIP, &eip);
    const std::uint32_t at = eip - 1;
    const std::uint32_t first = layout::THUNKS + layout::THUNK_SLOT;
    const std::size_t index = (at - first) / layout::THUNK_SLOT;
    if (number != 3 || at < first || at >= layout::THUNKS + layout::THUNKS_SIZE ||
        (at - first) % layout::THUNK_SLOT != 0 || index >= m.thunks.size()) {
        m.access_problem = "unexpected interrupt " + std::to_string(number);
        uc_emu_stop(uc);
        return;
    }
    Thunk& thunk = m.thunks[index];
    std::uint32_t esp = 0;
    uc_reg_read(uc, UC_X86_REG_ESP, &esp);
    try {
        // At the trap ESP holds the guest caller's return address, so its arguments start 4 bytes
        // above.
        const GuestArgs args(*m.owner, esp + 4);  // above the return address
        const std::uint32_t eax = thunk.function(args);
        uc_reg_write(uc, UC_X86_REG_EAX, &eax);
        if (thunk.returns_f64) std::memcpy(m.host(layout::F64_FROM_HOST, 8), &m.f64_result, 8);
    } catch (...) {
        m.host_error = std::current_exception();
        m.failed_thunk = thunk.label;
        uc_emu_stop(uc);
    }
}

// Records what went wrong; returning false leaves the access unhandled, so the emulator stops with
// an error and run reports this description instead of the emulator's generic one.
bool on_invalid_access(uc_engine* /*uc*/, uc_mem_type type, std::uint64_t address, int size, std::int64_t /*value*/,
                       void* user) {
    auto& m = *static_cast<EmulatedModule::Machine*>(user);
    const char* kind = "access";
    switch (type) {
        case UC_MEM_READ_UNMAPPED:
            kind = "read from unmapped memory";
            break;
        case UC_MEM_WRITE_UNMAPPED:
            kind = "write to unmapped memory";
            break;
        case UC_MEM_FETCH_UNMAPPED:
            kind = "jump to unmapped memory";
            break;
        case UC_MEM_READ_PROT:
            kind = "read from protected memory";
            break;
        case UC_MEM_WRITE_PROT:
            kind = "write to read-only memory";
            break;
        case UC_MEM_FETCH_PROT:
            kind = "jump to non-executable memory";
            break;
        default:
            break;
    }
    m.access_problem = std::string("invalid memory access: ") + kind + " (" + std::to_string(size) + " bytes at " +
                       hex(static_cast<std::uint32_t>(address)) + ")";
    return false;
}

// As for memory: records the cause and lets emulation stop with an error.
bool on_invalid_instruction(uc_engine* /*uc*/, void* user) {
    static_cast<EmulatedModule::Machine*>(user)->access_problem = "invalid instruction";
    return false;
}

}  // namespace

// ---- Loading -----------------------------------------------------------------

EmulatedModule::EmulatedModule(std::unique_ptr<Machine> machine) : m_(std::move(machine)) {}
EmulatedModule::~EmulatedModule() = default;

// Each step needs the previous: relocate, open the emulator and map memory, bind imports into the
// image, write it, protect its sections, build the stub, thread block and segments, add hooks, and
// only then run the entry point.
std::unique_ptr<EmulatedModule> EmulatedModule::load(const std::filesystem::path& file, LoadOptions options) {
    fast_guest_stores();  // before the first emulator starts
    auto machine = std::make_unique<Machine>();
    Machine& m = *machine;
    m.image = PeImage::read(file);
    m.options = std::move(options);
    const std::string& name = m.image.file_name();

    // Where the image goes: the preferred base unless taken by the loader's
    // own regions, or where the caller asks.
    GuestAddress base = m.image.preferred_base();
    if (m.options.base) {
        base = *m.options.base;
        if (base % 0x10000 != 0) throw LoadError(name + ": load base " + hex(base) + " not 64 KB aligned");
    }
    // The image must lie at or above the loader's low regions and end below 0xFFFF0000: 0x20000
    // bytes at 0xFFFE0000 do not fit.
    auto fits = [&](std::uint64_t b) { return b >= layout::LOW_END && b + m.image.size() <= 0xFFFF0000ull; };
    // A preferred base that does not fit falls back to FALLBACK_BASE; an explicit one is an error.
    if (!fits(base)) {
        if (m.options.base) throw LoadError(name + ": load base " + hex(base) + " overlaps the loader's memory");
        base = layout::FALLBACK_BASE;
    }
    m.image.relocate(base);

    check(uc_open(UC_ARCH_X86, UC_MODE_32, &m.uc), name + ": starting the emulator");
    m.map(layout::THUNKS, layout::THUNKS_SIZE, UC_PROT_READ | UC_PROT_EXEC);
    m.map(layout::DATA, layout::DATA_SIZE, UC_PROT_READ | UC_PROT_WRITE);
    m.map(layout::STACK, layout::STACK_SIZE, UC_PROT_READ | UC_PROT_WRITE);
    m.map(layout::HEAP, layout::HEAP_SIZE, UC_PROT_READ | UC_PROT_WRITE);
    // The image is mapped readable only and rounded up to pages (0x12345 bytes map 0x13000); its
    // sections get their own protection once written.
    m.map(base, (m.image.size() + 0xFFFu) & ~0xFFFu, UC_PROT_READ);

    auto module = std::unique_ptr<EmulatedModule>(new EmulatedModule(std::move(machine)));
    // Set before bind_imports and the entry point, since on_interrupt reads thunk arguments
    // through the owner.
    m.owner = module.get();
    bind_imports(m);  // fills the import slots before the image is copied in
    check(uc_mem_write(m.uc, base, m.image.bytes().data(), m.image.bytes().size()), name + ": writing the image");
    for (const PeSection& s : m.image.sections()) {
        std::uint32_t prot = UC_PROT_READ;
        if (s.executable) prot |= UC_PROT_EXEC;
        if (s.writable) prot |= UC_PROT_WRITE;
        // Sections both executable and writable are recorded so their translations are dropped
        // before each call.
        if (s.executable && s.writable && s.size > 0) m.add_writable_code(base + s.rva, s.size);
        if (s.size > 0) check(uc_mem_protect(m.uc, base + s.rva, s.size, prot), name + ": section " + s.name);
    }

    // The return stop: every call returns here, where the emulator stops.
    const std::uint8_t stop[] = {0xF4};  // hlt, never run
    // Slot 0 of the thunk area, the one add_thunk leaves free.
    m.stop_int = layout::THUNKS;
    check(uc_mem_write(m.uc, layout::THUNKS, stop, sizeof stop), name);

    // A thread block for FS: the C runtime's start-up reads its stack base.
    const std::uint32_t teb[13] = {
        0xFFFFFFFF,         layout::STACK + layout::STACK_SIZE, layout::STACK, 0, 0, 0, layout::TEB, 0, 0, 1, 1, 0,
        layout::TEB + 0x800};
    // As a Windows thread information block lays them out: word 0 ends the exception handler
    // chain, words 1 and 2 are the stack's top and bottom, word 6 the block's own address.
    check(uc_mem_write(m.uc, layout::TEB, teb, sizeof teb), name);
    // Entry 1: FS, the thread block; entry 2: a flat 32-bit stack segment.
    const std::uint64_t gdt[3] = {0, segment(layout::TEB, 0xF3), segment(0, 0x93)};
    check(uc_mem_write(m.uc, layout::GDT, gdt, sizeof gdt), name);
    // The GDTR limit is the table's size minus one: 23 for three descriptors.
    uc_x86_mmr gdtr{0, layout::GDT, sizeof gdt - 1, 0};
    check(uc_reg_write(m.uc, UC_X86_REG_GDTR, &gdtr), name + ": GDT");
    // A selector is entry index times 8 plus privilege: FS is 0x0B, entry 1 at privilege 3 as its
    // descriptor (0xF3) allows; SS is 0x10, entry 2 at privilege 0 as 0x93 sets.
    const std::uint32_t fs = (1 << 3) | 3;
    check(uc_reg_write(m.uc, UC_X86_REG_FS, &fs), name + ": FS");
    const std::uint32_t ss = 2 << 3;
    check(uc_reg_write(m.uc, UC_X86_REG_SS, &ss), name + ": SS");
    // The stack starts 64 bytes below its top; run keeps its own headroom at the bottom.
    const std::uint32_t esp = layout::STACK + layout::STACK_SIZE - 64;
    uc_reg_write(m.uc, UC_X86_REG_ESP, &esp);
    const std::uint32_t fpcw = 0x027F;  // double precision, as a Windows thread starts
    uc_reg_write(m.uc, UC_X86_REG_FPCW, &fpcw);

    // Begin 1 and end 0 apply a hook to every address; &m is what each hook receives as user.
    check(uc_hook_add(m.uc, &m.hooks[0], UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &m, 1, 0), name);
    check(uc_hook_add(m.uc, &m.hooks[1], UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(on_invalid_access), &m, 1, 0),
          name);
    check(
        uc_hook_add(m.uc, &m.hooks[2], UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(on_invalid_instruction), &m, 1, 0),
        name);

    // DLL_PROCESS_ATTACH.
    if (m.image.entry_rva() != 0) {
        // DllMain's arguments, stdcall: the module's base, 1 for process attach, and 0.
        const std::uint32_t args[] = {base, 1, 0};
        std::uint32_t ok = 0;
        try {
            // A Fault in the entry point becomes a LoadError, and a zero result refuses the load.
            ok = m.run(base + m.image.entry_rva(), args, CallingConvention::stdcall, false);
        } catch (const Fault& f) {
            throw LoadError(std::string(f.what()) + " (in the module's entry point)");
        }
        if (ok == 0) throw LoadError(name + ": the module's entry point refused to load (returned FALSE)");
    }
    m.started = true;
    return module;
}

// ---- Accessors -----------------------------------------------------------------

const std::string& EmulatedModule::name() const { return m_->image.file_name(); }
const std::string& EmulatedModule::internal_name() const { return m_->image.internal_name(); }
GuestAddress EmulatedModule::base() const { return m_->image.base(); }
GuestAddress EmulatedModule::preferred_base() const { return m_->image.preferred_base(); }

// Exports hold relative addresses, so the loaded base is added: relocation moves them with the
// image.
std::optional<GuestAddress> EmulatedModule::export_address(const std::string& export_name) const {
    const auto& e = m_->image.exports();
    const auto it = e.find(export_name);
    if (it == e.end()) return std::nullopt;
    return base() + it->second;
}

// Throws LoadError rather than returning empty: a gauge module without this export cannot be used.
GuestAddress EmulatedModule::linkage() const {
    if (auto a = export_address("Linkage")) return *a;
    throw LoadError(name() + ": exports no Linkage");
}

GuestAddress EmulatedModule::import_table() const {
    if (auto a = export_address("ImportTable")) return *a;
    throw LoadError(name() + ": exports no ImportTable");
}

std::uint32_t EmulatedModule::call(GuestAddress function, std::span<const std::uint32_t> args,
                                   CallingConvention convention) {
    return m_->run(function, args, convention, false);
}

double EmulatedModule::call_f64(GuestAddress function, std::span<const std::uint32_t> args,
                                CallingConvention convention) {
    // run leaves the double in f64_result and its EAX is not used.
    m_->run(function, args, convention, true);
    return m_->f64_result;
}

bool EmulatedModule::faulted() const { return m_->faulted; }

void EmulatedModule::start_frame() { m_->start_frame(); }

// Zeroes the frame's counters; the thread's processor time is read only when it will be used, with
// a budget set and the warm-up over.
void EmulatedModule::Machine::start_frame() {
    ++frames;
    frame_time = std::chrono::nanoseconds{0};
    frame_wall = std::chrono::nanoseconds{0};
    frame_start = std::chrono::steady_clock::now();
    if (options.frame_time_budget.count() > 0 && frames > WARM_UP_FRAMES)
        std::tie(frame_cpu_start, frame_cpu_read_at) = frame_start_cpu_time(frame_start);
}

// Counts the bytes host functions move for the guest during one call; the host's own accesses
// outside calls are free. Past a nonzero budget it throws a Fault inside the host function, which
// on_interrupt turns into a faulted call.
void EmulatedModule::charge(std::uint64_t bytes) {
    Machine& m = *m_;
    if (!m.in_call) return;  // the host's own reads
    m.host_work += bytes;
    if (m.options.host_work_budget != 0 && m.host_work > m.options.host_work_budget)
        throw Fault(name() + ": host functions worked on more than " + std::to_string(m.options.host_work_budget) +
                        " bytes for one call, beyond its budget (runaway loop?)",
                    0);
}
const std::string& EmulatedModule::fault_message() const { return m_->fault_message; }

// ---- Guest memory --------------------------------------------------------------

std::vector<std::uint8_t> EmulatedModule::read_bytes(GuestAddress at, std::size_t size) const {
    // A huge size from the guest then throws before any memory is allocated for it.
    check_range(at, size);  // before allocating for it
    const_cast<EmulatedModule*>(this)->charge(size);
    std::vector<std::uint8_t> out(size);
    if (size == 0) return out;
    // Fast path through a host pointer; ranges outside any one recorded region go through the
    // emulator.
    if (const std::uint8_t* p = m_->host(at, size)) {
        std::memcpy(out.data(), p, size);
        return out;
    }
    if (uc_mem_read(m_->uc, at, out.data(), size) != UC_ERR_OK)
        throw Fault(
            name() + ": host read of " + std::to_string(size) + " bytes at " + hex(at) + " outside the module's memory",
            0);
    return out;
}

// Walks the sorted regions with inclusive ends: for 0x2000 bytes at 0x3F800, a region ending at
// 0x3FFFF moves next to 0x40000 and one from there to 0x4FFFF moves it to 0x50000, past the end,
// so the range is mapped. Sizes up to a page are not checked here.
void EmulatedModule::check_range(GuestAddress at, std::size_t size) const {
    if (size <= 0x1000) return;  // a failed access of a page's size costs nothing to find out
    uc_mem_region* regions = nullptr;
    std::uint32_t count = 0;
    if (uc_mem_regions(m_->uc, &regions, &count) != UC_ERR_OK) count = 0;
    // Regions are sorted and may adjoin: walk the range through them.
    std::uint64_t next = at;
    const std::uint64_t end = std::uint64_t{at} + size;
    for (std::uint32_t i = 0; i < count && next < end; ++i)
        if (regions[i].begin <= next && next <= regions[i].end) next = regions[i].end + 1;
    uc_free(regions);
    if (next < end)
        throw Fault(name() + ": host access of " + std::to_string(size) + " bytes at " + hex(at) +
                        " outside the module's memory",
                    0);
}

// No range check: a bad write fails in the emulator and becomes a Fault without needing an
// allocation.
void EmulatedModule::write_bytes(GuestAddress at, std::span<const std::uint8_t> bytes) {
    charge(bytes.size());
    if (bytes.empty()) return;
    if (std::uint8_t* p = m_->host(at, bytes.size())) {
        std::memcpy(p, bytes.data(), bytes.size());
        return;
    }
    if (uc_mem_write(m_->uc, at, bytes.data(), bytes.size()) != UC_ERR_OK)
        throw Fault(name() + ": host write of " + std::to_string(bytes.size()) + " bytes at " + hex(at) +
                        " outside the module's memory",
                    0);
}

namespace {

// Reads a fixed-size value without allocating: the host reads arguments and
// records this way at every trapped call.
template <typename T>
T read_value(const EmulatedModule& module, const EmulatedModule::Machine& m, GuestAddress at) {
    // A value within one recorded region is copied from host memory; any other goes through the
    // emulator.
    T v{};
    if (const std::uint8_t* p = m.host(at, sizeof v)) {
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    if (uc_mem_read(m.uc, at, &v, sizeof v) != UC_ERR_OK)
        throw Fault(module.name() + ": host read of " + std::to_string(sizeof v) + " bytes at " + hex(at) +
                        " outside the module's memory",
                    0);
    return v;
}

}  // namespace

std::uint8_t EmulatedModule::read_u8(GuestAddress at) const { return read_value<std::uint8_t>(*this, *m_, at); }
std::uint32_t EmulatedModule::read_u32(GuestAddress at) const { return read_value<std::uint32_t>(*this, *m_, at); }
double EmulatedModule::read_f64(GuestAddress at) const { return read_value<double>(*this, *m_, at); }

// Reads in chunks of up to 64 bytes that never cross a page, charging 64 per chunk: at an address
// ending in 0xFF0 the first chunk is 16 bytes. A string with no NUL within limit comes back cut to
// limit characters.
std::string EmulatedModule::read_cstring(GuestAddress at, std::size_t limit) const {
    std::string out;
    char chunk[64];
    while (out.size() < limit) {
        const_cast<EmulatedModule*>(this)->charge(sizeof chunk);
        // Read up to the end of the page so a string ending before unmapped memory is whole.
        const std::size_t page_left = 0x1000 - (at & 0xFFF);
        const std::size_t n = std::min({sizeof chunk, page_left, limit - out.size()});
        if (const std::uint8_t* p = m_->host(at, n))
            std::memcpy(chunk, p, n);
        else if (uc_mem_read(m_->uc, at, chunk, n) != UC_ERR_OK)
            throw Fault(name() + ": host read of a string at " + hex(at) + " outside the module's memory", 0);
        const void* nul = std::memchr(chunk, 0, n);
        if (nul != nullptr) {
            out.append(chunk, static_cast<const char*>(nul) - chunk);
            return out;
        }
        out.append(chunk, n);
        at += static_cast<GuestAddress>(n);
    }
    return out;
}

void EmulatedModule::write_u8(GuestAddress at, std::uint8_t value) { write_bytes(at, {&value, 1}); }

// Copies the value's bytes as the host stores them, then writes and charges them like any other
// write.
void EmulatedModule::write_u32(GuestAddress at, std::uint32_t value) {
    std::uint8_t b[4];
    std::memcpy(b, &value, 4);
    write_bytes(at, b);
}

void EmulatedModule::write_f64(GuestAddress at, double value) {
    std::uint8_t b[8];
    std::memcpy(b, &value, 8);
    write_bytes(at, b);
}

// An exhausted heap is a LoadError, not a Fault, so the module is not marked faulted.
GuestAddress EmulatedModule::allocate(std::size_t size, std::size_t alignment) {
    const GuestAddress at = m_->heap_allocate(size, alignment);
    if (at == 0) throw LoadError(name() + ": guest heap exhausted allocating " + std::to_string(size) + " bytes");
    return at;  // the heap is mapped zeroed and never reused
}

// The memory stays the caller's and is not freed with the machine; it is registered so host-side
// reads and writes find it directly.
void EmulatedModule::map_host_memory(GuestAddress at, void* memory, std::size_t size) {
    check(uc_mem_map_ptr(m_->uc, at, size, UC_PROT_READ | UC_PROT_WRITE, memory),
          name() + ": mapping host memory at " + hex(at));
    m_->regions.push_back({at, static_cast<std::uint32_t>(size), static_cast<std::uint8_t*>(memory)});
}

GuestAddress EmulatedModule::guest_routine(std::span<const std::uint8_t> code) { return m_->add_routine(code); }

std::uint64_t EmulatedModule::calls() const { return m_->calls; }

// A default label numbers the thunk by the count before it is added; the label names the host
// function in fault messages.
GuestAddress EmulatedModule::host_thunk(HostFunction function, unsigned arg_count, CallingConvention convention,
                                        std::string label) {
    if (label.empty()) label = "of the host #" + std::to_string(m_->thunks.size());
    return m_->add_thunk({std::move(label), std::move(function), false}, convention, arg_count);
}

// ---- Bitmaps --------------------------------------------------------------------

std::vector<std::uint32_t> EmulatedModule::bitmap_ids() const {
    // Ids come in the order of the image's bitmap map.
    std::vector<std::uint32_t> ids;
    for (const auto& [id, dib] : m_->image.bitmaps()) ids.push_back(id);
    return ids;
}

std::optional<std::vector<std::uint8_t>> EmulatedModule::bitmap_dib(std::uint32_t id) const {
    const auto& b = m_->image.bitmaps();
    const auto it = b.find(id);
    if (it == b.end()) return std::nullopt;
    return it->second;
}

// Prepends a 14-byte file header to the resource's DIB. Pixels start after that header, the DIB
// header and the palette; a palette count of 0 at 8 bits or fewer means 2^bits entries, so a
// 40-byte header at 8 bits puts pixels at 14 + 40 + 1024 = 1078. The reserved bytes stay zero.
std::optional<std::vector<std::uint8_t>> EmulatedModule::bitmap_file(std::uint32_t id) const {
    auto dib = bitmap_dib(id);
    if (!dib) return std::nullopt;
    if (dib->size() < 40) throw LoadError(name() + ": bitmap " + std::to_string(id) + " shorter than its header");
    std::uint32_t header = 0;
    std::uint32_t colours = 0;
    std::uint16_t bits = 0;
    std::memcpy(&header, dib->data(), 4);
    std::memcpy(&bits, dib->data() + 14, 2);
    std::memcpy(&colours, dib->data() + 32, 4);
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    const std::uint32_t pixels_at = 14 + header + 4 * colours;
    const std::uint32_t file_size = static_cast<std::uint32_t>(14 + dib->size());
    std::vector<std::uint8_t> out(14);
    out[0] = 'B';
    out[1] = 'M';
    std::memcpy(out.data() + 2, &file_size, 4);
    std::memcpy(out.data() + 10, &pixels_at, 4);
    out.insert(out.end(), dib->begin(), dib->end());
    return out;
}

}  // namespace host::win32
