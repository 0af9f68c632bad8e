// Hostile input to the scenario runner and the host: every line gets bounded
// work and memory and a short error naming the limit it passes; the run goes on.
#include <algorithm>
#include <new>
#include <sstream>
#include <string>

#include "host/base/errors.h"
#include "host/protocol/json_forms.h"
#include "scenario_fixture.h"

using testing_support::json;
using testing_support::Scenario;

namespace {

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string many_keys(std::size_t n) {
    std::string tokens;
    for (std::size_t i = 0; i < n; ++i) tokens += (i ? ",\"" : "\"") + std::to_string(5000 + i) + "\":1";
    return R"({"cmd":"set","tokens":{)" + tokens + "}}";
}

TEST(HostileLines, WorkBeyondALimitIsRefusedNamingTheLimit) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["battery_switch"]})");
    const std::string long_line = R"({"cmd":"gauges","pad":")" + std::string(2 << 20, 'a') + "\"}";
    const std::string long_error =
        "line is " + std::to_string(long_line.size()) + " bytes long, beyond the limit of 1048576";
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"frame","n":10001})", "field \"n\" is 10001, beyond the limit of 10000 frames a command"},
        {R"({"cmd":"frame","n":1000000000000})", "beyond the limit of 10000 frames a command"},
        {R"({"cmd":"click","gauge":"battery_switch","area":1,"repeat":10001})",
         "field \"repeat\" is 10001, beyond the limit of 10000 repeats a click"},
        {R"({"cmd":"click","gauge":"battery_switch","area":1,"drag":1000000})",
         "beyond the limit of 10000 drag calls a click"},
        {R"({"cmd":"set","tokens":{"0x3d":)" + nested(33) + "}}", "nested beyond the limit of 32"},
        {R"({"cmd":"set","tokens":{"0x3d":)" + nested(100000) + "}}", "nested beyond the limit of 32"},
        {many_keys(40000), "line has values and keys beyond the limit of 65536"},
        {long_line, long_error.c_str()},
        // Found by fuzzing: a number beyond a double is not JSON this host reads.
        {R"({"cmd":"set","tokens":{"0x3d":1e999}})",
         "line is not JSON: [json.exception.out_of_range.406] number overflow"},
    };
    for (const auto& c : cases) {
        const json reply = s.send(c.line);
        EXPECT_EQ(reply["ok"], false) << c.line.substr(0, 80);
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << reply.dump().substr(0, 300);
    }
    // Within the limits the same commands run.
    s.ok(R"({"cmd":"frame","n":10000})");
    s.ok(many_keys(1000));
}

TEST(HostileLines, ErrorsQuoteAShortExcerptOfWhatTheyWereGiven) {
    Scenario s;
    const std::string big(900000, 'x');
    for (const std::string& line : {R"({"cmd":")" + big + "\"}",                 // unknown command
                                    R"({"cmd":"eval","gauge":")" + big + "\"}",  // gauge not loaded
                                    R"({"cmd":"gauges","x":")" + big,            // not JSON: no closing quote
                                    R"({"cmd":"frame","n":")" + big + "\"}"}) {  // not a count
        const std::string error = s.send(line).value("error", "");
        EXPECT_LT(error.size(), 600u) << error.substr(0, 200);
        EXPECT_NE(error.find("xxx..."), std::string::npos) << error.substr(0, 200);
    }
}

TEST(HostileLines, NamesHoldingNulAreQuotedWholeAndEscaped) {
    Scenario s;
    EXPECT_EQ(s.send(R"({"cmd":"load","gauges":["pfd\u0000x"]})")["error"], "unknown gauge \"pfd\\u0000x\"");
    EXPECT_EQ(s.send(R"({"cmd":"eval","gauge":"a\u0000b\u001f"})")["error"],
              "gauge \"a\\u0000b\\u001f\" is not loaded");
    EXPECT_EQ(s.send(R"({"cmd":"x\u0000y"})")["error"], "unknown command \"x\\u0000y\"");
}

// "get" of many tokens lists each once in the order first asked, in time
// linear in the tokens.
TEST(HostileLines, GetOfManyTokensListsEachOnceInOrder) {
    Scenario s;
    std::string list;
    for (int i = 30000; i > 0; --i) list += std::to_string(i) + ",";
    const json reply = s.ok(R"({"cmd":"get","tokens":[)" + list + R"("0x3d",1,"0x1"]})");
    const json& tokens = reply["tokens"];
    ASSERT_EQ(tokens.size(), 30000u);
    EXPECT_EQ(tokens.begin().key(), "0x7530");
    EXPECT_EQ((--tokens.end()).key(), "0x1");
    EXPECT_EQ(tokens["0x3d"], 0.0);
}

