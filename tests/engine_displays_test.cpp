// The lower engine display and the fuel quantity display, driven through the
// host as the simulator drives them: each case sets simulator values, runs one
// frame and reads the elements.
#include <string>
#include <utility>
#include <vector>

#include "gauge_fixture.h"
#include "gauges/fuel_quantity/fuel_quantity.h"
#include "gauges/lower_eicas/lower_eicas.h"

using namespace testing_support;

namespace {

using Tokens = std::vector<std::pair<const char*, double>>;

// A display gauge loaded alone: sets values, runs one frame, evaluates the chain.
struct Display : ::testing::Test {
    Scenario s;
    std::string name;

    void load(const std::string& gauge) {
        name = gauge;
        s.ok(R"({"cmd":"load","gauges":[")" + gauge + "\"]}");
    }
    json show(const Tokens& tokens) {
        json values = json::object();
        for (const auto& [token, value] : tokens) values[token] = value;
        s.ok(json{{"cmd", "set"}, {"tokens", values}}.dump());
        s.ok(R"({"cmd":"frame"})");
        return s.ok(R"({"cmd":"eval","gauge":")" + name + "\"}")["elements"];
    }
    json info() { return s.ok(R"({"cmd":"info","gauge":")" + name + "\"}"); }

    // A pure display: update looks up exactly `order`, the first draws send
    // nothing, there are no areas and a click lands on none.
    void expect_pure_display(const std::vector<const char*>& order, int x, int y) {
        s.ops();
        s.ok(R"({"cmd":"service","gauge":")" + name + R"(","id":6})");
        json lookups = json::array();
        for (const char* t : order) lookups.push_back({{"op", "lookup_var"}, {"gauge", name}, {"token", t}});
        EXPECT_EQ(s.ops(), lookups);
        s.ok(R"({"cmd":"frame","n":3})");
        const json ops = s.ops();
        EXPECT_EQ(only(ops, "trigger_key_event"), json::array());
        EXPECT_EQ(only(ops, "play_sound"), json::array());
        EXPECT_EQ(info()["areas"], json::array());
        const json click = s.ok(R"({"cmd":"click","gauge":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
                                std::to_string(y) + "}");
        EXPECT_EQ(click["area"], nullptr);
        EXPECT_EQ(s.ops(), json::array());
    }
};

// The strings of `elements` share one style: font, weight 500 and lit flags 0x83.
void expect_string_style(const json& elements, const char* font, const std::vector<std::size_t>& strings) {
    for (const std::size_t i : strings) {
        EXPECT_EQ(elements[i]["kind"], "string") << i;
        EXPECT_EQ(elements[i]["font"], font) << i;
        EXPECT_EQ(elements[i]["weight"], 500) << i;
        EXPECT_EQ(elements[i]["flags"], "0x83") << i;
    }
}

// The first source token of each of `strings`.
json first_tokens(const json& elements, const std::vector<std::size_t>& strings) {
    json out = json::array();
    for (const std::size_t i : strings) out.push_back(elements[i]["tokens"][0]);
    return out;
}

// ---- Lower engine display ---------------------------------------------------------------------

using namespace lower_eicas::element;

struct LowerEicasDisplay : Display {
    void SetUp() override { load("lower_eicas"); }
};

