// The pedestal's fuel and thrust controls, driven through the host as the
// simulator drives them: fuel control switches, fuel selector, throttles.
#include <cstdlib>
#include <string>
#include <vector>

#include "gauge_fixture.h"

using namespace testing_support;

namespace {

// The part of a label string's text before the spaces of its wide field.
std::string label_of(const json& e) {
    const std::string text = e["text"].get<std::string>();
    // Cuts after the last character that is neither a space nor '0': for "RUN" followed by its
    // padding and a final 0, that is the N at index 2, so substr keeps three characters. Words
    // that themselves end in a space or a 0 would lose them too, and text made only of those
    // characters gives npos + 1, which wraps to 0, so an empty string.
    return text.substr(0, text.find_last_not_of(" 0") + 1);
}

// ---- Fuel control switches ------------------------------------------------------

struct FuelCutoff : ::testing::Test {
    // Google Test builds a new fixture for each test, so tokens, selections and first-draw state
    // never carry over from one test to the next.
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["fuel_cutoff"]})");
        // s.ops() returns the operations recorded since its previous call, so this check also
        // empties the log: loading alone must look nothing up and send nothing.
        EXPECT_EQ(s.ops(), json::array());
    }
    json elements() { return s.ok(R"({"cmd":"eval","gauge":"fuel_cutoff"})")["elements"]; }
};

// The strings `labels` of `info` share the pedestal's label style and read no
// simulator value.
void expect_label_style(const json& info, const std::vector<std::size_t>& labels) {
    // Streaming i into each expectation names the failing element.
    for (const std::size_t i : labels) {
        const json& e = info["elements"][i];
        EXPECT_EQ(e["kind"], "string") << i;
        EXPECT_EQ(e["font"], "Arial Narrow") << i;
        EXPECT_EQ(e["weight"], 500) << i;
        EXPECT_EQ(e["color"], "#ffffff") << i;
        EXPECT_EQ(e["color2"], "#ffff80") << i;
        EXPECT_EQ(e["tokens"], json::array({"0x0", "0x0", "0x0"})) << i;
    }
}

TEST_F(FuelCutoff, SwitchesUnderTheirAreasRunAboveCutOffBetweenThem) {
    const json info = s.ok(R"({"cmd":"info","gauge":"fuel_cutoff"})");
    // Element 0 is the static background, 1 and 2 the left and right levers, 3 to 5 the heading,
    // "RUN" and "CUT OFF".
    EXPECT_EQ(kinds(info), json::array({"static", "icon", "icon", "string", "string", "string"}));
    const json& e = info["elements"];
    // Flag tokens of the left and right lever, indexed by side - 1.
    const char* tokens[] = {"0x37f", "0x380"};
    // side is both the lever's element number and its 1-based area number; the areas array itself
    // is 0-based, hence side - 1 below.
    for (int side = 1; side <= 2; ++side) {
        EXPECT_EQ(e[side]["bitmap"], "0x1400") << side;
        EXPECT_EQ(e[side]["token"], tokens[side - 1]) << side;
        // Two images, one for each flag value.
        EXPECT_EQ(e[side]["images"], 2) << side;
        expect_image_under_area(s, "fuel_cutoff", static_cast<std::size_t>(side), side);
        EXPECT_EQ(info["areas"][side - 1]["cursor"], "hand") << side;
        EXPECT_EQ(info["areas"][side - 1]["flags"], "0x20000000") << side;
    }
    expect_areas_inside_and_apart(info);
    // The heading on top; "RUN" above "CUT OFF", both between the switches.
    const Box left = image_box(s, "fuel_cutoff", e[1]), right = image_box(s, "fuel_cutoff", e[2]);
    EXPECT_LT(left.x, right.x);
    expect_lines_top_to_bottom(info, {3, 4, 5});
    // Both words must start at or right of the left lever's right edge and left of the right
    // lever's left edge.
    for (const std::size_t l : {4, 5}) {
        EXPECT_GE(text_box(e[l]).x, left.x + left.w) << l;
        EXPECT_LT(text_box(e[l]).x, right.x) << l;
    }
    // The heading's top lies above the left lever's top.
    EXPECT_LT(text_box(e[3]).y, left.y);
    expect_label_style(info, {3, 4, 5});
}

