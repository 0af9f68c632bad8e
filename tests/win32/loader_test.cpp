// The emulated loader of 32-bit modules, with small fixture modules built by
// the 32-bit Windows cross compiler, and every shipped module in dist/win32.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/win32/emulated_module.h"
#include "host/win32/pe_image.h"
#include "tiny_pe.h"

namespace {

using host::win32::CallingConvention;
using host::win32::EmulatedModule;
using host::win32::Fault;
using host::win32::GuestAddress;
using host::win32::GuestArgs;
using host::win32::LoadError;
using host::win32::LoadOptions;

// Empty when the fixture modules were not built; fixture() and REQUIRE_FIXTURES both test for
// that.
const std::filesystem::path fixtures{VORTANE_WIN32_FIXTURES};

// Returns an empty path instead of joining a name onto an empty root, so a test that forgot
// REQUIRE_FIXTURES fails on an empty path rather than loading from the working directory.
std::filesystem::path fixture(const char* name) {
    if (fixtures.empty()) return {};
    return fixtures / name;
}

// An empty base leaves the choice to the loader, which then uses the module's preferred base, as
// the first case of RelocatesDataWhereverTheModuleIsLoaded checks.
LoadOptions at_base(std::optional<GuestAddress> base) {
    LoadOptions o;
    o.base = base;
    return o;
}

// Not wrapped in a block, so the skip's return leaves the calling test itself.
#define REQUIRE_FIXTURES() \
    if (fixtures.empty()) GTEST_SKIP() << "no 32-bit Windows cross compiler: fixture modules not built"

// A missing export records a non-fatal failure naming it and yields address 0, so the test goes on
// and reports every missing name in one run.
GuestAddress exported(const EmulatedModule& m, const char* name) {
    auto a = m.export_address(name);
    EXPECT_TRUE(a.has_value()) << name;
    return a.value_or(0);
}

TEST(Win32Loader, RelocatesDataWhereverTheModuleIsLoaded) {
    REQUIRE_FIXTURES();
    struct Case {
        const char* what;
        std::optional<GuestAddress> base;
    };
    // The same checks run at the preferred base and at 0x20000000; only the moved load needs the
    // relocations applied, so a stored pointer that still reads 42 there shows they were.
    for (const Case& c : {Case{"preferred base", std::nullopt}, Case{"moved", 0x20000000u}}) {
        SCOPED_TRACE(c.what);
        auto m = EmulatedModule::load(fixture("loader_fixture.dll"), at_base(c.base));
        if (c.base) {
            EXPECT_EQ(m->base(), *c.base);
            EXPECT_NE(m->base(), m->preferred_base());
        } else {
            EXPECT_EQ(m->base(), m->preferred_base());
        }
        EXPECT_EQ(m->read_u32(exported(*m, "attached")), 1u) << "DllMain ran with DLL_PROCESS_ATTACH";
        const GuestAddress pointer = m->read_u32(exported(*m, "pointer"));
        EXPECT_GE(pointer, m->base());
        EXPECT_EQ(m->read_u32(pointer), 42u);
        EXPECT_EQ(m->call(exported(*m, "read_through_pointer"), {}), 42u);
    }
}

TEST(Win32Loader, RefusesABaseThatIsNotUsable) {
    REQUIRE_FIXTURES();
    // Both bases are expected to be refused with a LoadError whose text starts with the file name
    // and "load base"; a load that succeeds is reported with the base it used.
    for (GuestAddress base : {0x20001000u, 0x00100000u}) {
        try {
            EmulatedModule::load(fixture("loader_fixture.dll"), at_base(base));
            ADD_FAILURE() << "loaded at " << base;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("loader_fixture.dll: load base"), std::string::npos) << e.what();
        }
    }
}

TEST(Win32Loader, CallsInBothConventionsKeepTheStackBalanced) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    const std::uint32_t args[] = {40, 2};
    // A thousand rounds: a convention that left or over-popped even one argument would drift the
    // stack a little on each call and show up as a wrong result or a fault well before the end.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(m->call(exported(*m, "add"), args), 42u);
        // The stdcall export is named with @8 because the callee itself removes the two 4-byte
        // arguments, unlike the cdecl add.
        ASSERT_EQ(m->call(exported(*m, "add_std@8"), args, CallingConvention::stdcall), 42u);
    }
    // -5 is passed as its two's-complement word 0xFFFFFFFB; adding 3 gives 0xFFFFFFFE, which the
    // cast reads back as -2.
    const std::uint32_t negative[] = {static_cast<std::uint32_t>(-5), 3};
    EXPECT_EQ(static_cast<std::int32_t>(m->call(exported(*m, "add"), negative)), -2);
}