TEST_F(LowerEicasDisplay, RowsRunTopToBottomLeftEngineLeftLabelsBetween) {
    const json i = info();
    json expected = json::array({"static", "icon", "needle", "needle"});
    for (int k = 0; k < 14; ++k) expected.push_back("string");
    expected.push_back("icon");
    EXPECT_EQ(kinds(i), expected);
    const json& e = i["elements"];
    EXPECT_EQ(e[OVERLAY]["bitmap"], "0x1100");
    expect_mask_over_all(s, name, i, MASK);

    // EPR, N2, oil temperature and oil pressure, each row's left engine on the
    // left, right engine on the right, its labels between them.
    const struct {
        std::size_t left, right;
        std::vector<std::size_t> labels;
    } rows[] = {{LEFT_EPR, RIGHT_EPR, {EPR_LABEL}},
                {LEFT_N2, RIGHT_N2, {N2_LABEL}},
                {LEFT_OIL_TEMP, RIGHT_OIL_TEMP, {OIL_TEMP_LABEL, TEMP_LABEL}},
                {LEFT_OIL_PRES, RIGHT_OIL_PRES, {OIL_PRES_LABEL, PRES_LABEL}}};
    std::vector<std::size_t> column;
    for (const auto& r : rows) {
        SCOPED_TRACE("row of " + std::to_string(r.left));
        column.push_back(r.left);
        expect_row_left_to_right(i, {r.left, r.right});
        for (const std::size_t l : r.labels) {
            EXPECT_GT(text_box(e[l]).x, text_box(e[r.left]).x) << l;
            EXPECT_LT(text_box(e[l]).x, text_box(e[r.right]).x) << l;
        }
    }
    expect_lines_top_to_bottom(i, column);
    // The EPR label under its readouts; each "OIL" above its second word.
    expect_lines_top_to_bottom(i, {LEFT_EPR, EPR_LABEL, LEFT_N2});
    expect_lines_top_to_bottom(i, {OIL_TEMP_LABEL, TEMP_LABEL, OIL_PRES_LABEL, PRES_LABEL});
    // The needles: the left one on the left dial, both read 1.0 to 1.4.
    EXPECT_LT(e[LEFT_EPR_NEEDLE]["pos"][0].get<int>(), e[RIGHT_EPR_NEEDLE]["pos"][0].get<int>());
    for (const std::size_t n : {LEFT_EPR_NEEDLE, RIGHT_EPR_NEEDLE}) {
        EXPECT_EQ(e[n]["bitmap"], "0x1200") << n;
        EXPECT_EQ(e[n]["calibration"][0][2], 1.0) << n;
        EXPECT_EQ(e[n]["calibration"][1][2], 1.4) << n;
    }

    const std::vector<std::size_t> readouts = {LEFT_EPR,      RIGHT_EPR,      LEFT_N2,       RIGHT_N2,
                                               LEFT_OIL_TEMP, RIGHT_OIL_TEMP, LEFT_OIL_PRES, RIGHT_OIL_PRES};
    const std::vector<std::size_t> labels = {EPR_LABEL,  N2_LABEL,       OIL_TEMP_LABEL,
                                             TEMP_LABEL, OIL_PRES_LABEL, PRES_LABEL};
    expect_string_style(e, "Arial", readouts);
    expect_string_style(e, "Arial", labels);
    // Readouts white, labels cyan; the needles' sources feed the EPR and N2
    // readouts, the oil readouts read module variables.
    for (const std::size_t r : readouts) EXPECT_EQ(e[r]["color"], "#ffffff") << r;
    for (const std::size_t l : labels) EXPECT_EQ(e[l]["color"], "#8deaff") << l;
    EXPECT_EQ(first_tokens(e, readouts), json::array({"0x276", "0x289", "0x271", "0x284", "0x0", "0x0", "0x0", "0x0"}));
}

TEST_F(LowerEicasDisplay, UpdateLooksUpItsFiveVariablesInOrderAndNothingElseHappens) {
    expect_pure_display({"0x231", "0x23b", "0x232", "0x23c", "0x16c"}, 80, 80);
}

TEST_F(LowerEicasDisplay, LabelsAndOverlayAreLitAndShowTheirWords) {
    const json e = show({{"0x16c", 1}});
    const struct {
        std::size_t i;
        const char* words;
    } labels[] = {{EPR_LABEL, "EPR"},   {N2_LABEL, "N 2"},       {OIL_TEMP_LABEL, "OIL"},
                  {TEMP_LABEL, "TEMP"}, {OIL_PRES_LABEL, "OIL"}, {PRES_LABEL, "PRES"}};
    for (const auto& l : labels) {
        EXPECT_EQ(e[l.i]["text"], label_text(l.words)) << l.i;
        EXPECT_EQ(e[l.i]["value"], 0.0) << l.i;
        EXPECT_TRUE(e[l.i]["bright"]) << l.i;
    }
    EXPECT_TRUE(e[OVERLAY]["bright"]);
    EXPECT_FALSE(e[OVERLAY]["hidden"]);
    EXPECT_EQ(e[OVERLAY]["value"], 0.0);
}