TEST_F(FuelCutoff, EachLeverFollowsItsOwnFlag) {
    const struct {
        const char* left;
        const char* right;
        double left_image, right_image;
    } cases[] = {{"1", "0", 1, 0}, {"0", "1", 0, 1}, {"1", "1", 1, 1}, {"0", "0", 0, 0}};
    for (const auto& c : cases) {
        // Builds for example {"cmd":"set","tokens":{"0x37f":1,"0x380":0}}, with the flags written
        // as raw JSON numbers.
        s.ok(R"({"cmd":"set","tokens":{"0x37f":)" + std::string(c.left) + R"(,"0x380":)" + c.right + "}}");
        const json e = elements();
        // The image index equals the flag: 1 gives image 1, 0 gives image 0.
        EXPECT_EQ(e[1]["value"], c.left_image) << c.left << c.right;
        EXPECT_EQ(e[2]["value"], c.right_image) << c.left << c.right;
        for (std::size_t i : {1U, 2U}) {
            EXPECT_FALSE(e[i]["hidden"]);
            EXPECT_FALSE(e[i]["bright"]);  // the levers are never lit
        }
    }
    // Setting and evaluating leave the log empty, so the levers take their flags with no
    // lookup_var operation.
    EXPECT_EQ(s.ops(), json::array());  // nothing is looked up, nothing sent
}

TEST_F(FuelCutoff, LabelsAreLitAndShowOnlyTheirWords) {
    const json e = elements();
    const struct {
        std::size_t i;
        const char* label;
    } cases[] = {{3, "L  FUEL CONTROL  R"}, {4, "RUN"}, {5, "CUT OFF"}};
    for (const auto& c : cases) {
        // label_of strips the padding, so this compares the words alone.
        EXPECT_EQ(label_of(e[c.i]), c.label);
        // The full text is the words padded to a field of 100, as label_text builds it.
        EXPECT_EQ(e[c.i]["text"], label_text(c.label, 100)) << c.label;
        EXPECT_TRUE(e[c.i]["bright"]) << c.label;
        EXPECT_FALSE(e[c.i]["hidden"]) << c.label;
        // A string selects no image, so its value stays 0.
        EXPECT_EQ(e[c.i]["value"], 0.0);
    }
}

