// The Windows functions a gauge module may import, each implemented with the
// behaviour the module relies on: the start-up calls of the C runtime as
// plausible no-ops, the C runtime's string, memory, number and formatting
// functions on guest memory, PlaySoundA reported to the host, wsprintfA with
// its 1024-character bound. Any other import refuses the module at load.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "host/win32/machine.h"
#include "host/win32/runtime_format.h"

namespace host::win32 {

namespace {

using Machine = EmulatedModule::Machine;
using Handler = std::uint32_t (*)(Machine&, const GuestArgs&);

// How a handler's result reaches the guest: in the return word, or through Machine::f64_result
// when the thunk is marked as returning a double.
enum class Returns { word, f64 };

// One host-implemented import, matched by lower-case library name and exact function name. It
// carries the calling convention and argument count the thunk needs.
struct Provided {
    std::string_view dll;  // lower case
    std::string_view name;
    CallingConvention convention;
    unsigned arg_words;  // popped by a stdcall function
    Returns returns;
    Handler handler;
};

// The module that owns the guest memory the arguments point into; every read and write below goes
// through it.
EmulatedModule& mod(const GuestArgs& a) { return a.module(); }

// The C runtime's own data in the loader's scratch page.
constexpr GuestAddress ERRNO = layout::DATA + 0x40;
// Fixed addresses inside the loader's scratch page, below the TEB at DATA + 0x1000, so they need
// no heap allocation. Imports hand them to the module as pointers.
constexpr GuestAddress STREAMS = layout::DATA + 0x100;
constexpr GuestAddress LCONV = layout::DATA + 0x200;       // the "C" locale's number format
constexpr GuestAddress TEXT_POINT = layout::DATA + 0x280;  // "."
constexpr GuestAddress TEXT_EMPTY = layout::DATA + 0x282;  // ""
constexpr GuestAddress TEXT_C = layout::DATA + 0x284;      // "C"
constexpr GuestAddress TEXT_ERROR = layout::DATA + 0x288;  // "error"

// localeconv, setlocale and strerror return pointers into what this writes, so it must run before
// the module can call them; bind_imports calls it first.
void write_runtime_data(EmulatedModule& m) {
    // Fourteen bytes from TEXT_POINT: '.' and a NUL at 0x280, a NUL at 0x282 for the empty text,
    // 'C' at 0x284, and 'error' at 0x288, ended by the literal's own terminator as the fourteenth
    // byte.
    m.write_bytes(TEXT_POINT, {reinterpret_cast<const std::uint8_t*>(".\0\0\0C\0\0\0error"), 14});
    // The ten char pointer fields of lconv in the standard's order. Only the first, decimal_point,
    // points at '.'; the rest point at the empty text.
    for (std::uint32_t i = 0; i < 10; ++i) m.write_u32(LCONV + 4 * i, i == 0 ? TEXT_POINT : TEXT_EMPTY);
    for (std::uint32_t i = 40; i < 48; ++i) m.write_u8(LCONV + i, 127);  // CHAR_MAX: not available
}

// The double travels through the machine rather than the return word, which is 0 for every import
// that returns a double.
std::uint32_t f64_result(Machine& m, double v) {
    m.f64_result = v;
    return 0;
}

// ---- Formatting: printf-style conversions read from guest arguments ----------

// Reads the words of a variadic call (or of a va_list, which on x86 is the
// same thing: a pointer to the words).
struct Cursor {
    EmulatedModule& module;
    GuestAddress at;
    // Each call consumes one 4-byte stack word and advances, so conversions must be read in the
    // order the format names them.
    std::uint32_t word() {
        const std::uint32_t v = module.read_u32(at);
        at += 4;
        return v;
    }
    // Low word first, as a 64-bit integer lies on the x86 stack.
    std::uint64_t dword() {
        const std::uint64_t lo = word();
        return lo | (std::uint64_t{word()} << 32);
    }
    // A double argument occupies two words, so the next argument starts 8 bytes later.
    double f64() {
        const double v = module.read_f64(at);
        at += 8;
        return v;
    }
};

// The guest's arguments to a formatting function.
struct GuestFormatArguments final : FormatArguments {
    Cursor cursor;
    explicit GuestFormatArguments(Cursor c) : cursor(c) {}
    std::uint32_t word() override { return cursor.word(); }
    double f64() override { return cursor.f64(); }
    // A string named by a conversion is read up to the conversion's limit, and never more than 64
    // KiB.
    std::string text(std::uint32_t address, std::size_t limit) override {
        return cursor.module.read_cstring(address, std::min<std::size_t>(limit, 1u << 16));
    }
};

// Formats `format` (a guest string) as msvcrt or user32 does, with the guest
// arguments at `cursor`, at most `limit` characters.
std::string format_guest(EmulatedModule& module, GuestAddress format, Cursor cursor, std::size_t limit,
                         Dialect dialect = Dialect::msvcrt) {
    GuestFormatArguments args(cursor);
    // The format string itself is read up to 4096 bytes.
    return format_as(dialect, module.read_cstring(format, 4096), args, limit);
}

// Writes the text and its terminator, s.size() + 1 bytes.
void write_string(EmulatedModule& m, GuestAddress at, const std::string& s) {
    m.write_bytes(at, {reinterpret_cast<const std::uint8_t*>(s.c_str()), s.size() + 1});
}

// _snprintf / _vsnprintf: at most n characters, the terminator only when
// there is room for it; -1 when the text does not fit, as msvcrt does.
std::uint32_t bounded_print(EmulatedModule& m, GuestAddress out, std::uint32_t n, GuestAddress format, Cursor args) {
    const std::string s = format_guest(m, format, args, 1u << 16);
    // With n = 5: 'hi' writes 'hi' and a NUL and returns 2; 'hello' writes five bytes with no NUL
    // and returns 5; 'hello!' writes 'hello' and returns -1.
    if (s.size() < n) {
        write_string(m, out, s);
        return static_cast<std::uint32_t>(s.size());
    }
    m.write_bytes(out, {reinterpret_cast<const std::uint8_t*>(s.data()), n});
    return s.size() == n ? n : static_cast<std::uint32_t>(-1);
}

// snprintf / vsnprintf (C99): at most n - 1 characters and the terminator;
// returns the length of the whole text.
std::uint32_t c99_print(EmulatedModule& m, GuestAddress out, std::uint32_t n, GuestAddress format, Cursor args) {
    // The text is formatted in full, up to 64 KiB, before it is cut, so the return is the whole
    // length: n = 3 with 'hello' writes 'he' and a NUL and returns 5, and n = 0 writes nothing.
    const std::string s = format_guest(m, format, args, 1u << 16);
    if (n > 0) write_string(m, out, s.substr(0, n - 1));
    return static_cast<std::uint32_t>(s.size());
}

std::uint32_t guest_alloc(Machine& m, std::uint32_t size) {
    // Each block carries its size before it, for realloc. Freed blocks are
    // not reused: a module allocates a few times, at start-up.
    const GuestAddress at = m.heap_allocate(std::size_t{size} + 8, 8);
    // A heap that cannot hold the block gives 0, which reaches the module as a null pointer.
    if (at == 0) return 0;
    m.owner->write_u32(at, size);
    return at + 8;
}

std::uint32_t plain_ok(Machine&, const GuestArgs&) { return 1; }
std::uint32_t plain_zero(Machine&, const GuestArgs&) { return 0; }

// Ends the call with a HostError naming what the module called, instead of returning to the
// module.
[[noreturn]] void refuse(const std::string& what) { throw host::HostError("the module called " + what); }

// The host-implemented imports, searched in order by bind_imports. Handlers read arguments by word
// index with a.u32(i); cdecl entries list 0 words because their caller removes the arguments.
const Provided
    provided
        [] =
            {
                // KERNEL32: what the C runtime's start-up asks of the system.
                {"kernel32.dll", "DeleteCriticalSection", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "EnterCriticalSection", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "InitializeCriticalSection", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "LeaveCriticalSection", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "GetLastError", CallingConvention::stdcall, 0, Returns::word, plain_zero},
                {"kernel32.dll", "SetLastError", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "GetCurrentProcess", CallingConvention::stdcall, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return 0xFFFFFFFF; }},
                {"kernel32.dll", "GetCurrentProcessId", CallingConvention::stdcall, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return 0x1000; }},
                {"kernel32.dll", "GetCurrentThreadId", CallingConvention::stdcall, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return 0x1004; }},
                {"kernel32.dll", "GetTickCount", CallingConvention::stdcall, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return 1000000; }},
                {"kernel32.dll", "GetSystemTimeAsFileTime", CallingConvention::stdcall, 1, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     mod(a).write_u32(a.u32(0), 0xD53E8000);  // 2020-01-01
                     mod(a).write_u32(a.u32(0) + 4, 0x01D5C03F);
                     return 0;
                 }},
                {"kernel32.dll", "QueryPerformanceCounter", CallingConvention::stdcall, 1, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // A constant counter and a constant frequency, so elapsed time measured with
                     // these is always zero.
                     mod(a).write_u32(a.u32(0), 123456789);
                     mod(a).write_u32(a.u32(0) + 4, 0);
                     return 1;
                 }},
                {"kernel32.dll", "QueryPerformanceFrequency", CallingConvention::stdcall, 1, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     mod(a).write_u32(a.u32(0), 10000000);
                     mod(a).write_u32(a.u32(0) + 4, 0);
                     return 1;
                 }},
                {"kernel32.dll", "IsDebuggerPresent", CallingConvention::stdcall, 0, Returns::word, plain_zero},
                {"kernel32.dll", "SetUnhandledExceptionFilter", CallingConvention::stdcall, 1, Returns::word,
                 plain_zero},
                {"kernel32.dll", "UnhandledExceptionFilter", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "Sleep", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "TlsGetValue", CallingConvention::stdcall, 1, Returns::word, plain_zero},
                {"kernel32.dll", "LoadLibraryA", CallingConvention::stdcall, 1, Returns::word,
                 plain_zero},  // no other DLLs
                {"kernel32.dll", "FreeLibrary", CallingConvention::stdcall, 1, Returns::word, plain_ok},
                {"kernel32.dll", "GetProcAddress", CallingConvention::stdcall, 2, Returns::word, plain_zero},
                {"kernel32.dll", "DisableThreadLibraryCalls", CallingConvention::stdcall, 1, Returns::word, plain_ok},
                {"kernel32.dll", "GetModuleHandleW", CallingConvention::stdcall, 1, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t { return a.u32(0) == 0 ? m.image.base() : 0; }},
                {"kernel32.dll", "IsDBCSLeadByteEx", CallingConvention::stdcall, 2, Returns::word, plain_zero},
                // Code page conversions of the C runtime's formatting: single bytes only.
                {"kernel32.dll", "MultiByteToWideChar", CallingConvention::stdcall, 6, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // Arguments: code page, flags, source, source length, destination, capacity.
                     // A length of -1 reads up to the NUL and counts the NUL as part of the text;
                     // a length of 0 gives empty text.
                     const auto length = static_cast<std::int32_t>(a.u32(3));
                     std::string text = length < 0 ? mod(a).read_cstring(a.u32(2), 1u << 16) : std::string();
                     if (length < 0)
                         text.push_back('\0');
                     else if (length > 0) {
                         const auto b = mod(a).read_bytes(a.u32(2), static_cast<std::size_t>(length));
                         text.assign(b.begin(), b.end());
                     }
                     // A capacity of 0 only asks for the count; a smaller nonzero capacity gives 0
                     // and writes nothing. Each byte becomes one 16-bit unit of the same value:
                     // 'ab' with length -1 yields 3 units and writes 6 bytes.
                     if (a.u32(5) == 0) return static_cast<std::uint32_t>(text.size());
                     if (a.u32(5) < text.size()) return 0;
                     std::vector<std::uint8_t> wide;
                     for (unsigned char c : text) wide.insert(wide.end(), {c, 0});
                     mod(a).write_bytes(a.u32(4), wide);
                     return static_cast<std::uint32_t>(text.size());
                 }},
                {"kernel32.dll", "WideCharToMultiByte", CallingConvention::stdcall, 8, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // A source length of -1 reads up to and including the 16-bit NUL. Units above
                     // 0xFF become '?'.
                     const auto length = static_cast<std::int32_t>(a.u32(3));
                     std::string text;
                     for (std::uint32_t i = 0; length < 0 || i < static_cast<std::uint32_t>(length); ++i) {
                         const std::uint32_t w =
                             mod(a).read_u8(a.u32(2) + 2 * i) | (mod(a).read_u8(a.u32(2) + 2 * i + 1) << 8);
                         text.push_back(w < 0x100 ? static_cast<char>(w) : '?');
                         if (length < 0 && w == 0) break;
                         // Text past 65536 characters gives 0 before anything is written.
                         if (text.size() > (1u << 16)) return 0;
                     }
                     // The same capacity rule as MultiByteToWideChar: 0 asks for the count, and a
                     // shorter buffer gives 0.
                     if (a.u32(5) == 0) return static_cast<std::uint32_t>(text.size());
                     if (a.u32(5) < text.size()) return 0;
                     mod(a).write_bytes(a.u32(4), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
                     return static_cast<std::uint32_t>(text.size());
                 }},
                {"kernel32.dll", "GetModuleHandleA", CallingConvention::stdcall, 1, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t { return a.u32(0) == 0 ? m.image.base() : 0; }},
                {"kernel32.dll", "TerminateProcess", CallingConvention::stdcall, 2, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { refuse("TerminateProcess"); }},
                {"kernel32.dll", "VirtualProtect", CallingConvention::stdcall, 4, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t {
                     // Only the C runtime's start-up fixing its own image: everything
                     // asked for becomes writable.
                     const GuestAddress at = a.u32(0) & ~0xFFFu;
                     // Rounds outward to whole pages: address 0x10001234 with size 0x10 covers the
                     // one page from 0x10001000 to 0x10002000. The requested protection, argument
                     // 2, is not read.
                     const std::uint32_t end = (a.u32(0) + a.u32(1) + 0xFFF) & ~0xFFFu;
                     // If the emulator refuses the range, the call reports failure with 0 and
                     // nothing else changes.
                     if (uc_mem_protect(m.uc, at, end - at, UC_PROT_ALL) != UC_ERR_OK) return 0;
                     // The code it then writes runs as written: in this call,
                     // and in every later call when this is past the start-up.
                     m.drop_translations(at, end - at);
                     // Before the entry point has run, the range only has its translations dropped
                     // here and is not added to writable_code.
                     if (m.started) m.add_writable_code(at, end - at);
                     // The old protection is reported as a fixed value, and only when the caller
                     // passes somewhere to write it.
                     if (a.u32(3) != 0) mod(a).write_u32(a.u32(3), 0x20);
                     return 1;
                 }},
                {"kernel32.dll", "VirtualQuery", CallingConvention::stdcall, 3, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t {
                     // Describes one page at the queried address inside an allocation at the
                     // module's base; the other fields are fixed. A buffer smaller than the
                     // 28-byte record gets 0.
                     const GuestAddress page = a.u32(0) & ~0xFFFu;
                     const std::uint32_t info[7] = {page, m.image.base(), 0x40, 0x1000, 0x1000, 0x20, 0x1000000};
                     if (a.u32(2) < sizeof info) return 0;
                     mod(a).write_bytes(a.u32(1), {reinterpret_cast<const std::uint8_t*>(info), sizeof info});
                     return sizeof info;
                 }},

                // USER32 and WINMM: the two calls of the gauges themselves.
                {"user32.dll", "wsprintfA", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // At most 1024 characters and the terminator; returns the count.
                     const std::string s =
                         format_guest(mod(a), a.u32(1), {mod(a), a.address(2)}, 1024, Dialect::user32);
                     // Argument 0 is the destination and 1 the format; the variadic words start at
                     // argument 2's address. Up to 1025 bytes are written: the text and its NUL.
                     write_string(mod(a), a.u32(0), s);
                     return static_cast<std::uint32_t>(s.size());
                 }},
                {"winmm.dll", "PlaySoundA", CallingConvention::stdcall, 3, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t {
                     // A null sound name is passed on as an empty path, and argument 2 goes to the
                     // callback unchanged. The call returns 1 whether or not a callback is set.
                     const std::string path = a.u32(0) == 0 ? std::string() : mod(a).read_cstring(a.u32(0), 1024);
                     if (m.options.on_sound) m.options.on_sound(path, a.u32(2));
                     return 1;
                 }},

                // msvcrt: memory.
                {"msvcrt.dll", "malloc", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine& m, const GuestArgs& a) { return guest_alloc(m, a.u32(0)); }},
                {"msvcrt.dll", "calloc", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t {
                     // Computed in 64 bits: 0x10000 elements of 0x10000 bytes make 2^32, which is
                     // refused with 0 instead of wrapping to a zero-size block.
                     const std::uint64_t size = std::uint64_t{a.u32(0)} * a.u32(1);
                     return size > 0xFFFFFFFFu
                                ? 0
                                : guest_alloc(m, static_cast<std::uint32_t>(size));  // the heap is zeroed
                 }},
                {"msvcrt.dll", "realloc", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine& m, const GuestArgs& a) -> std::uint32_t {
                     // Always moves the data to a fresh block, leaving the old one in place
                     // because freed memory is never reused. A null old pointer makes this plain
                     // malloc.
                     const GuestAddress old = a.u32(0);
                     const GuestAddress fresh = guest_alloc(m, a.u32(1));
                     if (old != 0 && fresh != 0) {
                         // The old size comes from the word guest_alloc stored 8 bytes before the
                         // block; the copy takes the smaller of the old and new sizes.
                         const std::uint32_t size = std::min(mod(a).read_u32(old - 8), a.u32(1));
                         mod(a).write_bytes(fresh, mod(a).read_bytes(old, size));
                     }
                     return fresh;
                 }},
                {"msvcrt.dll", "free", CallingConvention::cdecl_, 0, Returns::word, plain_zero},
                {"msvcrt.dll", "memcpy", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // The whole source is read into host memory before anything is written, so
                     // memcpy and memmove give the same result even on overlapping ranges.
                     mod(a).write_bytes(a.u32(0), mod(a).read_bytes(a.u32(1), a.u32(2)));
                     return a.u32(0);
                 }},
                {"msvcrt.dll", "memmove", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     mod(a).write_bytes(a.u32(0), mod(a).read_bytes(a.u32(1), a.u32(2)));
                     return a.u32(0);
                 }},
                {"msvcrt.dll", "memset", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // The destination range is checked before a host buffer of count bytes is
                     // built.
                     mod(a).check_range(a.u32(0), a.u32(2));
                     mod(a).write_bytes(a.u32(0),
                                        std::vector<std::uint8_t>(a.u32(2), static_cast<std::uint8_t>(a.u32(1))));
                     return a.u32(0);
                 }},
                {"msvcrt.dll", "memcmp", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     const auto x = mod(a).read_bytes(a.u32(0), a.u32(2));
                     const auto y = mod(a).read_bytes(a.u32(1), a.u32(2));
                     // The sign of the host comparison survives the cast to a word, so the guest
                     // sees a negative, zero or positive int.
                     return static_cast<std::uint32_t>(std::memcmp(x.data(), y.data(), x.size()));
                 }},
                // msvcrt: strings.
                {"msvcrt.dll", "strlen", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     return static_cast<std::uint32_t>(mod(a).read_cstring(a.u32(0), 1u << 20).size());
                 }},
                {"msvcrt.dll", "strcmp", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // Uses read_cstring's default limit, unlike the explicit limits of the other
                     // string functions.
                     return static_cast<std::uint32_t>(
                         std::strcmp(mod(a).read_cstring(a.u32(0)).c_str(), mod(a).read_cstring(a.u32(1)).c_str()));
                 }},
                {"msvcrt.dll", "strncmp", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // The difference of the first bytes that differ, as unsigned bytes.
                     const std::string x = mod(a).read_cstring(a.u32(0), a.u32(2));
                     const std::string y = mod(a).read_cstring(a.u32(1), a.u32(2));
                     // Compares at most count positions and stops at the first terminator. 'abc'
                     // against 'abd' gives 0 for count 2 and -1 for count 3; 'ab' against 'abc'
                     // with count 5 stops at position 2 with 0 - 'c', which is -99.
                     const std::size_t n = std::min<std::size_t>(a.u32(2), std::max(x.size(), y.size()) + 1);
                     for (std::size_t i = 0; i < n; ++i) {
                         const int cx = i < x.size() ? static_cast<unsigned char>(x[i]) : 0;
                         const int cy = i < y.size() ? static_cast<unsigned char>(y[i]) : 0;
                         if (cx != cy || cx == 0) return static_cast<std::uint32_t>(cx - cy);
                     }
                     return 0;
                 }},
                {"msvcrt.dll", "strcpy", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     write_string(mod(a), a.u32(0), mod(a).read_cstring(a.u32(1), 1u << 20));
                     return a.u32(0);
                 }},
                {"msvcrt.dll", "strncpy", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // Checked before writing, because exactly count bytes are written: the
                     // source, then NUL padding. A source of count or more bytes leaves no
                     // terminator.
                     mod(a).check_range(a.u32(0), a.u32(2));
                     std::string s = mod(a).read_cstring(a.u32(1), a.u32(2));
                     s.resize(a.u32(2), '\0');
                     mod(a).write_bytes(a.u32(0), {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
                     return a.u32(0);
                 }},
                {"msvcrt.dll", "strchr", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     const std::string text = mod(a).read_cstring(a.u32(0), 1u << 20);
                     const char c = static_cast<char>(a.u32(1));
                     // Searching for NUL finds the terminator itself, as C strchr does.
                     if (c == '\0') return a.u32(0) + static_cast<std::uint32_t>(text.size());
                     const auto at = text.find(c);
                     return at == std::string::npos ? 0 : a.u32(0) + static_cast<std::uint32_t>(at);
                 }},
                {"msvcrt.dll", "memchr", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     const auto bytes = mod(a).read_bytes(a.u32(0), a.u32(2));
                     // The whole range is read before searching, so count bytes must be readable
                     // even when the byte occurs early.
                     const auto it = std::find(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(a.u32(1)));
                     return it == bytes.end() ? 0 : a.u32(0) + static_cast<std::uint32_t>(it - bytes.begin());
                 }},
                {"msvcrt.dll", "wcslen", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     std::uint32_t n = 0;
                     while (mod(a).read_u8(a.u32(0) + 2 * n) != 0 || mod(a).read_u8(a.u32(0) + 2 * n + 1) != 0) ++n;
                     return n;
                 }},
                {"msvcrt.dll", "atoi", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // The text is read up to 512 bytes and parsed by the host's atoi.
                     return static_cast<std::uint32_t>(std::atoi(mod(a).read_cstring(a.u32(0), 512).c_str()));
                 }},
                // msvcrt: the "C" locale, as a module's formatting asks for it.
                {"msvcrt.dll", "localeconv", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return LCONV; }},
                {"msvcrt.dll", "setlocale", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return TEXT_C; }},
                {"msvcrt.dll", "strerror", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return TEXT_ERROR; }},
                {"msvcrt.dll", "_assert", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // The assertion's expression, file and line go into the message, each text
                     // read up to 256 bytes.
                     refuse("_assert (" + mod(a).read_cstring(a.u32(0), 256) + ", " +
                            mod(a).read_cstring(a.u32(1), 256) + ":" + std::to_string(a.u32(2)) + ")");
                 }},
                {"msvcrt.dll", "fputc", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) { return a.u32(0) & 0xFF; }},
                // msvcrt: formatting.
                {"msvcrt.dll", "sprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     // sprintf's variadic words begin at argument 2's stack address. vsprintf
                     // instead receives a va_list, a pointer held in argument 2, so its cursor
                     // starts at that value.
                     const std::string s = format_guest(mod(a), a.u32(1), {mod(a), a.address(2)}, 1u << 16);
                     write_string(mod(a), a.u32(0), s);
                     return static_cast<std::uint32_t>(s.size());
                 }},
                {"msvcrt.dll", "vsprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) -> std::uint32_t {
                     const std::string s = format_guest(mod(a), a.u32(1), {mod(a), a.u32(2)}, 1u << 16);
                     write_string(mod(a), a.u32(0), s);
                     return static_cast<std::uint32_t>(s.size());
                 }},
                {"msvcrt.dll", "_snprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) {
                     // The underscore and C99 variants differ only in how they truncate and what
                     // they return; both format up to 64 KiB first.
                     return bounded_print(mod(a), a.u32(0), a.u32(1), a.u32(2), {mod(a), a.address(3)});
                 }},
                {"msvcrt.dll", "_vsnprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) {
                     return bounded_print(mod(a), a.u32(0), a.u32(1), a.u32(2), {mod(a), a.u32(3)});
                 }},
                {"msvcrt.dll", "snprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) {
                     return c99_print(mod(a), a.u32(0), a.u32(1), a.u32(2), {mod(a), a.address(3)});
                 }},
                {"msvcrt.dll", "vsnprintf", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) {
                     return c99_print(mod(a), a.u32(0), a.u32(1), a.u32(2), {mod(a), a.u32(3)});
                 }},
                // msvcrt: numbers. A double argument takes two words.
                {
                    "msvcrt.dll", "atof", CallingConvention::cdecl_, 0, Returns::f64,
                    [](Machine& m, const GuestArgs& a) {
                        // The text is read up to 512 bytes and parsed by msvcrt_atof; the result
                        // travels as a double.
                        return f64_result(m, msvcrt_atof(mod(a).read_cstring(a.u32(0), 512)));
                    }},
                {"msvcrt.dll", "floor", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::floor(a.f64(0))); }},
                {"msvcrt.dll", "ceil", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::ceil(a.f64(0))); }},
                {"msvcrt.dll", "fmod", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::fmod(a.f64(0), a.f64(2))); }},
                {"msvcrt.dll", "sqrt", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::sqrt(a.f64(0))); }},
                {"msvcrt.dll", "sin", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::sin(a.f64(0))); }},
                {"msvcrt.dll", "cos", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::cos(a.f64(0))); }},
                {"msvcrt.dll", "atan2", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::atan2(a.f64(0), a.f64(2))); }},
                {"msvcrt.dll", "pow", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::pow(a.f64(0), a.f64(2))); }},
                {"msvcrt.dll", "fabs", CallingConvention::cdecl_, 0, Returns::f64,
                 [](Machine& m, const GuestArgs& a) { return f64_result(m, std::fabs(a.f64(0))); }},
                // msvcrt: what the start-up code links even when nothing fails.
                {"msvcrt.dll", "abort", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { refuse("abort"); }},
                {"msvcrt.dll", "_amsg_exit", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { refuse("_amsg_exit"); }},
                {"msvcrt.dll", "_lock", CallingConvention::cdecl_, 0, Returns::word, plain_zero},
                {"msvcrt.dll", "_unlock", CallingConvention::cdecl_, 0, Returns::word, plain_zero},
                {"msvcrt.dll", "__dllonexit", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) { return a.u32(0); }},  // exit functions of a module never run here
                {"msvcrt.dll", "_onexit", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) { return a.u32(0); }},
                {"msvcrt.dll", "_errno", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return ERRNO; }},
                {"msvcrt.dll", "__iob_func", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs&) -> std::uint32_t { return STREAMS; }},
                {"msvcrt.dll", "fwrite", CallingConvention::cdecl_, 0, Returns::word,
                 [](Machine&, const GuestArgs& a) { return a.u32(2); }},
                {"msvcrt.dll", "vfprintf", CallingConvention::cdecl_, 0, Returns::word, plain_zero},
                {"msvcrt.dll", "fprintf", CallingConvention::cdecl_, 0, Returns::word, plain_zero},
};