TEST_F(LowerEicasDisplay, EprNeedlesAndReadoutsFollowTheirOwnSources) {
    const struct {
        double epr;
        const char* text;
    } cases[] = {{1.235, "1.24"}, {0.999, "1.00"}, {1.0, "1.00"}, {1.4, "1.40"}, {1.62, "1.62"}, {0, "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epr);
        // the right engine a little above the left, so a swapped source shows
        const double right = c.epr + 0.25;
        const json e = show({{"0x276", c.epr}, {"0x289", right}});
        EXPECT_EQ(e[LEFT_EPR_NEEDLE]["value"], c.epr);  // unchanged: the calibration places it
        EXPECT_EQ(e[RIGHT_EPR_NEEDLE]["value"], right);
        EXPECT_EQ(e[LEFT_EPR]["text"], c.text);
        EXPECT_EQ(e[LEFT_EPR]["value"], as_float(c.epr));
        EXPECT_EQ(e[RIGHT_EPR]["value"], as_float(right));
        for (std::size_t i : {LEFT_EPR_NEEDLE, RIGHT_EPR_NEEDLE, LEFT_EPR, RIGHT_EPR}) {
            EXPECT_TRUE(e[i]["bright"]) << i;
            EXPECT_FALSE(e[i]["hidden"]) << i;
        }
    }
}

TEST_F(LowerEicasDisplay, EngineReadoutsConvertTheirTokens) {
    // Each row sets one value on the left engine and another on the right.
    const struct {
        const char* left_token;
        const char* right_token;
        std::size_t left, right;
        double left_value, right_value;
        const char *left_text, *right_text;
        double left_shown, right_shown;
    } cases[] = {
        {"0x271", "0x284", LEFT_N2, RIGHT_N2, 97.25, 45.04, "97.2", "45.0", as_float(97.25), as_float(45.04)},
        {"0x271", "0x284", LEFT_N2, RIGHT_N2, 100.06, 0, "100.1", "0.0", as_float(100.06), 0},
        // Rankine to Celsius: less 492, times 5, over 9
        {"0x231", "0x23b", LEFT_OIL_TEMP, RIGHT_OIL_TEMP, 492, 519, "0", "15", 0, 15},
        {"0x231", "0x23b", LEFT_OIL_TEMP, RIGHT_OIL_TEMP, 672, 0, "100", "-273", 100, as_float(-492.0 * 5 / 9)},
        // raw pressure over 14.8; 5000 and 4999 both read 338
        {"0x232", "0x23c", LEFT_OIL_PRES, RIGHT_OIL_PRES, 740, 5000, "50", "338", 50, as_float(5000 / 14.8)},
        {"0x232", "0x23c", LEFT_OIL_PRES, RIGHT_OIL_PRES, 4999, 0, "338", "0", as_float(4999 / 14.8), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left_token) + " " + std::to_string(c.left_value));
        const json e = show({{c.left_token, c.left_value}, {c.right_token, c.right_value}});
        EXPECT_EQ(e[c.left]["text"], c.left_text);
        EXPECT_EQ(e[c.right]["text"], c.right_text);
        EXPECT_EQ(e[c.left]["value"], c.left_shown);
        EXPECT_EQ(e[c.right]["value"], c.right_shown);
        EXPECT_TRUE(e[c.left]["bright"]);
        EXPECT_TRUE(e[c.right]["bright"]);
    }
}

TEST_F(LowerEicasDisplay, BatteryMaskCoversTheScreenOnlyWhileTheMasterReadsZero) {
    // Before the first update every module variable holds 0: the mask is shown.
    json e = s.ok(R"({"cmd":"eval","gauge":"lower_eicas"})")["elements"];
    EXPECT_FALSE(e[MASK]["hidden"]);

    const struct {
        double master;
        bool hidden;
    } cases[] = {{0.0, false}, {1.0, true}, {0.5, true}, {-1.0, true}, {2.0, true}, {1e-9, true}};
    for (const auto& c : cases) {
        e = show({{"0x16c", c.master}});
        EXPECT_EQ(e[MASK]["hidden"], c.hidden) << c.master;
        EXPECT_FALSE(e[MASK]["bright"]) << c.master;
        EXPECT_EQ(e[MASK]["value"], 0.0) << c.master;
    }
}

// ---- Fuel quantity display -----------------------------------------------------------------------

using namespace fuel_quantity::element;

