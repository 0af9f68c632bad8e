// The host: loading modules, simulator values, named variables, repeating and
// dragging areas, and a fresh state for every load.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/base/errors.h"
#include "gauge_fixture.h"

using testing_support::json;
using testing_support::load;
using testing_support::only;
using testing_support::Scenario;

namespace {

namespace fs = std::filesystem;

// A temporary directory holds the fixture module, a file that is not a module and a library
// lacking the gauge exports, so each refusal below has its own cause.
TEST(Loader, RefusesBadNamesAndFilesWithoutChangingAnything) {
    const fs::path dir = fs::temp_directory_path() / "vortane_loader_test";
    fs::create_directories(dir);
    fs::copy_file(fs::path(VORTANE_TEST_MODULE_DIR) / "fixture_gauge.so", dir / "fixture_gauge.so",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "broken.so") << "not a module";
    // A library copied from the module directory's parent gives a file that loads as a shared
    // object but, as the case below expects, lacks the Linkage and ImportTable exports.
    fs::copy_file(fs::path(VORTANE_MODULE_DIR) / "../libvortane_winapi.so", dir / "no_exports.so",
                  fs::copy_options::overwrite_existing);

    Scenario s(dir.c_str());
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"load","gauges":["pfd"]})", "unknown gauge \"pfd\""},
        {R"({"cmd":"load","gauges":["../fixture_gauge"]})", "unknown gauge"},
        {R"({"cmd":"load","gauges":["fixture_gauge","fixture_gauge"]})", "named twice"},
        {R"({"cmd":"load","gauges":["fixture_gauge","broken"]})", "cannot load module"},
        {R"({"cmd":"load","gauges":["no_exports"]})", "does not export Linkage and ImportTable"},
        {R"({"cmd":"load","gauges":"fixture_gauge"})", "must be an array"},
        {R"({"cmd":"load","gauges":[3]})", "must hold names"},
    };
    // Each line must fail with an error containing the expected fragment; a name reaching out of
    // the directory is treated as an unknown gauge.
    for (const auto& c : cases) {
        const json reply = s.send(c.line);
        EXPECT_FALSE(reply["ok"]) << c.line;
        EXPECT_NE(reply.value("error", "").find(c.error), std::string::npos) << reply.dump();
    }
    // No refusal leaves a gauge behind, not even the lists whose first name is sound, and none of
    // them logs an op.
    EXPECT_TRUE(s.host().gauges().empty());
    EXPECT_EQ(s.ops(), json::array());
    // A second load of a gauge that is already loaded is refused as well, even in a separate
    // command.
    s.ok(R"({"cmd":"load","gauges":["fixture_gauge"]})");
    EXPECT_NE(s.send(R"({"cmd":"load","gauges":["fixture_gauge"]})")["error"].get<std::string>().find("already loaded"),
              std::string::npos);
    fs::remove_all(dir);
}

// Each bad_* module is sound but for one record the loader checks.
TEST(Loader, RefusesModulesWhoseRecordsAreUnsound) {
    Scenario s(VORTANE_TEST_MODULE_DIR);
    const struct {
        const char* gauge;
        const char* error;
    } cases[] = {
        {"bad_module_id", "module bad_module_id: module id 0x12, expected 0x13"},
        {"bad_header_version", "module bad_header_version: gauge header version 700"},
        {"bad_looping_chain", "module bad_looping_chain: element chain does not end"},
        {"bad_endless_areas", "module bad_endless_areas: mouse-area list does not end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        // Each bad module is tried alone and after the sound fixture_gauge in one list, and both
        // ways the whole line is refused with the same exact error.
        for (const std::string& line :
             {load(c.gauge), R"({"cmd":"load","gauges":["fixture_gauge",")" + std::string(c.gauge) + R"("]})"}) {
            const json reply = s.send(line);
            EXPECT_FALSE(reply["ok"]) << line;
            EXPECT_EQ(reply.value("error", ""), c.error);
            // Refused as a whole: the sound gauge of the same list is not loaded either.
            EXPECT_TRUE(s.host().gauges().empty());
            EXPECT_EQ(s.ops(), json::array());
        }
    }
    // After every refusal the sound gauge still loads, so no refusal left anything holding its
    // name.
    s.ok(load("fixture_gauge"));
}

// Each round builds a fresh host; the first draw (id 10) sends its one event in both rounds, which
// would fail if the second load inherited the first one's state.
TEST(Loader, EveryLoadStartsFromTheModulesLoadState) {
    for (int round = 0; round < 2; ++round) {
        Scenario s(VORTANE_TEST_MODULE_DIR);
        s.ok(R"({"cmd":"load","gauges":["fixture_gauge"]})");
        // Drains the ops of the load, so only the draw's events are counted.
        s.ops();
        s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":10})");
        EXPECT_EQ(only(s.ops(), "trigger_key_event").size(), 1U) << "round " << round;
    }
}