TEST_F(FuelCutoff, FirstDrawSendsTheStartEventOnceAndNothingElseServices) {
    // Every service id from -1 to 13 except 10; none of them may produce an operation.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, -1}) s.ok(service("fuel_cutoff", id));
    EXPECT_EQ(s.ops(), json::array());  // no lookup on update, nothing published or bound
    // Id 10 is the first draw: it sends the start event.
    s.ok(service("fuel_cutoff", 10));
    EXPECT_EQ(s.ops(), json::array({event("fuel_cutoff", "0x103bd")}));
    // Later draws, with an id 12 between them, and three whole frames do not send it again.
    s.ok(service("fuel_cutoff", 10));
    s.ok(service("fuel_cutoff", 12));
    s.ok(service("fuel_cutoff", 10));
    s.ok(R"({"cmd":"frame","n":3})");
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(FuelCutoff, ClickOnALeverSendsItsFlipAndTheCueWhateverItShows) {
    const struct {
        int x, y;
        const char* flag;
        const char* event;
    } cases[] = {{12, 30, "0", "0x103be"}, {2, 14, "1", "0x103be"},  {23, 53, "0", "0x103be"},
                 {62, 30, "1", "0x103bf"}, {53, 13, "0", "0x103bf"}, {71, 50, "1", "0x103bf"}};
    // Three points per lever, near its middle and two of its corners: the left lever sends
    // 0x103be, the right 0x103bf. The flag alternates from row to row so the event is shown not to
    // depend on where the lever stands.
    for (const auto& c : cases) {
        // Both flags get the same value, so whichever lever is hit shows the case's flag.
        s.ok(set_token("0x37f", c.flag));
        s.ok(set_token("0x380", c.flag));
        // repeat 3 holds the button over several calls; the expected log still holds a single
        // event.
        s.ok(click_at("fuel_cutoff", c.x, c.y, R"(,"repeat":3)"));  // held: still one action
        // Event first, then the switch sound cue.
        EXPECT_EQ(s.ops(), json::array({event("fuel_cutoff", c.event), cue("fuel_cutoff", "sound\\SWITCH.WAV")}))
            << c.x << "," << c.y;
    }
    // Over the labels between the levers, and just outside each lever's box.
    for (const auto& [x, y] : {std::pair{30, 25}, std::pair{45, 40}, std::pair{24, 30}, std::pair{52, 30},
                               std::pair{12, 13}, std::pair{62, 51}})
        EXPECT_EQ(s.ok(click_at("fuel_cutoff", x, y))["area"], nullptr) << x << "," << y;
    // The misses above: (24,30) and (52,30) lie just past the levers' inner edges, (12,13) just
    // above the left lever, (62,51) just below the right one; none returns an area or logs
    // anything.
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(FuelCutoff, ModelFollowsTheFlipsOnlyThroughTheFlag) {
    // The gauge draws whatever the simulator reports: a flip that the
    // simulator has not acted on leaves the lever where it was.
    s.ok(set_token("0x37f", "1"));
    // Area 1 is the left lever; clicking by area number needs no coordinates.
    s.ok(R"({"cmd":"click","gauge":"fuel_cutoff","area":1})");
    // Still image 1: the click sent the flip, but the flag has not changed.
    EXPECT_EQ(elements()[1]["value"], 1.0);
    s.ok(set_token("0x37f", "0"));
    // The lever follows as soon as the flag changes, with no service call in between.
    EXPECT_EQ(elements()[1]["value"], 0.0);
}

// ---- Fuel selector -------------------------------------------------------------------

struct FuelSelector : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["fuel_selector"]})");
        EXPECT_EQ(s.ops(), json::array());
    }
    json elements() { return s.ok(R"({"cmd":"eval","gauge":"fuel_selector"})")["elements"]; }
    // The bar elements (1 to 4) that are shown; each must be lit.
    std::vector<std::size_t> lit_bars() {
        // One evaluation serves all four bars.
        const json e = elements();
        std::vector<std::size_t> out;
        for (std::size_t i = 1; i <= 4; ++i) {
            // Every bar is lit, whether hidden or not.
            EXPECT_TRUE(e[i]["bright"]) << i;
            EXPECT_EQ(e[i]["value"], 0.0) << i;  // always the base image
            // Only bars not hidden are collected; the tests expect exactly one, the selected
            // button's.
            if (!e[i]["hidden"].get<bool>()) out.push_back(i);
        }
        return out;
    }
};

TEST_F(FuelSelector, LCRInARowXfeedBelowEachBarUnderItsButtonAboveItsLabel) {
    const json info = s.ok(R"({"cmd":"info","gauge":"fuel_selector"})");
    // Element 0 static, 1 to 4 the bars, 5 to 9 strings: the heading, then the labels in reverse
    // order (XFEED 6, R 7, C 8, L 9).
    EXPECT_EQ(kinds(info), json::parse(R"(["static","icon","icon","icon","icon","string","string","string","string",
                                           "string"])"));
    const json& e = info["elements"];
    const json now = elements();
    // Buttons L, C, R and XFEED: area, bar and label.
    const struct {
        int area;
        std::size_t bar, label;
        const char* words;
    } buttons[] = {{1, 1, 9, "L"}, {2, 2, 8, "C"}, {3, 3, 7, "R"}, {4, 4, 6, "XFEED"}};
    // Each button's area number equals its bar's element number, while its label runs the other
    // way.
    for (const auto& b : buttons) {
        // Names the button in any failure below.
        SCOPED_TRACE(b.words);
        EXPECT_EQ(e[b.bar]["bitmap"], "0x1100");
        EXPECT_EQ(e[b.bar]["images"], 2);
        expect_image_under_area(s, "fuel_selector", b.bar, b.area);
        const Box bar = image_box(s, "fuel_selector", e[b.bar]), label = text_box(e[b.label]);
        EXPECT_LE(bar.y + bar.h, label.y);  // the bar above its label
        // The label starts within one bar width of the bar's left x.
        EXPECT_LT(std::abs(label.x - bar.x), bar.w);
        EXPECT_EQ(info["areas"][b.area - 1]["cursor"], "hand");
        EXPECT_EQ(info["areas"][b.area - 1]["flags"], "0x20000000");
        EXPECT_EQ(label_of(now[b.label]), b.words);
        // Here the field is 200 wide, not the 100 of the fuel control labels.
        EXPECT_EQ(now[b.label]["text"], label_text(b.words, 200));
        EXPECT_TRUE(now[b.label]["bright"]);
    }
    // The L, C and R labels read left to right.
    expect_row_left_to_right(info, {9, 8, 7});
    const Box l = area_box(info, 1), c = area_box(info, 2), r = area_box(info, 3), x = area_box(info, 4);
    EXPECT_LT(centre_x(l), centre_x(c));
    EXPECT_LT(centre_x(c), centre_x(r));
    // XFEED's area starts at or below C's bottom edge, and the next line checks that the two
    // overlap horizontally, so XFEED sits under C.
    EXPECT_GE(x.y, c.y + c.h);  // XFEED below C
    EXPECT_TRUE(x.x < c.x + c.w && c.x < x.x + x.w);
    expect_areas_inside_and_apart(info);
    // The heading above all.
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_LT(text_box(e[5]).y, e[i]["pos"][1].get<int>()) << i;
    EXPECT_EQ(label_of(now[5]), "FUEL");
    expect_label_style(info, {5, 6, 7, 8, 9});
}