TEST(Win32Loader, ReturnsADoubleFromTheFloatStack) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    struct Case {
        std::int32_t numerator, denominator;
        double expected;
    };
    // The results are compared exactly, so 1/3 must come back as the same double the host
    // computes, not a rounded or single-precision value.
    for (const Case& c : {Case{1, 4, 0.25}, Case{-7, 2, -3.5}, Case{1, 3, 1.0 / 3.0}, Case{0, 5, 0.0}}) {
        const std::uint32_t args[] = {static_cast<std::uint32_t>(c.numerator),
                                      static_cast<std::uint32_t>(c.denominator)};
        // Repeated: a result left on the float stack would show as a wrong value later.
        for (int i = 0; i < 20; ++i) ASSERT_EQ(m->call_f64(exported(*m, "scaled"), args), c.expected);
    }
}

TEST(Win32Loader, HostThunksReceiveTheirArgumentsInBothConventions) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    std::vector<std::string> calls;
    // Registers a host function callable from guest code at the returned address; the 2 is its
    // argument count, and with no convention given it is called as cdecl.
    const GuestAddress add = m->host_thunk(
        [&](const GuestArgs& a) {
            calls.push_back("add " + std::to_string(a.u32(0)) + " " + std::to_string(a.u32(1)));
            return a.u32(0) + a.u32(1);
        },
        2);
    const GuestAddress mul = m->host_thunk(
        [&](const GuestArgs& a) {
            calls.push_back("mul " + std::to_string(a.u32(0)) + " " + std::to_string(a.u32(1)));
            return a.u32(0) * a.u32(1);
        },
        2, CallingConvention::stdcall);
    // host_table holds two 4-byte function pointers that call_host goes through: the first slot
    // gets the cdecl thunk, the second the stdcall one.
    const GuestAddress table = exported(*m, "host_table");
    m->write_u32(table, add);
    m->write_u32(table + 4, mul);
    const std::uint32_t args[] = {2, 5};
    // Traced through the log below: add(2, 5) returns 7, the guest then calls mul(7, 3), giving
    // 21.
    EXPECT_EQ(m->call(exported(*m, "call_host"), args), 21u);
    // A second identical call checks that the thunks stay usable and that the stdcall pop left the
    // stack as the next call expects.
    EXPECT_EQ(m->call(exported(*m, "call_host"), args), 21u);
    EXPECT_EQ(calls, (std::vector<std::string>{"add 2 5", "mul 7 3", "add 2 5", "mul 7 3"}));
}

TEST(Win32Loader, WsprintfAFormatsIntoGuestMemory) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    // 1025 bytes: room for wsprintfA's most of 1024 characters plus the terminator.
    const GuestAddress out = m->allocate(1025);
    const GuestAddress text = m->allocate(8);
    // Three bytes so the terminating NUL is copied with the two letters.
    m->write_bytes(text, {reinterpret_cast<const std::uint8_t*>("ab"), 3});
    const std::uint32_t args[] = {out, static_cast<std::uint32_t>(-42), text};
    const std::string expected = "[  -42|ab  |Z|beef|7]";
    // The count returned excludes the terminator, so it equals the string's size.
    EXPECT_EQ(m->call(exported(*m, "format"), args), expected.size());
    EXPECT_EQ(m->read_cstring(out), expected);
}

TEST(Win32Loader, WsprintfAConversionsFlagsAndWidths) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    const GuestAddress out = m->allocate(1025);
    const GuestAddress format = m->allocate(64);
    const GuestAddress text = m->allocate(16);
    m->write_bytes(text, {reinterpret_cast<const std::uint8_t*>("ALT"), 4});
    struct Case {
        const char* format;
        std::uint32_t a, b;
        const char* expected;
    };
    // Each format takes two values; %s entries pass the guest address of "ALT" rather than a
    // number.
    const Case cases[] = {
        {"%d/%d", 7, static_cast<std::uint32_t>(-3), "7/-3"},
        {"%03d%%", 5, 0, "005%"},
        {"%-4d|%4d", 12, 34, "12  |  34"},
        {"%u %x", 0xFFFFFFFF, 0xAB, "4294967295 ab"},
        {"%X-%08x", 0xAB, 0xCD, "AB-000000cd"},
        {"%ld %lu", static_cast<std::uint32_t>(-1), 3, "-1 3"},
        {"%c%c", 'O', 'K', "OK"},
        {"%s %.2s", text, text, "ALT AL"},
        {"%5s|%-5s|", text, text, "  ALT|ALT  |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // strlen + 1 copies the terminator, so a longer earlier format cannot leave a tail behind
        // the shorter one.
        m->write_bytes(format, {reinterpret_cast<const std::uint8_t*>(c.format), std::strlen(c.format) + 1});
        // format_any passes the buffer, the format and the two values on to the formatter, as the
        // results checked below show.
        const std::uint32_t args[] = {out, format, c.a, c.b};
        EXPECT_EQ(m->call(exported(*m, "format_any"), args), std::strlen(c.expected));
        EXPECT_EQ(m->read_cstring(out), c.expected);
    }
    // The bound: at most 1024 characters and the terminator.
    m->write_bytes(format, {reinterpret_cast<const std::uint8_t*>("%400d%400d%400d"), 16});
    const std::uint32_t args[] = {out, format, 1, 2};
    // The limit given to read_cstring is above 1024, so output running on past the bound would
    // show as a longer string.
    EXPECT_EQ(m->call(exported(*m, "format_any"), args), 1024u);
    EXPECT_EQ(m->read_cstring(out, 2000).size(), 1024u);
}