// A BCD token (0x18 here) keeps its integer in the low bits of the double's bit pattern, while
// other tokens keep their number; unset tokens, token 0 included, read 0, and any token can be
// set.
TEST(Values, BcdTokensArriveAsIntegersInTheLowHalf) {
    host::ValueStore values;
    values.set(0x18, 0x1130);
    values.set(0x3d, 0x1130);
    const double field = values.read(0x18);
    std::uint64_t bits = 0;
    // memcpy reads the double's bits without breaking aliasing rules.
    std::memcpy(&bits, &field, sizeof bits);
    EXPECT_EQ(bits, 0x1130U);
    // get() returns the plain integer for the same token.
    EXPECT_EQ(values.get(0x18), 0x1130);
    EXPECT_EQ(values.read(0x3d), 0x1130);  // an ordinary token keeps its FLOAT64
    EXPECT_EQ(values.read(0x7777777), 0.0);
    values.set(0x7777777, 2.5);
    EXPECT_EQ(values.read(0x7777777), 2.5);
    EXPECT_EQ(values.read(0), 0.0);
}

// The fixture gauge publishes "fixture" and binds "fixture_other", which nothing publishes;
// element 8 is the icon the tests read to see the bound value.
struct NamedVariables : ::testing::Test {
    Scenario s{VORTANE_TEST_MODULE_DIR};
    void SetUp() override { s.ok(R"({"cmd":"load","gauges":["fixture_gauge"]})"); }
    json other_icon() { return s.element("fixture_gauge", 8); }
};

// Loading logs the publication and the binding, in that order; the kill call (id 12) withdraws the
// name and leaves the registry empty.
TEST_F(NamedVariables, InstallPublishesInitializeBindsKillWithdraws) {
    const json ops = s.ops();
    ASSERT_EQ(ops.size(), 2U);
    EXPECT_EQ(
        ops[0],
        (json{{"op", "register_var_by_name"}, {"gauge", "fixture_gauge"}, {"name", "fixture"}, {"type", "0x13"}}));
    EXPECT_EQ(ops[1], (json{{"op", "initialize_var_by_name"}, {"gauge", "fixture_gauge"}, {"name", "fixture_other"}}));
    // Only published names are listed, so the bound "fixture_other" is absent.
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], (json{{"fixture", 0}}));
    s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":12})");
    EXPECT_EQ(s.ops()[0]["op"], "unregister_var_by_name");
    EXPECT_EQ(s.ok(R"({"cmd":"vars"})")["vars"], json::object());
}

TEST_F(NamedVariables, AnUnpublishedNameBindsToAHostIntegerReadingZero) {
    EXPECT_TRUE(other_icon()["hidden"]);                           // reads 0 through a valid pointer
    s.ok(R"({"cmd":"service","gauge":"fixture_gauge","id":10})");  // writes 0 through it
    EXPECT_TRUE(other_icon()["hidden"]);
}

// A binder gets a host placeholder until someone publishes; publish moves it onto the publisher's
// variable, and withdraw, or forget of the publishing gauge, moves it back to a placeholder.
TEST(NamedVariablesRegistry, BindersFollowThePublisherInAndOut) {
    host::NamedVariables names;
    MODULE_VAR binder{};
    names.bind(&binder, "rose", "hsi");
    // Asserted, since the next line dereferences the pointer.
    ASSERT_NE(binder.pointer, nullptr);
    EXPECT_EQ(*static_cast<SINT32*>(binder.pointer), 0);

    SINT32 map_mode = 2;
    names.publish("rose", &map_mode, "map_mode_selector");
    EXPECT_EQ(binder.pointer, &map_mode);  // a later publisher takes the waiting binder
    EXPECT_EQ(names.published().at("rose"), 2);

    names.withdraw("rose");
    // Asserted so that the write below cannot land in map_mode.
    ASSERT_NE(binder.pointer, &map_mode);
    EXPECT_EQ(*static_cast<SINT32*>(binder.pointer), 0);
    *static_cast<SINT32*>(binder.pointer) = 0;  // the binder's write lands in host memory
    // map_mode keeps 2, so the withdrawn binder no longer reaches it.
    EXPECT_EQ(map_mode, 2);

    names.publish("rose", &map_mode, "map_mode_selector");
    names.forget("map_mode_selector");  // the publisher is unloaded
    EXPECT_NE(binder.pointer, &map_mode);
    // forget() also removes the publication, so nothing stays listed.
    EXPECT_TRUE(names.published().empty());
}

