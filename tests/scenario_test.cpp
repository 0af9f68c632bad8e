// The scenario protocol: replies, number forms, and errors that leave the host
// as it was.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "scenario_fixture.h"

using testing_support::json;
using testing_support::Scenario;

namespace {

// The test loads a gauge, sets token 0x3d to 120 and drains the log first. That way, the element
// value and the empty log checked after the loop can only reflect what the rejected lines did.
TEST(Scenario, BadLinesGetAnErrorNamingTheProblemAndChangeNothing) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["standby_airspeed"]})");
    s.ok(R"({"cmd":"set","tokens":{"0x3d":120}})");
    s.ops();
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"not json", "not JSON"},
        {R"({"cmd":"eval","gauge":"pfd")", "not JSON"},
        {R"([1,2])", "must be a JSON object"},
        {R"({"gauge":"standby_airspeed"})", "missing field \"cmd\""},
        {R"({"cmd":7})", "\"cmd\" must be a string"},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"pause"})", "unknown command \"pause\""},  // the live panel's own
        {R"({"cmd":"render","gauge":"pfd","path":"x.png"})", "unknown command \"render\""},  // no drawing offered
        {R"({"cmd":"eval","gauge":"pfd"})", "gauge \"pfd\" is not loaded"},
        {R"({"cmd":"eval"})", "missing field \"gauge\""},
        {R"({"cmd":"click","gauge":"standby_airspeed","area":1})", "has no area 1"},
        {R"({"cmd":"click","gauge":"standby_airspeed"})", "needs \"area\""},
        {R"({"cmd":"click","gauge":"standby_airspeed","x":"left","y":2})", "field \"x\""},
        {R"({"cmd":"service","gauge":"standby_airspeed","id":2147483648})", "out of range"},
        {R"({"cmd":"service","gauge":"standby_airspeed","id":1.5})", "field \"id\""},
        {R"({"cmd":"set","tokens":{"0x3d":"fast"}})", "value of token 0x3d"},
        {R"({"cmd":"set","tokens":{"0x3d":200,"speed":1}})", "token \"speed\""},
        {R"({"cmd":"set","tokens":{"0x3d":200,"0x100000000":1}})", "out of range"},
        {R"({"cmd":"set","tokens":{"0x3d":200,"0x26":-1}})", "BCD"},
        {R"({"cmd":"set","tokens":[1]})", "must be an object"},
        {R"({"cmd":"frame","n":-1})", "field \"n\""},
        {R"({"cmd":"load","gauges":["standby_airspeed"]})", "already loaded"},
    };
    // Each reply is matched on a fragment of its error text rather than the whole message, so a
    // case only pins down the part of the wording that names the problem.
    for (const auto& c : cases) {
        const json reply = s.send(c.line);
        // send() turns an absent reply into a null json, so this assertion catches a bad line that
        // got no answer at all.
        ASSERT_TRUE(reply.is_object()) << c.line;
        EXPECT_FALSE(reply["ok"]) << c.line;
        // value("error", "") yields an empty string when the field is absent, so a reply without
        // error text fails the find instead of throwing.
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << reply.dump();
    }
    // Three of the rejected set lines carried a valid 0x3d of 200 next to their bad token. A value
    // still at 120 therefore shows that a set line is applied whole or not at all.
    EXPECT_EQ(s.element("standby_airspeed", 2)["value"], 120.0);  // the failed sets changed nothing
    // The ops() call at the start of the test emptied the log, so any entry here would have come
    // from a rejected line.
    EXPECT_EQ(s.ops(), json::array());
}

// The expected values are what element 3 reports, not the raw token. For example, both the "nan"
// and "inf" strings come back as "nan", and the hex string "0x3e8" reads as 0.0.
TEST(Scenario, NumbersAreWrittenAsTheProtocolSays) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["standby_altimeter"]})");
    const struct {
        const char* value;
        json needle;
    } cases[] = {{"\"nan\"", "nan"}, {"\"inf\"", "nan"}, {"0.1", 0.1}, {"\"0x3e8\"", 0.0}, {"-2e3", -0.0}};
    for (const auto& c : cases) {
        // c.value is spliced in as raw JSON text: quoted entries arrive as strings and bare ones
        // as numbers.
        s.ok(std::string(R"({"cmd":"set","tokens":{"0x4a":)") + c.value + "}}");
        EXPECT_EQ(s.element("standby_altimeter", 3)["value"], c.needle) << c.value;
    }
    const json info = s.ok(R"({"cmd":"info","gauge":"standby_altimeter"})");
    // Token ids come back as lowercase hex strings, three per element, with unused slots reported
    // as "0x0".
    EXPECT_EQ(info["elements"][2]["tokens"], (json{"0x4a", "0x0", "0x0"}));
    // Within "module", id and version are written as hex strings, while flags and priority stay
    // plain numbers.
    EXPECT_EQ(info["module"], (json{{"id", "0x13"}, {"version", "0x800"}, {"flags", 0}, {"priority", 0}}));
}