TEST(Win32Loader, PlaySoundAReportsTheCueToTheHost) {
    REQUIRE_FIXTURES();
    std::vector<std::pair<std::string, std::uint32_t>> cues;
    LoadOptions options;
    // The guest's PlaySoundA call reaches this callback with the path and flags as the guest
    // passed them; the module gets 1 back.
    options.on_sound = [&](const std::string& path, std::uint32_t flags) { cues.emplace_back(path, flags); };
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    EXPECT_EQ(m->call(exported(*m, "play"), {}), 1u);
    ASSERT_EQ(cues.size(), 1u);
    // The backslash is kept as written by the guest; no host path conversion is applied before the
    // callback.
    EXPECT_EQ(cues[0].first, "sound\\click.wav");
    EXPECT_EQ(cues[0].second, 0x20001u);
}

TEST(Win32Loader, RefusesAModuleWithAnImportItDoesNotProvide) {
    REQUIRE_FIXTURES();
    try {
        // The load fails as a whole; the message names the file, the function and the DLL it was
        // to come from.
        EmulatedModule::load(fixture("unknown_import.dll"));
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("unknown_import.dll"), std::string::npos) << what;
        EXPECT_NE(what.find("CreateThread from KERNEL32.dll"), std::string::npos) << what;
    }
}

TEST(Win32Loader, AnInvalidAccessStopsTheCallNamingTheAddressAndFaultsTheModule) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    const GuestAddress function = exported(*m, "null_write");
    try {
        // null_write stores 4 bytes at address 0, which is unmapped in guest memory, so the call
        // must end in a Fault, never return.
        m->call(function, {});
        FAIL() << "no fault";
    } catch (const Fault& f) {
        const std::string what = f.what();
        // The faulting instruction lies within the first 16 bytes of null_write, so EIP must fall
        // in that range.
        EXPECT_GE(f.eip(), function);
        EXPECT_LT(f.eip(), function + 16);
        EXPECT_NE(what.find("loader_fixture.dll: invalid memory access: write to unmapped memory (4 bytes at "
                            "0x00000000)"),
                  std::string::npos)
            << what;
        char eip[32];
        // The message prints EIP as eight upper-case hex digits after "0x", so the expected text
        // is built the same way.
        std::snprintf(eip, sizeof eip, "EIP 0x%08X", f.eip());
        EXPECT_NE(what.find(eip), std::string::npos) << what;
    }
    // After a fault the module stays marked and any later call, even of a function that ran fine
    // before, throws at once.
    EXPECT_TRUE(m->faulted());
    EXPECT_THROW(m->call(exported(*m, "read_through_pointer"), {}), Fault);
    // The host goes on: a fresh load of the same module runs.
    auto again = EmulatedModule::load(fixture("loader_fixture.dll"));
    EXPECT_EQ(again->call(exported(*again, "read_through_pointer"), {}), 42u);
}

TEST(Win32Loader, ARunawayLoopIsStoppedAtTheInstructionBudget) {
    REQUIRE_FIXTURES();
    LoadOptions options;
    // Guest instructions are counted per call; spin never returns, so the call must be stopped at
    // 200000 of them.
    options.instruction_budget = 200'000;
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    const GuestAddress function = exported(*m, "spin");
    const auto start = std::chrono::steady_clock::now();
    try {
        m->call(function, {});
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("stopped after 200000 instructions"), std::string::npos) << f.what();
        EXPECT_GE(f.eip(), function);
        EXPECT_LT(f.eip(), function + 64);
    }
    // A budget-limited runaway should end quickly; five seconds is a margin, not an expected time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(m->faulted());
}

