// What the gauge tests share: the operations a gauge is expected to ask of the
// host (events and sound cues), the scenario lines that drive it, and the text
// of a label string.
#pragma once

#include <cstring>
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

// The image of `element` lies under area `area`: the two overlap, so the area
// is where the user sees what it moves or lights.
inline void expect_image_under_area(Scenario& s, const std::string& gauge, std::size_t element, int area) {
    const json info = s.ok(R"({"cmd":"info","gauge":")" + gauge + "\"}");
    const Box image = image_box(s, gauge, info["elements"][element]);
    const json& a = info["areas"][area - 1]["box"];
    const Box box{a[0].get<int>(), a[1].get<int>(), a[2].get<int>(), a[3].get<int>()};
    EXPECT_TRUE(image.x < box.x + box.w && box.x < image.x + image.w && image.y < box.y + box.h &&
                box.y < image.y + image.h)
        << gauge << ": area " << area << " (" << box.x << ", " << box.y << ", " << box.w << ", " << box.h
        << ") misses element " << element << " (" << image.x << ", " << image.y << ", " << image.w << ", " << image.h
        << ")";
}

}  // namespace testing_support