TEST(Scenario, GetReadsValuesBackAsSetAndRefusesBadLines) {
    Scenario s;
    // A token that was never set reads back as 0.0 rather than failing.
    EXPECT_EQ(s.ok(R"({"cmd":"get","tokens":["0x16c"]})")["tokens"], (json{{"0x16c", 0.0}}));  // never set
    s.ok(R"({"cmd":"set","tokens":{"0x3d":120.5,"0x4a":"nan","0x26":"0x1200"}})");
    // A token may be named by a plain number: 61 is 0x3d, and the reply keys it by its hex form.
    // NaN reads back as the string "nan", and "0x1200", set as a string, reads back as the number
    // 4608.
    EXPECT_EQ(s.ok(R"({"cmd":"get","tokens":[61,"0x4a","0x26"]})")["tokens"],
              (json{{"0x3d", 120.5}, {"0x4a", "nan"}, {"0x26", static_cast<double>(0x1200)}}));
    // An empty list is accepted and yields an empty object.
    EXPECT_EQ(s.ok(R"({"cmd":"get","tokens":[]})")["tokens"], json::object());
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"get"})", "missing field \"tokens\""},
        {R"({"cmd":"get","tokens":"0x3d"})", "\"tokens\" must be an array"},
        {R"({"cmd":"get","tokens":["speed"]})", "not \"speed\""},
        {R"({"cmd":"get","tokens":["0x3d",-1]})", "out of range"},
        {R"({"cmd":"get","tokens":["0x100000000"]})", "out of range"},
        {R"({"cmd":"model"})", "missing field \"on\""},
        {R"({"cmd":"model","on":1})", "\"on\" must be true or false"},
    };
    // These lines only check the reply; state after a rejected get or model line is not examined
    // here.
    for (const auto& c : cases) {
        const json reply = s.send(c.line);
        EXPECT_FALSE(reply["ok"]) << c.line;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << reply.dump();
    }
}

// Events are only recorded until the model is turned on; then the battery
// toggle switches token 0x16c, and turning the model off again stops that.
TEST(Scenario, ModelActsOnEventsOnlyWhileOn) {
    Scenario s;
    s.ok(R"({"cmd":"load","gauges":["battery_switch"]})");
    // The lambda reads token 0x16c back through get after each click, so each step sees its own
    // click's effect.
    const auto battery = [&] { return s.ok(R"({"cmd":"get","tokens":["0x16c"]})")["tokens"]["0x16c"]; };
    const struct {
        const char* model;  // the model command before the click, if any
        double after;
    } steps[] = {{nullptr, 0},
                 {R"({"cmd":"model","on":true})", 1},
                 {nullptr, 0},
                 {R"({"cmd":"model","on":false})", 0},
                 {R"({"cmd":"model","on":true})", 1}};
    // The model starts off. Click one leaves 0; the model goes on and click two gives 1; click
    // three toggles it back to 0. The model goes off and click four leaves 0; it goes on again and
    // click five gives 1.
    for (const auto& step : steps) {
        if (step.model != nullptr) s.ok(step.model);
        s.ok(R"({"cmd":"click","gauge":"battery_switch","area":1})");
        EXPECT_EQ(battery(), step.after) << (step.model != nullptr ? step.model : "click");
    }
    // There are five clicks and five trigger_key_event entries, whether or not the model acted on
    // them.
    EXPECT_EQ(testing_support::only(s.ops(), "trigger_key_event").size(), 5U);  // every click still recorded
}

TEST(Scenario, BlankAndCommentLinesGetNoReply) {
    Scenario s;
    // Blank, whitespace-only and '#' comment lines, one indented, surround two commands; only the
    // commands may produce output lines.
    std::istringstream in("\n# a comment\n   \n{\"cmd\":\"gauges\"}\n  # indented comment\n{\"cmd\":\"vars\"}\n");
    std::ostringstream out;
    host::Host h(VORTANE_MODULE_DIR);
    // run() reads the whole stream and writes one JSON line per reply, which is why the expected
    // text is two dumps each ended by a newline.
    host::ScenarioRunner(h).run(in, out);
    // The gauges reply is checked against h.available(), so the expectation follows whatever
    // modules the directory holds. The vars reply is empty because nothing was loaded.
    EXPECT_EQ(out.str(), json({{"ok", true}, {"gauges", h.available()}}).dump() + "\n" +  // every module built, by name
                             "{\"ok\":true,\"vars\":{}}\n");
}

TEST(Panelhost, RunsAScriptFromStandardInputAndExitsZero) {
    // printf emits each quoted argument as its own line, and the pipe feeds them to panelhost,
    // whose "script -" argument makes it read the script from standard input.
    const std::string command = std::string(
                                    "printf '%s\\n' '{\"cmd\":\"load\",\"gauges\":[\"battery_switch\"]}' "
                                    "'garbage' '{\"cmd\":\"click\",\"gauge\":\"battery_switch\",\"area\":1}' "
                                    "'{\"cmd\":\"log\"}' | ") +
                                VORTANE_PANELHOST + " script -";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    // pclose returns the command's exit status, which must be zero even though the 'garbage' line
    // was rejected.
    EXPECT_EQ(pclose(pipe), 0);
    std::istringstream lines(out);
    std::vector<json> replies;
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
    // Each of the four input lines gets exactly one reply, including the error at index 1 for
    // 'garbage'.
    ASSERT_EQ(replies.size(), 4U);
    EXPECT_FALSE(replies[1]["ok"]);
    // The click's last recorded op is a sound. Its flags come back as a hex string, and its path
    // holds one backslash, escaped twice in the C++ literal.
    EXPECT_EQ(
        replies[3]["ops"].back(),
        (json{{"op", "play_sound"}, {"gauge", "battery_switch"}, {"path", "sound\\SWITCH.WAV"}, {"flags", "0x20001"}}));
}

}  // namespace