// Without an instruction budget (the default, nothing counted), the call's
// time limit stops a runaway: the watchdog leaves the module's loop.
TEST(Win32Loader, ARunawayLoopIsStoppedAtTheCallsTimeLimit) {
    REQUIRE_FIXTURES();
    LoadOptions options;
    // The watchdog limit is set per module; a fresh module with the same options still runs short
    // calls, as the loop below shows.
    options.call_time_limit = std::chrono::milliseconds(100);
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    const GuestAddress function = exported(*m, "spin");
    try {
        m->call(function, {});
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("stopped after running for 100 ms (runaway loop?)"), std::string::npos)
            << f.what();
        EXPECT_GE(f.eip(), function);
        EXPECT_LT(f.eip(), function + 64);
    }
    EXPECT_TRUE(m->faulted());
    // Calls of other modules go on, and short calls are not stopped.
    auto again = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    // A thousand short calls run under the same 100 ms limit and none is stopped, so the limit
    // applies to each call, not to their sum.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(again->call(exported(*again, "read_through_pointer"), {}), 42u);
}

TEST(Win32Loader, AHostFunctionThatFailsStopsTheCall) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    // The name given here, "lookup", is what the Fault message reports, together with the
    // exception's own text.
    const GuestAddress boom = m->host_thunk([](const GuestArgs&) -> std::uint32_t { throw std::runtime_error("boom"); },
                                            2, CallingConvention::cdecl_, "lookup");
    // Only the first slot is replaced; call_host calls that slot first, so the failure comes on
    // its first host call.
    m->write_u32(exported(*m, "host_table"), boom);
    const std::uint32_t args[] = {1, 2};
    try {
        m->call(exported(*m, "call_host"), args);
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("loader_fixture.dll: host function lookup failed: boom at EIP"),
                  std::string::npos)
            << f.what();
    }
}

TEST(Win32Loader, HostAccessOutsideGuestMemoryIsAnError) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    // Host-side reads and writes at unmapped addresses throw a Fault too, but they do not mark the
    // module faulted, as the last check shows.
    EXPECT_THROW(m->read_u32(0), Fault);
    EXPECT_THROW(m->write_u32(0x8, 1), Fault);
    EXPECT_FALSE(m->faulted());
}

TEST(Win32Loader, RunsTheCRuntimeStartUpWithItsConstructors) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("crt_fixture.dll"));
    // The value 7 is set before was_constructed runs, by a constructor run during the module's C
    // runtime start-up inside the load.
    EXPECT_EQ(m->call(exported(*m, "was_constructed"), {}), 7u);
}

// Code a module rewrites runs as rewritten: in a writable code section from
// its next call on, and after VirtualProtect at once. The emulator's
// translations of the old code must not outlive the write.
TEST(Win32Loader, CodeAModuleRewritesRunsAsRewritten) {
    // BASE is where the built module is loaded; F, G and H are the rvas of three functions in one
    // code block starting at F; SLOT is the import slot for VirtualProtect; OLD receives the old
    // protection.
    constexpr std::uint32_t BASE = 0x10000000, F = 0x2000, G = 0x2010, H = 0x2020, SLOT = 0x1400, OLD = 0x3000;
    const auto abs = [](std::uint32_t rva) { return BASE + rva; };
    const auto build = [&](std::uint32_t section_flags) {
        tiny_pe::Builder b;
        // Offset 36 in a PE section header is its Characteristics field, so each build sets the
        // code section's access flags.
        b.at32(tiny_pe::SECTIONS + 36, section_flags);
        tiny_pe::import_one(b, SLOT);
        b.put(0x1202, "VirtualProtect");
        // The block is filled with 0xCC (int3) so a jump to any unfilled byte stops with a fault
        // instead of running on.
        std::vector<std::uint8_t> code(0x60, 0xCC);
        const auto put = [&](std::uint32_t rva, std::initializer_list<std::uint8_t> bytes) {
            std::copy(bytes.begin(), bytes.end(), code.begin() + (rva - F));
        };
        // Splits a 32-bit address into little-endian bytes for an instruction operand.
        const auto word = [](std::uint32_t v) {
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        };
        // f1 is the address of the immediate inside f, one byte past the mov opcode, which g and h
        // overwrite.
        const auto f1 = word(abs(F + 1)), f = word(abs(F)), slot = word(abs(SLOT)), old = word(abs(OLD));
        put(F, {0xB8, 1, 0, 0, 0, 0xC3});  // f: mov eax, 1; ret
        // g(v): the immediate of f becomes v.
        put(G, {0x8B, 0x44, 0x24, 0x04, 0xA3, f1[0], f1[1], f1[2], f1[3], 0xC3});
        // h(v): VirtualProtect(f, 6, PAGE_EXECUTE_READWRITE, &old), then as g, then calls f.
        const std::uint32_t call_f = F - (H + 34);  // rel32 from the end of the call
        const auto rel = word(call_f);
        put(H, {0x68, old[0], old[1], old[2], old[3], 0x6A, 0x40, 0x6A, 0x06, 0x68, f[0], f[1], f[2], f[3],
                0xFF, 0x15, slot[0], slot[1], slot[2], slot[3], 0x8B, 0x44, 0x24, 0x04, 0xA3, f1[0], f1[1], f1[2],
                f1[3], 0xE8, rel[0], rel[1], rel[2], rel[3], 0xC3});
        // Copies the code to file offset RAW + (F - RVA) + i, the file position of rva F + i when
        // the section at tiny_pe::RVA is stored from tiny_pe::RAW.
        for (std::size_t i = 0; i < code.size(); ++i) b.file[tiny_pe::RAW + F - tiny_pe::RVA + i] = code[i];
        const auto path = std::filesystem::temp_directory_path() / "vortane_rewrites_code.gau";
        b.write(path);
        // The module is loaded before the temporary file is removed, so only the loaded image is
        // used afterwards.
        auto m = EmulatedModule::load(path);
        std::filesystem::remove(path);
        return m;
    };
    // Builds the one-argument list v for g and h.
    const auto with = [](std::uint32_t v) { return std::vector<std::uint32_t>{v}; };

    auto writable = build(0xE0000060);  // code, executable, readable, writable
    EXPECT_EQ(writable->call(abs(F), {}), 1u);
    // The first call to f translated its old code; f returning 2 afterwards shows that translation
    // was dropped when g wrote to it.
    writable->call(abs(G), with(2));
    EXPECT_EQ(writable->call(abs(F), {}), 2u);

    auto protect = build(0x60000060);  // code, executable, readable
    EXPECT_EQ(protect->call(abs(F), {}), 1u);
    // In a read-only code section g's store faults, which marks the module faulted.
    EXPECT_THROW(protect->call(abs(G), with(3)), Fault) << "a code section is not writable";
    // The faulted module refuses every later call, so the rest of this case needs a new load.
    protect = build(0x60000060);
    EXPECT_EQ(protect->call(abs(F), {}), 1u);
    // h changes f's protection, writes 5 and calls f in the same call, so the rewrite must take
    // effect at once: its result is f's new 5.
    EXPECT_EQ(protect->call(abs(H), with(5)), 5u);
    EXPECT_EQ(protect->call(abs(F), {}), 5u);
    // The protection h set persists, so g's write now succeeds where it faulted before.
    protect->call(abs(G), with(9));
    EXPECT_EQ(protect->call(abs(F), {}), 9u);
}