// What a binder wrote into the host's stand-in before the publisher came is
// not carried over: the publisher's own value wins, and once it withdraws the
// binder reads 0 again, not what it had written earlier.
TEST(NamedVariablesRegistry, PlaceholderWritesNeitherOverrideThePublisherNorOutliveIt) {
    host::NamedVariables names;
    MODULE_VAR binder{};
    names.bind(&binder, "apu", "upper_eicas");
    *static_cast<SINT32*>(binder.pointer) = 5;  // written while nobody publishes

    SINT32 apu_selector = 2;
    names.publish("apu", &apu_selector, "apu_panel");
    // Through the binder the publisher's 2 is read: the 5 written into the placeholder was neither
    // copied into apu_selector nor kept.
    EXPECT_EQ(*static_cast<SINT32*>(binder.pointer), 2);
    EXPECT_EQ(apu_selector, 2);
    EXPECT_EQ(names.published().at("apu"), 2);

    names.withdraw("apu");
    EXPECT_EQ(*static_cast<SINT32*>(binder.pointer), 0);

    // A binder that comes after the withdrawal reads 0 too.
    MODULE_VAR late{};
    names.bind(&late, "apu", "hsi");
    EXPECT_EQ(*static_cast<SINT32*>(late.pointer), 0);
    // The late binder and the earlier one share one placeholder.
    EXPECT_EQ(late.pointer, binder.pointer);
}

// Each test starts with fixture_gauge loaded and its load ops drained.
struct Mouse : ::testing::Test {
    Scenario s{VORTANE_TEST_MODULE_DIR};
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["fixture_gauge"]})");
        s.ops();
    }
};

// Area 1 answers a press once, area 2 again at each repeat, area 3 at each drag call; holding or
// dragging an area that does not ask for it adds nothing, so area 2 dragged three times gives one
// cue and area 3 repeated twice gives one event.
TEST_F(Mouse, RepeatAndDragCallOnlyAreasThatAskForThem) {
    const struct {
        const char* click;
        std::size_t sounds;
        std::size_t events;
    } cases[] = {
        {R"("area":1,"repeat":3)", 1, 0},                                    // single: one call however long held
        {R"("area":1,"drag":3)", 1, 0},   {R"("area":2,"repeat":3)", 4, 0},  // repeating: the cue at every repeat
        {R"("area":2,"drag":3)", 1, 0},   {R"("area":3,"drag":2)", 0, 3},    // dragging: press and two drag calls
        {R"("area":3,"repeat":2)", 0, 1},
    };
    for (const auto& c : cases) {
        s.ok(std::string(R"({"cmd":"click","gauge":"fixture_gauge",)") + c.click + "}");
        const json ops = s.ops();
        EXPECT_EQ(only(ops, "play_sound").size(), c.sounds) << c.click;
        EXPECT_EQ(only(ops, "trigger_key_event").size(), c.events) << c.click;
    }
    EXPECT_EQ(s.element("fixture_gauge", 1)["value"], 2.0);  // stepped up, held at its limit
}

// (12, 14) lies at (7, 9) from area 3's corner at (5, 5), and the event's param is 709; the area's
// centre gives 505.
TEST_F(Mouse, CallbacksGetThePointRelativeToTheirArea) {
    s.ok(R"({"cmd":"click","gauge":"fixture_gauge","x":12,"y":14})");  // area 3 at (5, 5)
    s.ok(R"({"cmd":"click","gauge":"fixture_gauge","area":3})");       // its centre
    const json ops = s.ops();
    ASSERT_EQ(ops.size(), 2U);
    EXPECT_EQ(ops[0]["param"], 709);
    EXPECT_EQ(ops[1]["param"], 505);
}

// (9, 9) and (12, 9) also fall inside area 3 as the previous test places it, yet go to areas 1 and
// 2, listed before it; (15, 15), (-1, 0) and (20, 0) lie outside every area.
TEST_F(Mouse, PointsHitTheFirstContainingAreaInListOrder) {
    const struct {
        int x, y;
        json area;
    } cases[] = {{0, 0, 1},   {9, 9, 1},         {10, 0, 2},       {12, 9, 2},      {12, 10, 3},
                 {14, 14, 3}, {15, 15, nullptr}, {-1, 0, nullptr}, {20, 0, nullptr}};
    for (const auto& c : cases) {
        const json reply = s.ok(R"({"cmd":"click","gauge":"fixture_gauge","x":)" + std::to_string(c.x) +
                                ",\"y\":" + std::to_string(c.y) + "}");
        EXPECT_EQ(reply["area"], c.area) << c.x << "," << c.y;
    }
}

}  // namespace