TEST(HostileLines, NestingWithinTheLimitParses) {
    EXPECT_NO_THROW((void)host::parse_input(nested(32), host::SCENARIO_LINE_LIMITS));
    EXPECT_THROW((void)host::parse_input(nested(33), host::SCENARIO_LINE_LIMITS), host::HostError);
    EXPECT_THROW((void)host::parse_input("[1,", host::SCENARIO_LINE_LIMITS), nlohmann::json::parse_error);
}

// Found by fuzzing: a click point far from the area (at the edge of 32 bits)
// made its offset from the area overflow; it is kept within 32 bits.
TEST(Clicks, PointAtTheEdgeOfThirtyTwoBitsReachesTheAreaClamped) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["battery_switch"]})");
    host::Gauge& g = *s.host().find("battery_switch");
    ASSERT_FALSE(g.areas.empty());
    for (const PIXPOINT p : {PIXPOINT{INT32_MIN, INT32_MIN}, PIXPOINT{INT32_MAX, INT32_MAX}})
        EXPECT_NO_THROW(s.host().click(g, 1, 0, 0, p));
}

// The same commands with an unbounded log and with a log of three: the
// bounded log keeps the newest three and counts the others as dropped.
TEST(OperationLog, KeepsTheNewestOperationsAndCountsTheDropped) {
    const char* lines[] = {
        R"({"cmd":"load","gauges":["battery_switch","standby_airspeed"]})",
        R"({"cmd":"frame","n":3})",
        R"({"cmd":"click","gauge":"battery_switch","area":1})",
        R"({"cmd":"frame"})",
    };
    json all;
    {
        Scenario whole;  // unloaded before the second run, so its modules start afresh
        for (const char* line : lines) whole.ok(line);
        all = whole.ok(R"({"cmd":"log"})");
    }
    EXPECT_FALSE(all.contains("dropped"));  // nothing dropped: the reply as ever
    const json& ops = all["ops"];
    ASSERT_GT(ops.size(), 3u);

    Scenario bounded;
    bounded.host().set_log_limit(3);
    for (const char* line : lines) bounded.ok(line);
    const json kept = bounded.ok(R"({"cmd":"log"})");
    EXPECT_EQ(kept["dropped"], ops.size() - 3);
    EXPECT_EQ(kept["ops"], json(std::vector<json>(ops.end() - 3, ops.end())));
    EXPECT_EQ(bounded.ok(R"({"cmd":"log"})"), json({{"ok", true}, {"ops", json::array()}}));  // the count starts again
}

TEST(OperationLog, StaysBoundedOverManyFrames) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["battery_switch","standby_airspeed","standby_altimeter"]})");
    s.host().set_log_limit(1000);
    for (int i = 0; i < 20; ++i) s.ok(R"({"cmd":"frame","n":100})");
    const json reply = s.ok(R"({"cmd":"log"})");
    EXPECT_LE(reply["ops"].size(), 1000u);
    EXPECT_GT(reply.value("dropped", 0u), 0u);
}

// A line that runs out of memory gets the fixed reply; the lines after it run.
TEST(OutOfMemory, CostsTheLineOnly) {
    host::Host h(VORTANE_MODULE_DIR);
    host::ScenarioRunner runner(h);
    runner.add_command("exhaust", [](const nlohmann::json&) -> nlohmann::ordered_json { throw std::bad_alloc(); });
    std::istringstream in(R"({"cmd":"load","gauges":["battery_switch"]})"
                          "\n{\"cmd\":\"exhaust\"}\n{\"cmd\":\"frame\"}\n{\"cmd\":\"log\"}\n");
    std::ostringstream out;
    runner.run(in, out);
    std::istringstream replies(out.str());
    std::string line;
    std::vector<json> got;
    while (std::getline(replies, line)) got.push_back(json::parse(line));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]["ok"], true);
    EXPECT_EQ(got[1], json::parse(host::OUT_OF_MEMORY_REPLY));
    EXPECT_EQ(got[2]["ok"], true);
    EXPECT_EQ(got[3]["ok"], true);
    EXPECT_FALSE(got[3]["ops"].empty());
}

// A line too long to keep is read through without being held: its error names
// its length and the next line runs.
TEST(OverlongLine, IsReadThroughAndTheRunGoesOn) {
    host::Host h(VORTANE_MODULE_DIR);
    host::ScenarioRunner runner(h);
    std::istringstream in("{\"cmd\":\"" + std::string(5 << 20, 'a') + "\"}\n{\"cmd\":\"vars\"}\n");
    std::ostringstream out;
    runner.run(in, out);
    EXPECT_EQ(out.str(),
              "{\"ok\":false,\"error\":\"line is 5242890 bytes long, beyond the limit of 1048576\"}\n"
              "{\"ok\":true,\"vars\":{}}\n");
}

}  // namespace