TEST(Win32Loader, RefusesWhatIsNotA32BitModule) {
    const auto path = std::filesystem::temp_directory_path() / "vortane_not_a_module.gau";
    {
        // A file that starts with the MZ signature and then ends, so the reader must fail on its
        // missing headers.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("MZ but nothing else", f);
        std::fclose(f);
    }
    EXPECT_THROW(EmulatedModule::load(path), LoadError);
    std::filesystem::remove(path);
    // A path that does not exist is refused with the same LoadError, not another exception.
    EXPECT_THROW(EmulatedModule::load("/nonexistent/x.gau"), LoadError);
}

TEST(Win32Loader, WorkHostFunctionsDoCountsAgainstTheBudget) {
    REQUIRE_FIXTURES();
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"));
    const auto start = std::chrono::steady_clock::now();
    try {
        // memset_forever keeps calling a host function; the bytes the host functions handle are
        // counted, and the call stops once they pass 20000000.
        m->call(exported(*m, "memset_forever"), {});
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("host functions worked on more than 20000000 bytes"), std::string::npos)
            << f.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A range the guest names is checked before the host allocates for it.
    auto again = EmulatedModule::load(fixture("loader_fixture.dll"));
    try {
        // memset_everything names a range of 4294967280 bytes; it must be refused as lying outside
        // the module's memory instead of being allocated.
        again->call(exported(*again, "memset_everything"), {});
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("4294967280 bytes at"), std::string::npos) << f.what();
        EXPECT_NE(std::string(f.what()).find("outside the module's memory"), std::string::npos) << f.what();
    }
}

