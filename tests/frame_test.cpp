// The frame every module shares, seen through the test gauge: service
// dispatch, the initial-state latch, label strings and the wsprintfA layer.
#include <climits>
#include <cstring>
#include <string>

#include <random>

#include "format.h"
#include "scenario_fixture.h"
#include "winapi.h"

using testing_support::json;
using testing_support::only;
using testing_support::Scenario;

namespace {

struct FrameTest : ::testing::Test {
    Scenario s{VORTANE_TEST_MODULE_DIR};
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["fixture_gauge"]})");
        s.ops();
    }
    json draw() {
        s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":10})");
        return s.ops();
    }
};

TEST_F(FrameTest, ServiceIdsOutsideTheHandledOnesDoNothing) {
    for (const long long id : {0LL, 1LL, 3LL, 5LL, 7LL, 8LL, 9LL, 11LL, 13LL, 100LL, -1LL, -6LL, -10LL,
                               static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)}) {
        s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":)" + std::to_string(id) + "}");
        EXPECT_EQ(s.ops(), json::array()) << "service id " << id;
    }
    // None of them set the latch: the first draw still applies the initial state.
    EXPECT_EQ(only(draw(), "trigger_key_event").size(), 1U);
}

TEST_F(FrameTest, FirstDrawAppliesInitialStateOnceEvenAfterKill) {
    const json first = draw();
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0]["event"], "0x1111");
    EXPECT_EQ(draw(), json::array());
    s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":12})");
    s.ops();
    EXPECT_EQ(draw(), json::array());
}

TEST_F(FrameTest, FirstDrawResetsListedStateButKeepsTheRest) {
    s.ok(R"({"cmd":"click","gauge":"fixture_gauge","area":2})");  // stepped 0 -> 1
    s.ok(R"({"cmd":"click","gauge":"fixture_gauge","area":1})");  // toggled 0 -> 1
    EXPECT_EQ(s.element("fixture_gauge", 1)["value"], 1.0);
    draw();
    EXPECT_EQ(s.element("fixture_gauge", 1)["value"], 0.0);  // listed: back to 0
    s.ok(R"({"cmd":"click","gauge":"fixture_gauge","area":1})");  // toggled 1 -> 0, so it had kept 1
    EXPECT_EQ(s.ops().size(), 1U);  // the cue only
}

TEST_F(FrameTest, WidestLabelFitsItsBufferAndShowsOnlyTheLabel) {
    const std::string text = s.element("fixture_gauge", 2)["text"];
    EXPECT_EQ(text.size(), 610U);
    EXPECT_EQ(text.substr(0, 10), "VERT/SPEED");
    EXPECT_EQ(text.find_first_not_of(' ', 10), 609U);
    EXPECT_EQ(text.back(), '0');
    EXPECT_LT(text.size(), STRING_TEXT_CAPACITY);
    // A label follows its source value at every call, unchanged or not.
    for (const char* v : {"7", "7", "-3", "0"}) {
        s.ok(std::string(R"({"cmd":"set","tokens":{"0x105":)") + v + "}}");
        const std::string again = s.element("fixture_gauge", 2)["text"];
        EXPECT_EQ(again.substr(again.find_last_of(' ') + 1), v);
        EXPECT_EQ(again.size(), 610U);
    }
}

TEST_F(FrameTest, BcdDigitsAboveNineAreWrittenInFull) {
    s.ok(R"({"cmd":"set","tokens":{"0x12":"0xfffff"}})");
    const json adf = s.element("fixture_gauge", 3);
    EXPECT_EQ(adf["text"], "15151515.15");
    EXPECT_EQ(adf["value"], 15151515.15);
    s.ok(R"({"cmd":"set","tokens":{"0x12":"0x3795"}})");
    EXPECT_EQ(s.element("fixture_gauge", 3)["text"], "0379.5");
}

// The gauges' number formatting writes what snprintf writes, truncation and
// return value included, for every format of its shape and every value; a
// format of another shape writes nothing (the tie table of tests/win32 holds
// it on every platform).
TEST(FormatDouble, WritesExactlyWhatSnprintfWrites) {
    const char* formats[] = {"%05.0f", "%3.0f", "%.2f IN", "%+.1f", "% 6.3f", "%-8.1f|", "%08.2f", "%#.0f", "%f",
                             "BAT%100.0f", "VERT/SPEED%600.0f", "L                  R%200.2f", "100%% %4.1f%%",
                             "no conversion", "%-+09.3f", "%.40f", "%.41f", "%.330f"};
    const double values[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 999.6, 12345.5, -250, 0.125, 1e21, -1e300, 123456.789,
                             16777216.0, 0.0049999999, 2730.68, 29.92, 1e-7, NAN, INFINITY, -INFINITY};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    std::vector<double> all(std::begin(values), std::end(values));
    for (int i = 0; i < 200; ++i) all.push_back(wide(random));
    for (const char* format : formats) {
        for (const double v : all) {
            for (const std::size_t size : {std::size_t{1025}, std::size_t{4}, std::size_t{1}}) {
                char want[1025];
                char got[1025];
                std::memset(want, 'x', sizeof want);
                std::memset(got, 'x', sizeof got);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
                const int want_n = std::snprintf(want, size, format, v);
#pragma GCC diagnostic pop
                const int got_n = frame::format_double(got, size, format, v);
                ASSERT_EQ(got_n, want_n) << format << " " << v << " size " << size;
                ASSERT_EQ(std::memcmp(got, want, sizeof got), 0) << format << " " << v << " size " << size;
            }
        }
    }
    for (const char* other : {"%5.1e", "%g", "%.0f%.0f", "%d", "%5000.0f", "%.5000f", "trailing %"}) {
        char got[16] = "untouched";
        EXPECT_EQ(frame::format_double(got, sizeof got, other, 1.5), -1) << other;
        EXPECT_STREQ(got, "") << other;
    }
}

TEST(Wsprintf, WritesAtMost1024CharactersAndTheTerminator) {
    char out[STRING_TEXT_CAPACITY];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(wsprintfA(out, "%2000d", 7), WSPRINTF_MAX_CHARS);
    EXPECT_EQ(std::strlen(out), 1024U);
    EXPECT_EQ(wsprintfA(out, "%d%d", 12, 3), 3);
    EXPECT_STREQ(out, "123");
    EXPECT_EQ(wsprintfA(out, "1%d%d.%d%d%%", 15, 0, -7, 9), 9);
    EXPECT_STREQ(out, "1150.-79%");
    EXPECT_EQ(wsprintfA(out, "%s-%02d", "ADF", 5), 6);  // other conversions: the C library's
    EXPECT_STREQ(out, "ADF-05");
    std::string long_text(1100, 'x');
    EXPECT_EQ(wsprintfA(out, long_text.c_str()), WSPRINTF_MAX_CHARS);  // literal text is bounded too
    EXPECT_EQ(std::strlen(out), 1024U);
}

}  // namespace