// Imports run as guest code because they call back into the module.
struct GuestRoutine {
    std::string_view dll;
    std::string_view name;
    // Raw i386 code copied into the routines area by add_routine; its address is not known here,
    // so it must not depend on where it lands.
    std::initializer_list<std::uint8_t> code;
};

// Both jumps are relative to the next instruction: the jae skips 13 bytes to the pops and the jmp
// goes back 17 to the compare. Changing the loop body changes both displacements.
const GuestRoutine routines[] = {
    // _initterm(begin, end): calls every non-null function pointer in [begin, end).
    {"msvcrt.dll", "_initterm", {0x56, 0x57, 0x8B, 0x74, 0x24, 0x0C, 0x8B, 0x7C,
                                 0x24, 0x10,              // push esi, edi; esi = begin; edi = end
                                 0x39, 0xFE, 0x73, 0x0D,  // loop: cmp esi, edi; jae done
                                 0x8B, 0x06, 0x85, 0xC0, 0x74, 0x02, 0xFF, 0xD0,  // eax = *esi; if (eax) call eax
                                 0x83, 0xC6, 0x04, 0xEB, 0xEF,                    // esi += 4; jmp loop
                                 0x5F, 0x5E, 0xC3}},                              // done: pop edi, esi; ret
};

// Imported data: zeroed guest memory of the given size.
struct GuestData {
    std::string_view dll;
    std::string_view name;
    // Bytes reserved on the guest heap with 16-byte alignment; only the first word is set.
    std::uint32_t size;
    std::uint32_t value;  // of the first word
};