TEST(Win32Loader, AModuleThatOverrunsItsTimeInAFrameIsStopped) {
    REQUIRE_FIXTURES();
    LoadOptions options;
    // Margins for a build under the sanitizers, where the emulator's calls run
    // about twenty times slower: a short call takes about a tenth of the
    // budget there, the long one many times the budget in any build. The long
    // call must return for the frame's budget to be the rule that stops it,
    // so the watchdog's limit leaves it room.
    options.frame_time_budget = std::chrono::milliseconds(10);
    // The watchdog is set far above the frame budget so the long call runs to its end and the
    // frame rule, checked after it returns, is what stops it.
    options.call_time_limit = std::chrono::seconds(60);
    auto m = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    const GuestAddress burn = exported(*m, "burn");
    // A short workload for burn: 1000 rounds, well inside 10 ms per frame.
    const std::uint32_t little[] = {1000};
    // Short calls, frame after frame, stay within it (the first 18 frames
    // are not timed: the emulator translates the module's code).
    for (int frame = 0; frame < 50; ++frame) {
        // Each call is preceded by start_frame, which opens a new frame whose processor time is
        // measured against the budget.
        m->start_frame();
        m->call(burn, little);
    }
    // The long call: about 100 ms on this machine and build, whatever the
    // emulator's speed, from the time of a shorter one in an untimed frame.
    auto fresh = EmulatedModule::load(fixture("loader_fixture.dll"), options);
    const std::uint32_t sample[] = {1'000'000};
    const GuestAddress fresh_burn = exported(*fresh, "burn");
    // Running burn once first lets the emulator translate its code, so the timed call below
    // measures execution alone.
    fresh->call(fresh_burn, little);  // translated
    const auto before = std::chrono::steady_clock::now();
    fresh->call(fresh_burn, sample);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // Scales the 1000000-round sample to about 0.1 s: if it took 0.01 s, much is 1e5 / 0.01 = 1e7,
    // ten times the sample; the floor keeps at least the sample's size, the ceiling fits a 32-bit
    // word, and the max avoids dividing by zero.
    const std::uint32_t much[] = {static_cast<std::uint32_t>(std::clamp(1e5 / std::max(seconds, 1e-6), 1e6, 2e9))};
    try {
        m->start_frame();
        m->call(burn, much);
        FAIL() << "returned";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("loader_fixture.dll: stopped: used"), std::string::npos) << f.what();
        EXPECT_NE(std::string(f.what()).find("processor time in one frame, beyond its budget of 10 ms"),
                  std::string::npos)
            << f.what();
    }
    // A frame overrun faults the module just as a memory fault does.
    EXPECT_TRUE(m->faulted());
}

