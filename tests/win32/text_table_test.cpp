// The tables of text_cases.h: the project's formatter prints the same text
// natively, in a 32-bit module under emulation and in a Windows program under
// Wine; the emulated C runtime writes what msvcrt and user32 write, under Wine
// as well. The Windows programs are built by the cross compilers (absent: the
// fixture checks skip), Wine's run only where Wine is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "format.h"
#include "host/win32/emulated_module.h"
#include "text_cases.h"

namespace {

using host::win32::EmulatedModule;
using host::win32::GuestAddress;

const std::filesystem::path module_file{VORTANE_TEXT_TABLES_DLL};
const std::filesystem::path program_file{VORTANE_TEXT_TABLES_EXE};
constexpr const char* WINE = "/usr/lib/wine/wine64";

std::string format_text(const text_cases::FormatCase& c) {
    char out[4096];
    const int n = frame::format_double(out, c.size, c.format, c.value);
    return std::to_string(n) + "|" + (c.size > 0 ? out : "");
}

std::string trace(const text_cases::FormatCase& c) {
    char value[64];
    std::snprintf(value, sizeof value, "%a", c.value);
    return std::string(c.format) + " of " + value + " in " + std::to_string(c.size);
}

std::string trace(const text_cases::CrtCase& c) {
    char value[64];
    std::snprintf(value, sizeof value, "%a", c.value);
    return std::string("call ") + std::to_string(static_cast<int>(c.call)) + " \"" + c.format + "\" " + value + " " +
           std::to_string(c.integer) + " \"" + c.text + "\" \"" + c.other + "\" " + std::to_string(c.count);
}

TEST(FormatTable, NativeTextIsTheTable) {
    for (const auto& c : text_cases::FORMAT_CASES) EXPECT_EQ(format_text(c), c.expected) << trace(c);
}

// Every case of one table run by the emulated module's `function`.
template <typename Case, std::size_t N>
void expect_emulated(const char* function, const Case (&cases)[N]) {
    if (!std::filesystem::exists(module_file)) GTEST_SKIP() << module_file << " is not built (no cross compiler)";
    auto m = EmulatedModule::load(module_file);
    const GuestAddress run = m->export_address(function).value();
    const GuestAddress out = m->allocate(4200);
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t args[] = {static_cast<std::uint32_t>(i), out, 4200};
        ASSERT_EQ(m->call(run, args), 0u) << i;
        EXPECT_EQ(m->read_cstring(out, 4200), cases[i].expected) << trace(cases[i]);
    }
    const std::uint32_t past[] = {static_cast<std::uint32_t>(N), out, 4200};
    EXPECT_EQ(m->call(run, past), 0xFFFFFFFFu) << "the module has more cases than the table";
}

TEST(FormatTable, EmulatedModuleTextIsTheTable) { expect_emulated("format_case", text_cases::FORMAT_CASES); }

TEST(CrtTable, EmulatedRuntimeWritesWhatMsvcrtWrites) { expect_emulated("crt_case", text_cases::CRT_CASES); }

// The program's lines under Wine ("F<index> <text>", "C<index> <text>").
std::map<std::string, std::string> run_under_wine() {
    std::map<std::string, std::string> lines;
    const std::string command = std::string(WINE) + " " + program_file.string() + " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return lines;
    std::string line;
    for (int ch; (ch = std::fgetc(pipe.get())) != EOF;) {
        if (ch != '\n') {
            line += static_cast<char>(ch);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto space = line.find(' ');
        if (space != std::string::npos) lines[line.substr(0, space)] = line.substr(space + 1);
        line.clear();
    }
    return lines;
}

// Run by the windows test preset (it shares the Wine prefix of the other
// Windows checks).
TEST(UnderWine, TablesHold) {
    if (!std::filesystem::exists(WINE)) GTEST_SKIP() << "Wine is not installed";
    if (!std::filesystem::exists(program_file)) GTEST_SKIP() << program_file << " is not built (no cross compiler)";
    const auto lines = run_under_wine();
    ASSERT_FALSE(lines.empty()) << "the program printed nothing under Wine";
    std::size_t i = 0;
    for (const auto& c : text_cases::FORMAT_CASES) {
        const auto it = lines.find("F" + std::to_string(i++));
        ASSERT_NE(it, lines.end()) << trace(c);
        EXPECT_EQ(it->second, c.expected) << "project formatter, " << trace(c);
    }
    i = 0;
    for (const auto& c : text_cases::CRT_CASES) {
        const auto it = lines.find("C" + std::to_string(i++));
        ASSERT_NE(it, lines.end()) << trace(c);
        EXPECT_EQ(it->second, c.expected) << "Wine's runtime, " << trace(c);
    }
}

}  // namespace