TEST_F(FuelSelector, BeforeAnyClickTheLeftBarIsLitAndNothingIsSent) {
    // Only bar 1, L, shows before any click.
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{1});
    s.ok(R"({"cmd":"frame","n":3})");
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{1});
    // Every service id except 10, the first draw, leaves the log empty.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, -1}) s.ok(service("fuel_selector", id));
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(FuelSelector, EachButtonSelectsItselfSendsItsEventAndClicks) {
    const struct {
        int x, y;
        std::size_t bar;
        const char* event;
    } cases[] = {{14, 20, 1, "0x101a5"}, {53, 24, 2, "0x101a9"}, {91, 22, 3, "0x101a6"},  {53, 48, 4, "0x101a4"},
                 {3, 12, 1, "0x101a5"},  {66, 55, 4, "0x101a4"}, {101, 32, 3, "0x101a6"}, {43, 35, 2, "0x101a9"}};
    // Two points per button; the events are L 0x101a5, C 0x101a9, R 0x101a6 and XFEED 0x101a4,
    // each followed by the click sound.
    for (const auto& c : cases) {
        s.ok(click_at("fuel_selector", c.x, c.y));
        EXPECT_EQ(s.ops(), json::array({event("fuel_selector", c.event), cue("fuel_selector", "sound\\CLICK.WAV")}))
            << c.x << "," << c.y;
        // After each click exactly the clicked button's bar shows, replacing the previous
        // selection.
        EXPECT_EQ(lit_bars(), std::vector<std::size_t>{c.bar}) << c.x << "," << c.y;
    }
    // Between the buttons and over the heading: nothing.
    for (const auto& [x, y] : {std::pair{30, 20}, std::pair{70, 20}, std::pair{50, 5}, std::pair{20, 50}})
        EXPECT_EQ(s.ok(click_at("fuel_selector", x, y))["area"], nullptr) << x << "," << y;
    // The misses between the buttons and over the heading log nothing.
    EXPECT_EQ(s.ops(), json::array());
}

TEST_F(FuelSelector, SelectedButtonSendsAgainAndCrossfeedThenCentreLeavesCentre) {
    // XFEED, then C twice.
    s.ok(R"({"cmd":"click","gauge":"fuel_selector","area":4})");
    s.ok(R"({"cmd":"click","gauge":"fuel_selector","area":2})");
    s.ok(R"({"cmd":"click","gauge":"fuel_selector","area":2})");
    // only keeps the trigger_key_event operations and drops the sound cues; clicking C while it is
    // already selected still sends its event.
    EXPECT_EQ(only(s.ops(), "trigger_key_event"),
              json::array({event("fuel_selector", "0x101a4"), event("fuel_selector", "0x101a9"),
                           event("fuel_selector", "0x101a9")}));
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{2});
}