const GuestData data_imports[] = {
    {"msvcrt.dll", "_iob", 0x400, 0},      // the standard streams, named by the start-up's error reports
    {"msvcrt.dll", "__mb_cur_max", 4, 1},  // single-byte characters
};

// Library names go through this and are compared case-insensitively, while function names must
// match exactly.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

void bind_imports(EmulatedModule::Machine& m) {
    // Written first, so the fixed addresses handed out by the locale, error and stream imports
    // hold their texts.
    write_runtime_data(*m.owner);
    std::vector<std::string> missing;
    for (const PeImport& import : m.image.imports()) {
        const std::string dll = lower(import.dll);
        // 0 means not yet provided. Each later search runs only while target is still 0, so the
        // first source that matches wins.
        GuestAddress target = 0;
        for (const Provided& p : provided) {
            if (p.dll != dll || p.name != import.name) continue;
            const Handler handler = p.handler;
            // The thunk's function captures this machine by reference and the handler by value;
            // the thunk is kept in the same machine's table.
            target =
                m.add_thunk({import.dll + "!" + import.name,
                             [&m, handler](const GuestArgs& a) { return handler(m, a); }, p.returns == Returns::f64},
                            p.convention, p.arg_words);
            break;
        }
        for (const GuestRoutine& r : routines) {
            if (target != 0 || r.dll != dll || r.name != import.name) continue;
            const std::vector<std::uint8_t> code(r.code);
            // add_routine throws LoadError when the area is full, which ends the load at once
            // instead of adding to the missing list.
            target = m.add_routine(code);
        }
        for (const GuestData& d : data_imports) {
            if (target != 0 || d.dll != dll || d.name != import.name) continue;
            // A failed heap allocation leaves target at 0, so the import is reported as missing.
            target = m.heap_allocate(d.size, 16);
            if (target != 0) m.owner->write_u32(target, d.value);
        }
        if (target == 0) {
            // Missing imports are collected, so a single LoadError names all of them.
            missing.push_back(import.name + " from " + import.dll);
            continue;
        }
        // slot_rva was range-checked when the image was read; this repeats the check against the
        // current bytes before the raw write.
        if (std::uint64_t{import.slot_rva} + 4 > m.image.bytes().size())
            throw LoadError(m.image.file_name() + ": import slot of " + import.name + " outside the image");
        // The guest address is written as the 4 bytes of the host integer into the slot the module
        // calls or reads through.
        std::memcpy(m.image.bytes().data() + import.slot_rva, &target, 4);
    }
    if (!missing.empty()) {
        std::string list;
        // Joined with commas, for example 'f from a.dll, g from b.dll'.
        for (const std::string& s : missing) list += (list.empty() ? "" : ", ") + s;
        throw LoadError(m.image.file_name() + ": imports what the emulated loader does not provide: " + list);
    }
}

}  // namespace host::win32
