// What the gauge tests share: the operations a gauge is expected to ask of the
// host (events and sound cues), the scenario lines that drive it, and the text
// of a label string.
#pragma once

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scenario_fixture.h"

namespace testing_support {

// ---- Expected operations ------------------------------------------------------

// A key event as the log shows it, without or with the gauge that sent it.
inline json event(const std::string& id, int param = 0) {
    return {{"op", "trigger_key_event"}, {"event", id}, {"param", param}};
}
inline json event(const std::string& gauge, const std::string& id, int param = 0) {
    return {{"op", "trigger_key_event"}, {"gauge", gauge}, {"event", id}, {"param", param}};
}

// A sound cue as the log shows it, without or with the gauge that played it.
inline json cue(const std::string& path) { return {{"op", "play_sound"}, {"path", path}, {"flags", "0x20001"}}; }
inline json cue(const std::string& gauge, const std::string& path) {
    return {{"op", "play_sound"}, {"gauge", gauge}, {"path", path}, {"flags", "0x20001"}};
}

// The four cues of the panel.
inline const std::string CLICK_WAV = "sound\\CLICK.WAV";
inline const std::string SWITCH_WAV = "sound\\SWITCH.WAV";
inline const std::string SIGNS_WAV = "sound\\SIGNS.WAV";
inline const std::string APU_WAV = "sound\\APU-SND.WAV";
inline const json CLICK_CUE = cue(CLICK_WAV);
inline const json SWITCH_CUE = cue(SWITCH_WAV);
inline const json SIGNS_CUE = cue(SIGNS_WAV);
inline const json APU_CUE = cue(APU_WAV);

// The operations without the name of the gauge that asked for them.
inline json anonymous(json ops) {
    for (auto& op : ops) op.erase("gauge");
    return ops;
}

// ---- Scenario lines -------------------------------------------------------------

inline std::string load(const std::string& gauge) { return R"({"cmd":"load","gauges":[")" + gauge + R"("]})"; }

inline std::string service(const std::string& gauge, int id) {
    return R"({"cmd":"service","gauge":")" + gauge + R"(","id":)" + std::to_string(id) + "}";
}

// A press on area `area` (numbered from 1), held through `repeat` repeats.
inline std::string click(const std::string& gauge, int area, int repeat = 0) {
    return R"({"cmd":"click","gauge":")" + gauge + R"(","area":)" + std::to_string(area) + R"(,"repeat":)" +
           std::to_string(repeat) + "}";
}

// A press at gauge pixel (x, y); `extra` adds fields such as `,"repeat":3`.
inline std::string click_at(const std::string& gauge, int x, int y, const std::string& extra = "") {
    return R"({"cmd":"click","gauge":")" + gauge + R"(","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
           extra + "}";
}

// Sets one token, its value a number or written as the protocol allows ("0x1130").
inline std::string set_token(const std::string& token, double value) {
    return R"({"cmd":"set","tokens":{")" + token + R"(":)" + json(value).dump() + "}}";
}
inline std::string set_token(const std::string& token, const std::string& value) {
    return R"({"cmd":"set","tokens":{")" + token + R"(":)" + value + "}}";
}

// ---- Values -----------------------------------------------------------------------

// A label string's whole text: its words, then `value` right-aligned in a field
// of `width` characters (the gauges print their labels with a 200-wide field).
inline std::string label_text(const std::string& words, std::size_t width = 200, const char* value = "0") {
    return words + std::string(width - std::strlen(value), ' ') + value;
}

// A value as a gauge sees it once narrowed to single precision.
inline double as_float(double v) { return static_cast<double>(static_cast<float>(v)); }

// ---- Layout by relation ------------------------------------------------------------
//
// A gauge's records are checked by how their parts stand to each other, not by
// copying every number: a copy cannot tell a right layout from a wrong one.

struct Box {
    int x, y, w, h;
};

// A string element's text box, from the gauge's static definition.
inline Box text_box(const json& element) {
    return {element["pos"][0].get<int>(), element["pos"][1].get<int>(), element["box"][0].get<int>(),
            element["box"][1].get<int>()};
}

// Where the image of `element` covers the gauge: its position and the size of
// its bitmap (for an icon, its first image).
inline Box image_box(Scenario& s, const std::string& gauge, const json& element) {
    const auto id = static_cast<UINT32>(std::stoul(element["bitmap"].get<std::string>(), nullptr, 16));
    const auto size = s.host().find(gauge)->module->bitmap_size(id);
    EXPECT_TRUE(size.has_value()) << gauge << " bitmap " << element["bitmap"];
    const auto [w, h] = size.value_or(std::pair{0, 0});
    return {element["pos"][0].get<int>(), element["pos"][1].get<int>(), w, h};
}

// Each string of `lines` starts inside the gauge with its whole height in it,
// and they run top to bottom in the order given, no two on one row.
inline void expect_lines_top_to_bottom(const json& info, const std::vector<std::size_t>& lines) {
    const int width = info["size"][0], height = info["size"][1];
    int above = -1;
    for (const std::size_t i : lines) {
        SCOPED_TRACE("element " + std::to_string(i));
        ASSERT_EQ(info["elements"][i]["kind"], "string");
        const Box b = text_box(info["elements"][i]);
        EXPECT_GE(b.x, 0);
        EXPECT_LT(b.x, width);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y + b.h, height);
        EXPECT_GT(b.y, above) << "not below the line before it";
        above = b.y;
    }
}