TEST_F(FuelSelector, FirstDrawPutsTheSelectionBackToLeftOnce) {
    // Clicking R before the first draw selects it at once.
    s.ok(R"({"cmd":"click","gauge":"fuel_selector","area":3})");  // before the first draw
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{3});
    // Discards the click's event and cue, so the next check sees only the draw's operations.
    s.ops();
    // The first draw sets the selection back to L.
    s.ok(service("fuel_selector", 10));
    EXPECT_EQ(s.ops(), json::array());  // the initial state sends nothing
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{1});
    // After that, clicking XFEED sticks: later draws, with a 12 between them, do not reset it.
    s.ok(R"({"cmd":"click","gauge":"fuel_selector","area":4})");
    s.ok(service("fuel_selector", 10));
    s.ok(service("fuel_selector", 12));
    s.ok(service("fuel_selector", 10));
    EXPECT_EQ(lit_bars(), std::vector<std::size_t>{4});
}

// ---- Throttle quadrant ---------------------------------------------------------------

// The eleven images of each lever in chain order: reverse pulled, idle, nine
// steps forward. Right lever: elements 1 to 11; left lever: 12 to 22.
constexpr struct {
    // Bitmap of the right lever's image at this step, element 1 + index.
    const char* right;
    // Bitmap of the left lever's image at this step, element 12 + index.
    const char* left;
    int y;
} LEVER_IMAGES[] = {{"0x1300", "0x2500", 80}, {"0x1400", "0x2600", 62}, {"0x1500", "0x2700", 60},
                    {"0x1600", "0x2800", 54}, {"0x1700", "0x2900", 50}, {"0x1800", "0x3000", 44},
                    {"0x1900", "0x3100", 32}, {"0x2000", "0x3200", 22}, {"0x2100", "0x3300", 15},
                    {"0x2200", "0x3400", 4},  {"0x2300", "0x3500", 1}};

struct Throttles : ::testing::Test {
    Scenario s;
    void SetUp() override {
        s.ok(R"({"cmd":"load","gauges":["throttles"]})");
        EXPECT_EQ(s.ops(), json::array());
    }
    // The images (0 to 10) of one lever that are shown after an update.
    std::vector<int> shown(std::size_t first) {
        const json e = s.ok(R"({"cmd":"eval","gauge":"throttles"})")["elements"];
        std::vector<int> out;
        // Image k of the lever is element first + k.
        for (std::size_t k = 0; k < 11; ++k) {
            EXPECT_FALSE(e[first + k]["bright"]) << first + k;   // never lit
            EXPECT_EQ(e[first + k]["value"], 0.0) << first + k;  // always the base image
            // Collects the shown image numbers: two at a band boundary, none for a NaN input.
            if (!e[first + k]["hidden"].get<bool>()) out.push_back(static_cast<int>(k));
        }
        return out;
    }
    // The right lever's images are elements 1 to 11, the left lever's 12 to 22.
    std::vector<int> right() { return shown(1); }
    std::vector<int> left() { return shown(12); }
    // Sets the tested lever's position (0xa3) and reverse (0x294) tokens and the other lever's
    // (0x80, 0x281), then runs update. The values are pasted raw into the JSON, so a case can pass
    // a quoted string such as "nan". The default 8000 leaves the other lever on image 5.
    void levers(const std::string& position, const std::string& reverse, const std::string& other_position = "8000",
                const std::string& other_reverse = "0") {
        // One lever at (position, reverse), the other lever somewhere else.
        s.ok(R"({"cmd":"set","tokens":{"0xa3":)" + position + R"(,"0x294":)" + reverse + R"(,"0x80":)" +
             other_position + R"(,"0x281":)" + other_reverse + "}}");
        // Service 6 is update, which looks these tokens up; the images change only then.
        s.ok(service("throttles", 6));
    }
};