// Small files that claim what they do not hold: each is refused naming the
// problem, at once and without the memory it claims.
TEST(Win32Loader, HostileTablesAreRefusedBeforeTheyAreUsed) {
    using tiny_pe::Builder;
    // The directory is cleared first so files left by an earlier run cannot change a case.
    const auto dir = std::filesystem::temp_directory_path() / "vortane_hostile_pe";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        void (*make)(Builder&);
        const char* says;
    } cases[] = {
        {"import slots outside the image", [](Builder& b) { tiny_pe::import_one(b, 0x7FFFFFF0); },
         "import address table of KERNEL32.dll"},
        {"import name outside the image", [](Builder& b) { tiny_pe::import_one(b, 0x1400, 0x7FFFFF00); },
         "import name of KERNEL32.dll"},
        {"relocation block running past its directory",
         [](Builder& b) {
             // A block at rva 0x1000 inside a 0x20-byte relocation directory.
             b.directory(tiny_pe::RELOCATIONS, 0x1000, 0x20);
             b.put32(0x1000, 0x1000);
             b.put32(0x1004, 0xFFFFFFF8);  // would wrap round to the start
         },
         "malformed relocation block at rva 4096"},
        {"relocation target outside the image",
         [](Builder& b) {
             // One block for page 0x7FFFF000 holding a single entry; in the PE format 0x3FFF is
             // type 3 with offset 0xFFF, aiming at rva 0x7FFFFFFF.
             b.directory(tiny_pe::RELOCATIONS, 0x1000, 12);
             b.put32(0x1000, 0x7FFFF000);
             b.put32(0x1004, 12);
             b.put16(0x1008, 0x3FFF);
         },
         "relocation at rva"},
        {"resource entries shared over and over",
         [](Builder& b) {
             b.directory(tiny_pe::RESOURCES, 0x1000, 0x7000);
             // In a resource entry the 0x80000000 bit marks the target as a subdirectory; here all
             // 2048 entries of the second level lead to the one 40-entry directory at 0x5000,
             // 81920 leaves in all.
             tiny_pe::resource_directory(b, 0x1000, 0, 1, 2, 0x80000000 | 0x100);
             tiny_pe::resource_directory(b, 0x1000, 0x100, 2048, 0xFFFFFFFF, 0x80000000 | 0x5000);
             tiny_pe::resource_directory(b, 0x1000, 0x5000, 40, 1033, 0x6000);
         },
         "resource tree of more than 65536 entries"},
        {"bitmaps that add up beyond the limit",
         [](Builder& b) {
             b.directory(tiny_pe::RESOURCES, 0x1000, 0x7000);
             tiny_pe::resource_directory(b, 0x1000, 0, 1, 2, 0x80000000 | 0x100);
             tiny_pe::resource_directory(b, 0x1000, 0x100, 2048, 0xFFFFFFFF, 0x80000000 | 0x5000);
             tiny_pe::resource_directory(b, 0x1000, 0x5000, 1, 1033, 0x6000);
             // The data entry gives rva 0x1000 and size 0x8000; reached through 2048 entries the
             // bitmaps sum to 2048 × 32768 = 67108864 bytes, above 16777216.
             b.put32(0x1000 + 0x6000, 0x1000);
             b.put32(0x1000 + 0x6004, 0x8000);
         },
         "bitmaps of more than 16777216 bytes in all"},
        {"a bitmap claiming gigabytes",
         [](Builder& b) {
             b.directory(tiny_pe::RESOURCES, 0x1000, 0x200);
             tiny_pe::resource_directory(b, 0x1000, 0, 1, 2, 0x80000000 | 0x20);
             tiny_pe::resource_directory(b, 0x1000, 0x20, 1, 7, 0x80000000 | 0x40);
             tiny_pe::resource_directory(b, 0x1000, 0x40, 1, 1033, 0x60);
             b.put32(0x1060, 0x2000);
             // A size of 0xF0000000 bytes from rva 0x2000 reaches far past the image, reported
             // with the bitmap's id 7.
             b.put32(0x1064, 0xF0000000);
         },
         "bitmap 7 outside the image"},
        {"a resource directory outside its table",
         [](Builder& b) {
             b.directory(tiny_pe::RESOURCES, 0x1000, 0x20);
             // The subdirectory at 0x7000 lies past the 0x20-byte resource table.
             tiny_pe::resource_directory(b, 0x1000, 0, 1, 2, 0x80000000 | 0x7000);
         },
         "resource directory outside its table"},
        {"exports claiming billions",
         [](Builder& b) {
             b.directory(tiny_pe::EXPORTS, 0x1000, 40);
             // In the export directory, offset 12 holds the module name's rva and offsets 20 and
             // 24 the function and name counts, both set far above 65536.
             b.put32(0x100C, 0x1300);
             b.put(0x1300, "x.gau");
             b.put32(0x1014, 0x7FFFFFFF);
             b.put32(0x1018, 0x7FFFFFFF);
         },
         "exports more than 65536 functions"},
        {"an export name table outside the image",
         [](Builder& b) {
             b.directory(tiny_pe::EXPORTS, 0x1000, 40);
             b.put32(0x100C, 0x1300);
             b.put(0x1300, "x.gau");
             b.put32(0x1014, 1);
             b.put32(0x1018, 10);
             // One function and ten names, with the name table's rva 0x7FFFFFF0 lying outside the
             // image.
             b.put32(0x101C, 0x1400);
             b.put32(0x1020, 0x7FFFFFF0);
             b.put32(0x1024, 0x1500);
         },
         "export name table"},
        {"a directory outside the image", [](Builder& b) { b.directory(tiny_pe::IMPORTS, 0x10000, 0x100000); },
         "data directory 1"},
        {"an image size of a gigabyte", [](Builder& b) { b.at32(tiny_pe::OPT + 56, 0x40000000); },
         "image size 1073741824 beyond the limit of 16777216"},
        {"a section that wraps round", [](Builder& b) { b.at32(tiny_pe::SECTIONS + 8, 0xFFFFFFFF); },
         "section .data outside the image"},
        {"too many sections", [](Builder& b) { b.at16(tiny_pe::PE_AT + 6, 0xFFFF); }, "65535 sections"},
        {"an entry point outside the image", [](Builder& b) { b.at32(tiny_pe::OPT + 16, 0x7FFFFFFF); },
         "entry point outside the image"},
    };
    for (const auto& c : cases) {
        Builder b;
        c.make(b);
        const auto path = dir / "hostile.gau";
        b.write(path);
        const auto start = std::chrono::steady_clock::now();
        try {
            // relocate runs too, since relocation entries are only checked when applied; a case
            // that got through both is a failure.
            auto image = host::win32::PeImage::read(path);
            image.relocate(0x20000000);
            ADD_FAILURE() << c.name << ": read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
        // Each refusal must come quickly, without walking or allocating the sizes the tables
        // claim.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    }
    // The tables of a sound file are read as they are.
    Builder fine;
    tiny_pe::import_one(fine, 0x1400);
    fine.write(dir / "fine.gau");
    // The same builder with a single sane import is read without error and reports that import.
    EXPECT_EQ(host::win32::PeImage::read(dir / "fine.gau").imports().size(), 1u);

    // The file itself: its size is checked before it is read; a pipe is not
    // waited on.
    fine.write(dir / "huge.gau");
    // 3 << 30 = 3221225472 bytes, the size named in the expected message; the file is enlarged
    // without writing the data.
    std::filesystem::resize_file(dir / "huge.gau", std::uintmax_t{3} << 30);  // sparse
    // Opening a FIFO for reading waits for a writer, so the reader must refuse it from its type
    // alone.
    ASSERT_EQ(::mkfifo((dir / "pipe.gau").c_str(), 0600), 0);
    for (const auto& [name, says] :
         {std::pair{"huge.gau", "the file is 3221225472 bytes, beyond the limit of 16777216"},
          std::pair{"pipe.gau", "not a regular file"}}) {
        try {
            (void)host::win32::PeImage::read(dir / name);
            ADD_FAILURE() << name << ": read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << name << ": " << e.what();
        }
    }
    // The FIFO and the other files are removed with their directory.
    std::filesystem::remove_all(dir);
}

// ---- The shipped modules ---------------------------------------------------------

std::vector<std::filesystem::path> shipped_modules() {
    // Returns nothing when dist/win32 is missing, which the test below takes as a reason to skip.
    std::vector<std::filesystem::path> out;
    const std::filesystem::path dist{VORTANE_DIST_WIN32};
    if (!std::filesystem::is_directory(dist)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dist))
        if (e.path().extension() == ".gau") out.push_back(e.path());
    // Sorted so the modules are checked in the same order on every run.
    std::sort(out.begin(), out.end());
    return out;
}