// The strings of `row` share one line and start left to right in the order given.
inline void expect_row_left_to_right(const json& info, const std::vector<std::size_t>& row) {
    for (std::size_t k = 1; k < row.size(); ++k) {
        const Box before = text_box(info["elements"][row[k - 1]]), b = text_box(info["elements"][row[k]]);
        EXPECT_EQ(b.y, before.y) << "element " << row[k];
        EXPECT_EQ(b.h, before.h) << "element " << row[k];
        EXPECT_GT(b.x, before.x) << "element " << row[k] << " not right of element " << row[k - 1];
    }
}

// Area `area` (numbered from 1) of the gauge.
inline Box area_box(const json& info, int area) {
    const json& a = info["areas"][static_cast<std::size_t>(area - 1)]["box"];
    return {a[0].get<int>(), a[1].get<int>(), a[2].get<int>(), a[3].get<int>()};
}

inline bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline bool holds(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }
inline int centre_x(const Box& b) { return b.x + b.w / 2; }
inline int centre_y(const Box& b) { return b.y + b.h / 2; }

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

// The kinds of the gauge's elements in chain order.
inline json kinds(const json& info) {
    json out = json::array();
    for (const json& e : info["elements"]) out.push_back(e["kind"]);
    return out;
}

// The image of `element` lies under area `area`: the two overlap, so the area
// is where the user sees what it moves or lights.
inline void expect_image_under_area(Scenario& s, const std::string& gauge, std::size_t element, int area) {
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}");
    const Box image = image_box(s, gauge, info["elements"][element]);
    const Box box = area_box(info, area);
    EXPECT_TRUE(overlap(image, box)) << gauge << ": area " << area << " " << box << " misses element " << element << " "
                                     << image;
}

// The text of string `element` starts inside area `area`: the area lies over
// its label.
inline void expect_label_in_area(const json& info, std::size_t element, int area) {
    const Box label = text_box(info["elements"][element]), box = area_box(info, area);
    EXPECT_TRUE(holds(box, label.x, label.y))
        << "label " << element << " at (" << label.x << ", " << label.y << ") outside area " << area << " " << box;
}

// Every area has its middle inside the gauge (a press there reaches it), and
// no two overlap except the pairs listed (numbered from 1, lower first).
inline void expect_areas_inside_and_apart(const json& info, const std::vector<std::pair<int, int>>& touching = {}) {
    const Box gauge{0, 0, info["size"][0].get<int>(), info["size"][1].get<int>()};
    const int n = static_cast<int>(info["areas"].size());
    for (int a = 1; a <= n; ++a) {
        const Box box = area_box(info, a);
        EXPECT_TRUE(holds(gauge, centre_x(box), centre_y(box))) << "area " << a << " " << box << " off the gauge";
        for (int b = a + 1; b <= n; ++b) {
            const bool allowed = std::find(touching.begin(), touching.end(), std::pair{a, b}) != touching.end();
            EXPECT_EQ(overlap(box, area_box(info, b)), allowed) << "areas " << a << " and " << b;
        }
    }
}

// Element `element` is the last of the chain and its image covers the whole
// gauge: the battery mask hides everything drawn before it.
inline void expect_mask_over_all(Scenario& s, const std::string& gauge, const json& info, std::size_t element) {
    EXPECT_EQ(element + 1, info["elements"].size()) << "the mask is not drawn last";
    const Box mask = image_box(s, gauge, info["elements"][element]);
    EXPECT_EQ(mask.x, 0);
    EXPECT_EQ(mask.y, 0);
    EXPECT_EQ(mask.w, info["size"][0].get<int>());
    EXPECT_EQ(mask.h, info["size"][1].get<int>());
}

}  // namespace testing_support