TEST_F(Throttles, LeverImagesRiseStepByStepAndEachThirdOfAreasMovesItsLevers) {
    const json info = s.ok(R"({"cmd":"info","gauge":"throttles"})");
    const json& e = info["elements"];
    // The static background plus eleven images for each of two levers.
    ASSERT_EQ(e.size(), 23U);
    // Each lever's eleven images, reverse to full forward: each higher than the
    // one before, the left lever's beside the right one's at the same height.
    int above = 1000;
    for (std::size_t k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const std::size_t right = 1 + k, left = 12 + k;
        EXPECT_EQ(e[right]["bitmap"], LEVER_IMAGES[k].right);
        EXPECT_EQ(e[left]["bitmap"], LEVER_IMAGES[k].left);
        for (const std::size_t i : {right, left}) {
            EXPECT_EQ(e[i]["kind"], "icon");
            EXPECT_EQ(e[i]["images"], 2);
        }
        // Both levers' images at a step share one y.
        EXPECT_EQ(e[left]["pos"][1], e[right]["pos"][1]);
        const Box l = image_box(s, "throttles", e[left]);
        // The left image ends at or before the right image's x.
        EXPECT_LE(l.x + l.w, e[right]["pos"][0].get<int>());
        // Each step is strictly higher on screen, a smaller y, than the one before.
        EXPECT_LT(l.y, above);
        above = l.y;
    }
    // Three areas above the levers' band pushing, three below pulling; the
    // left third over the left lever only, the right third over the right
    // lever only, the middle over both.
    ASSERT_EQ(info["areas"].size(), 6U);
    const Box left_lever = image_box(s, "throttles", e[12]), right_lever = image_box(s, "throttles", e[1]);
    // Horizontal overlap with strict bounds: boxes that only touch do not count.
    const auto over = [](const Box& area, const Box& lever) {
        return area.x < lever.x + lever.w && lever.x < area.x + area.w;
    };
    for (int area = 1; area <= 6; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        const Box box = area_box(info, area);
        // Areas 1 to 3 are the upper row with an up cursor; 4 to 6 the lower row with a down
        // cursor.
        const bool upper = area <= 3;
        EXPECT_EQ(info["areas"][area - 1]["cursor"], upper ? "up" : "down");
        EXPECT_EQ(info["areas"][area - 1]["flags"], "0x20800000");  // clicks and drags
        // 0 is the left third, 1 the middle, 2 the right: area 5 gives (5 - 1) % 3 = 1, the lower
        // middle, which covers both levers.
        const int third = (area - 1) % 3;
        EXPECT_EQ(over(box, left_lever), third != 2);
        EXPECT_EQ(over(box, right_lever), third != 0);
        if (!upper) {
            // Each lower area starts strictly below the bottom of the upper area in its column.
            EXPECT_GT(box.y, area_box(info, area - 3).y + area_box(info, area - 3).h);
        }
    }
    expect_areas_inside_and_apart(info);
}

TEST_F(Throttles, PositionAndReverseChooseTheImagesWithStrictBands) {
    const struct {
        const char* position;
        const char* reverse;
        std::vector<int> images;
    } cases[] = {
        {"0", "0", {1}},           {"1637", "0.26", {1}},      {"1638", "0", {2}},        {"3276", "0", {2}},
        {"3277", "0", {3}},        {"4914", "0", {3}},         {"4915", "0", {4}},        {"6553", "0", {4}},
        {"6554", "0", {5}},        {"8191", "0", {5}},         {"8192", "0", {6}},        {"9829", "0", {6}},
        {"9830", "0", {7}},        {"11468", "0", {7}},        {"11469", "0", {8}},       {"13106", "0", {8}},
        {"13107", "0", {9}},       {"14745", "0", {9}},        {"14746", "0", {10}},      {"16384", "0", {10}},
        {"3276.5", "0", {2, 3}},   {"1637.5", "0", {1, 2}},    {"14745.5", "0", {9, 10}}, {"-2000", "0", {1}},
        {"0", "0.265", {0, 1}},    {"1637", "0.2699", {0, 1}}, {"0", "0.27", {0}},        {"0", "1", {0}},
        {"1638", "0.265", {0, 2}}, {"16384", "0.5", {0, 10}},  {"\"nan\"", "0", {}},      {"0", "\"nan\"", {}},
        {"\"inf\"", "0", {10}},    {"\"-inf\"", "0", {1}},
    };
    // Position moves through images 1 to 10: each integer pair such as 1637/1638 or 14745/14746
    // sits either side of a band edge, and at 1637.5, 3276.5 and 14745.5 both neighbours show.
    // Below 0 and at -inf the lever shows image 1, at inf image 10. Reverse from 0.265 to 0.2699
    // adds image 0 beside image 1, from 0.27 image 1 goes, while image 10 stays at 0.5. A NaN in
    // either token shows nothing.
    for (const auto& c : cases) {
        // First the right lever takes the case while the left sits at 8000, image 5.
        levers(c.position, c.reverse);
        EXPECT_EQ(right(), c.images) << "right " << c.position << " " << c.reverse;
        EXPECT_EQ(left(), std::vector<int>{5}) << "right " << c.position << " " << c.reverse;
        // Then the roles swap: the left lever's tokens 0x80 and 0x281 take the case and the right
        // lever returns to 8000.
        s.ok(R"({"cmd":"set","tokens":{"0x80":)" + std::string(c.position) + R"(,"0x281":)" + c.reverse +
             R"(,"0xa3":8000,"0x294":0}})");
        s.ok(service("throttles", 6));
        EXPECT_EQ(left(), c.images) << "left " << c.position << " " << c.reverse;
        EXPECT_EQ(right(), std::vector<int>{5}) << "left " << c.position << " " << c.reverse;
    }
}

