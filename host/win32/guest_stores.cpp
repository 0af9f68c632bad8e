#include "host/win32/guest_stores.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unicorn/unicorn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace host::win32 {

namespace {

#if defined(__x86_64__)
// In the library's tlb_set_page_with_attrs (x86 guests), the branch for a
// writable RAM page: `or r9, 0x400` (the not-dirty mark) followed by the test
// of the section's read-only flag, `cmp byte [rsi+0x30], 0`.
constexpr unsigned char MARK_NOT_DIRTY[] = {0x49, 0x81, 0xC9, 0x00, 0x04, 0x00, 0x00, 0x80, 0x7E, 0x30, 0x00};
constexpr std::size_t MARK_LENGTH = 7;  // the `or`; the test after it stays
constexpr unsigned char NOP7[MARK_LENGTH] = {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00};
constexpr std::size_t SEARCH = 0x800;  // the function is about 0x500 bytes long

bool apply() {
    if (const char* keep = std::getenv("VORTANE_EMULATOR_SLOW_STORES"); keep != nullptr && *keep != '\0' &&
                                                                          std::string_view(keep) != "0")
        return false;
    unsigned major = 0;
    unsigned minor = 0;
    const unsigned version = uc_version(&major, &minor);
    if (major != 2 || minor != 0 || ((version >> 8) & 0xFF) != 1) return false;  // only 2.0.1 is known
    auto* function = static_cast<unsigned char*>(dlsym(RTLD_DEFAULT, "tlb_set_page_with_attrs_x86_64"));
    if (function == nullptr) return false;
    unsigned char* found = nullptr;
    for (std::size_t i = 0; i + sizeof MARK_NOT_DIRTY <= SEARCH; ++i) {
        if (std::memcmp(function + i, MARK_NOT_DIRTY, sizeof MARK_NOT_DIRTY) != 0) continue;
        if (found != nullptr) return false;  // twice: not the code this was written for
        found = function + i;
    }
    if (found == nullptr) return false;
    const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(found) & ~(page_size - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(found) + MARK_LENGTH + page_size - 1) & ~(page_size - 1);
    void* pages = reinterpret_cast<void*>(first);
    // Executable throughout: nothing else runs the library while the first
    // module loads, but the pages hold other functions too.
    if (mprotect(pages, end - first, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
    std::memcpy(found, NOP7, MARK_LENGTH);
    mprotect(pages, end - first, PROT_READ | PROT_EXEC);
    __builtin___clear_cache(reinterpret_cast<char*>(found), reinterpret_cast<char*>(found) + MARK_LENGTH);
    return true;
}
#else
bool apply() { return false; }
#endif

}  // namespace

bool fast_guest_stores() {
    static const bool applied = apply();
    return applied;
}

}  // namespace host::win32