// Each shipped module loads, shows its header through Linkage at the 32-bit
// layout, runs its gauge callback's services with the host's operations
// filled in, and carries its bitmaps.
TEST(Win32Loader, EveryShippedModuleLoadsAndRunsItsServices) {
    const auto modules = shipped_modules();
    if (modules.empty()) GTEST_SKIP() << "no dist/win32: build the win32 preset first";
    for (const auto& path : modules) {
        SCOPED_TRACE(path.filename().string());
        std::unique_ptr<EmulatedModule> m;
        try {
            // A module that fails to load is reported by its message and the others are still
            // checked.
            m = EmulatedModule::load(path);
        } catch (const LoadError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // Offsets 0, 20, 24 and 28 of Linkage are read as 32-bit words, the layout a 32-bit module
        // uses.
        const GuestAddress linkage = m->linkage();
        EXPECT_EQ(m->read_u32(linkage), 0x13u);         // module id
        EXPECT_EQ(m->read_u32(linkage + 20), 0x0800u);  // version
        const GuestAddress header = m->read_u32(linkage + 24);
        EXPECT_EQ(m->read_u32(linkage + 28), 0u);  // one gauge
        EXPECT_EQ(m->read_u32(header), 800u);      // GAUGEHDR version
        EXPECT_FALSE(m->read_cstring(m->read_u32(header + 4)).empty());
        EXPECT_NE(m->read_u32(header + 8), 0u);  // element list

        // The host's five operations: count them, look up zeros.
        int operations = 0;
        // A table of five guest function pointers, each a host thunk that counts its call and
        // returns 0; the fifth takes one argument, the others two.
        const GuestAddress panels = m->allocate(5 * 4);
        for (std::uint32_t i = 0; i < 5; ++i)
            m->write_u32(panels + 4 * i, m->host_thunk(
                                             [&](const GuestArgs&) -> std::uint32_t {
                                                 ++operations;
                                                 return 0;
                                             },
                                             i == 4 ? 1 : 2));
        const GuestAddress imports = m->import_table();
        EXPECT_EQ(m->read_u32(imports), 0x0Fu);
        // The second word of the import table is pointed at the thunk table, so the module's calls
        // to the host's operations land in the counting thunks.
        m->write_u32(imports + 4, panels);
        const GuestAddress callback = m->read_u32(header + 60);
        ASSERT_NE(callback, 0u);
        try {
            // The callback gets the header, the service number and 0; services 6 and 10 are run
            // twice, so a second round after the first is covered too.
            for (std::uint32_t service : {2u, 4u, 6u, 10u, 6u, 10u}) {
                const std::uint32_t args[] = {header, service, 0};
                m->call(callback, args);
            }
        } catch (const Fault& f) {
            ADD_FAILURE() << f.what();
        }

        const auto ids = m->bitmap_ids();
        EXPECT_FALSE(ids.empty());
        for (std::uint32_t id : ids) {
            // The DIB starts with a 40-byte BITMAPINFOHEADER whose bit count is at offset 14; each
            // shipped bitmap must use 8 bits per pixel.
            const auto dib = m->bitmap_dib(id).value();
            ASSERT_GE(dib.size(), 40u);
            std::uint16_t bits = 0;
            std::memcpy(&bits, dib.data() + 14, 2);
            EXPECT_EQ(bits, 8) << id;
            const auto file = m->bitmap_file(id).value();
            // The file form adds a 14-byte BITMAPFILEHEADER before the DIB, whose signature starts
            // with 'B'.
            EXPECT_EQ(file.size(), dib.size() + 14);
            EXPECT_EQ(file[0], 'B');
        }
    }
}

}  // namespace