struct FuelQuantityDisplay : Display {
    void SetUp() override { load("fuel_quantity"); }
};

TEST_F(FuelQuantityDisplay, TanksLeftToRightAndTheTotalBelowOnTheRight) {
    const json i = info();
    EXPECT_EQ(kinds(i), json::array({"static", "string", "string", "string", "string"}));
    const json& e = i["elements"];
    expect_row_left_to_right(i, {LEFT_TANK, CENTRE_TANK, RIGHT_TANK});
    // The total on its own row under the tanks, at the right.
    EXPECT_GE(text_box(e[TOTAL]).y, text_box(e[LEFT_TANK]).y + text_box(e[LEFT_TANK]).h);
    EXPECT_GT(text_box(e[TOTAL]).x, text_box(e[CENTRE_TANK]).x);
    expect_string_style(e, "Quartz", {LEFT_TANK, CENTRE_TANK, RIGHT_TANK, TOTAL});
    for (const std::size_t t : {LEFT_TANK, CENTRE_TANK, RIGHT_TANK, TOTAL}) {
        EXPECT_EQ(e[t]["color"], "#ffffff") << t;
        EXPECT_EQ(e[t]["tokens"], json::array({"0x0", "0x0", "0x0"})) << t;  // the callbacks read module variables
    }
}

TEST_F(FuelQuantityDisplay, UpdateLooksUpTheThreeTanksInOrderAndNothingElseHappens) {
    expect_pure_display({"0x130", "0x131", "0x12f"}, 50, 18);
}

TEST_F(FuelQuantityDisplay, AllReadZeroBeforeTheFirstUpdate) {
    s.ok(R"({"cmd":"set","tokens":{"0x130":1000,"0x131":1000,"0x12f":1000}})");
    const json e = s.ok(R"({"cmd":"eval","gauge":"fuel_quantity"})")["elements"];
    for (std::size_t i : {LEFT_TANK, CENTRE_TANK, RIGHT_TANK, TOTAL}) {
        EXPECT_EQ(e[i]["text"], "0.0") << i;
        EXPECT_EQ(e[i]["value"], 0.0) << i;
    }
}

TEST_F(FuelQuantityDisplay, TanksAndTotalInThousandsOfKilograms) {
    const struct {
        double left, centre, right;
        const char *left_text, *centre_text, *right_text, *total_text;
    } cases[] = {
        {10000, 0, 0, "30.1", "0.0", "0.0", "30.1"},  // 30.15 lies just below in single precision
        {0, 10000, 0, "0.0", "30.1", "0.0", "30.1"},
        {0, 0, 10000, "0.0", "0.0", "30.1", "30.1"},
        {1000, 1000, 1000, "3.0", "3.0", "3.0", "9.0"},  // 9.045 before formatting
        // each tank 3.03 (3.0), the total 9.0885 (9.1): not the sum of the texts
        {1005, 1005, 1005, "3.0", "3.0", "3.0", "9.1"},
        {0, 0, 0, "0.0", "0.0", "0.0", "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.centre) + " " + std::to_string(c.right));
        const json e = show({{"0x130", c.left}, {"0x131", c.centre}, {"0x12f", c.right}});
        EXPECT_EQ(e[LEFT_TANK]["text"], c.left_text);
        EXPECT_EQ(e[CENTRE_TANK]["text"], c.centre_text);
        EXPECT_EQ(e[RIGHT_TANK]["text"], c.right_text);
        EXPECT_EQ(e[TOTAL]["text"], c.total_text);
        EXPECT_EQ(e[LEFT_TANK]["value"], as_float(3.015 * c.left / 1000));
        EXPECT_EQ(e[CENTRE_TANK]["value"], as_float(3.015 * c.centre / 1000));
        EXPECT_EQ(e[RIGHT_TANK]["value"], as_float(3.015 * c.right / 1000));
        EXPECT_EQ(e[TOTAL]["value"], as_float((c.centre + c.right + c.left) * 3.015 / 1000));
        for (std::size_t i : {LEFT_TANK, CENTRE_TANK, RIGHT_TANK, TOTAL}) {
            EXPECT_TRUE(e[i]["bright"]) << i;
            EXPECT_FALSE(e[i]["hidden"]) << i;
        }
    }
}

}  // namespace
