// The host running a 32-bit module under emulation: a fault in a callback is
// an error reply naming the module and the address, and the host goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/core/host.h"
#include "host/protocol/scenario.h"
#include "host/win32/emulated_gauge.h"

namespace {

const std::filesystem::path FIXTURES = VORTANE_WIN32_GAUGE_FIXTURES;

struct FaultCase {
    const char* name;
    const char* command;  // the first call into the module after loading
    const char* problem;  // what the error reply says
};

class EmulatedFault : public testing::TestWithParam<FaultCase> {};

TEST_P(EmulatedFault, IsAnErrorReplyNamingModuleAndAddressAndTheHostGoesOn) {
    if (!std::filesystem::exists(FIXTURES / "faulting_gauge.gau")) GTEST_SKIP() << "no 32-bit cross compiler";
    host::Host panel(FIXTURES, std::make_unique<host::win32::EmulatedBackend>());
    host::ScenarioRunner runner(panel);
    ASSERT_EQ(runner.handle(R"({"cmd":"load","gauges":["faulting_gauge"]})")->dump(), R"({"ok":true})");

    const auto reply = *runner.handle(GetParam().command);
    EXPECT_EQ(reply["ok"], false);
    const std::string error = reply["error"];
    EXPECT_NE(error.find("faulting_gauge.gau"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
    EXPECT_NE(error.find("at EIP 0x"), std::string::npos) << error;

    // The module refuses every later call; the host answers everything else.
    const auto again = *runner.handle(R"({"cmd":"eval","gauge":"faulting_gauge"})");
    EXPECT_EQ(again["ok"], false);
    EXPECT_NE(again["error"].get<std::string>().find("faulted earlier"), std::string::npos);
    EXPECT_EQ((*runner.handle(R"({"cmd":"info","gauge":"faulting_gauge"})"))["ok"], true);
    EXPECT_EQ((*runner.handle(R"({"cmd":"log"})"))["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, EmulatedFault,
                         testing::Values(FaultCase{"needle_reads_null", R"({"cmd":"eval","gauge":"faulting_gauge"})",
                                                   "invalid memory access"},
                                         FaultCase{"area_never_returns",
                                                   R"({"cmd":"click","gauge":"faulting_gauge","area":1})",
                                                   "stopped after"}),
                         [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

}  // namespace