TEST_F(Throttles, UpdateLooksUpTheFourValuesInOrderAndImagesFollowOnlyAfterIt) {
    s.ok(R"({"cmd":"set","tokens":{"0xa3":16384,"0x294":1,"0x80":9000,"0x281":0}})");
    EXPECT_EQ(right(), std::vector<int>{1});  // nothing looked up yet: both levers at idle
    EXPECT_EQ(left(), std::vector<int>{1});
    // Every service id except 6, the first draw among them, logs nothing and leaves the images
    // where they were.
    for (int id : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, -1}) s.ok(service("throttles", id));
    EXPECT_EQ(s.ops(), json::array());  // the first draw sends nothing
    EXPECT_EQ(right(), std::vector<int>{1});
    // Update looks up the four tokens, each reverse before its position and the right lever before
    // the left.
    s.ok(service("throttles", 6));
    json lookups = json::array();
    for (const char* token : {"0x294", "0xa3", "0x281", "0x80"})
        lookups.push_back({{"op", "lookup_var"}, {"gauge", "throttles"}, {"token", token}});
    EXPECT_EQ(s.ops(), lookups);
    // Full forward with full reverse shows both image 0 and image 10.
    EXPECT_EQ(right(), (std::vector<int>{0, 10}));
    // 9000 lies in the band from 8192 to 9829, image 6.
    EXPECT_EQ(left(), std::vector<int>{6});
    s.ok(R"({"cmd":"frame","n":3})");
    // Any lookups the frames make are filtered out; no key event is sent.
    EXPECT_EQ(only(s.ops(), "trigger_key_event"), json::array());
}

TEST_F(Throttles, AreasSendStepEventsOnClickAndEveryDragCallWithoutCue) {
    const struct {
        int x, y;
        std::vector<const char*> events;
    } cases[] = {
        {18, 30, {"0x101ac"}},  {0, 1, {"0x101ac"}},    {60, 20, {"0x101ac", "0x101b1"}},  {100, 30, {"0x101b1"}},
        {117, 57, {"0x101b1"}}, {20, 140, {"0x101ae"}}, {60, 150, {"0x101ae", "0x101b3"}}, {100, 150, {"0x101b3"}},
        {116, 175, {"0x101b3"}}};
    // Upper row: left third 0x101ac, right third 0x101b1, the middle both in that order; lower
    // row: 0x101ae and 0x101b3 in the same pattern. Points such as (0,1) and (116,175) probe the
    // areas' far corners.
    for (const auto& c : cases) {
        for (int drag : {0, 3}) {
            // repeat 2 holds the press; drag N adds N drag calls.
            s.ok(click_at("throttles", c.x, c.y, R"(,"repeat":2,"drag":)" + std::to_string(drag)));
            json expected = json::array();
            // The click and each drag call send the area's events again, so drag 3 expects four
            // rounds; no sound cue follows, unlike the fuel switches.
            for (int call = 0; call <= drag; ++call)
                for (const char* id : c.events) expected.push_back(event("throttles", id));
            EXPECT_EQ(s.ops(), expected) << c.x << "," << c.y << " drag " << drag;
        }
    }
    // The band between the rows and the gaps between the columns do nothing.
    for (const auto& [x, y] : {std::pair{20, 60}, std::pair{60, 85}, std::pair{100, 110}, std::pair{39, 30},
                               std::pair{85, 30}, std::pair{41, 150}, std::pair{86, 150}, std::pair{10, 0}})
        EXPECT_EQ(s.ok(click_at("throttles", x, y))["area"], nullptr) << x << "," << y;
    // The band between the rows, the column gaps near x 40 and 85, and y 0 above the upper row all
    // miss and log nothing.
    EXPECT_EQ(s.ops(), json::array());
}

}  // namespace
