/*
 * Reduces a picture to at most 255 opaque colours plus the transparent entry 0. quantise counts
 * each opaque colour in an ordered map. When there are few enough colours, it uses them directly
 * as the palette; otherwise median_cut splits them into boxes and each box's weighted mean becomes
 * an entry. Each distinct colour is then matched once to its nearest entry, and every opaque pixel
 * takes that entry. Ordered maps and a stable sort make the same input always give the same
 * output.
 */
#include "quantise.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace art {

namespace {

// Replaces pure black wherever an opaque colour would be 0, so no entry from 1 to 255 duplicates
// the transparent black of entry 0.
constexpr std::uint32_t DARK_PAINT = 0x010101;  // the darkest opaque colour
constexpr std::size_t COLOURS = 255;            // entries 1..255

// c of 0, 1 or 2 selects red, green or blue from 0x00RRGGBB; for example channel(0x12AB34, 1) is
// 0xAB.
int channel(std::uint32_t rgb, int c) { return static_cast<int>(rgb >> (16 - 8 * c) & 0xFF); }

struct Box {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> colours;  // colour, pixel count
    std::uint64_t pixels = 0;

    // Only a strictly larger range replaces the best, so ties go to the earlier channel: red, then
    // green, then blue.
    [[nodiscard]] std::pair<int, int> widest() const {  // channel, its range
        int best = 0;
        int range = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255;
            int hi = 0;
            for (const auto& [rgb, n] : colours) {
                lo = std::min(lo, channel(rgb, c));
                hi = std::max(hi, channel(rgb, c));
            }
            if (hi - lo > range) {
                range = hi - lo;
                best = c;
            }
        }
        return {best, range};
    }

    // Pixel-weighted and rounded to nearest: one channel holding 10 on three pixels and 20 on one
    // gives (30 + 20 + 2) / 4 = 13. Relies on pixels equalling the sum of the counts.
    [[nodiscard]] std::uint32_t mean() const {
        std::array<std::uint64_t, 3> sum{};
        for (const auto& [rgb, n] : colours)
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += static_cast<std::uint64_t>(channel(rgb, c)) * n;
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= static_cast<std::uint32_t>((sum[static_cast<std::size_t>(c)] + pixels / 2) / pixels) << (16 - 8 * c);
        return out == 0 ? DARK_PAINT : out;
    }
};

// Splits boxes at the pixel median of their widest channel until there are
// `count` boxes or no box can be split.
std::vector<Box> median_cut(Box all, std::size_t count) {
    std::vector<Box> boxes{std::move(all)};
    while (boxes.size() < count) {
        // The box to split: the most pixels times the widest range.
        std::size_t pick = boxes.size();
        std::uint64_t score = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            // The score is pixels times (range + 1); on equal scores the first box wins.
            const auto s = boxes[i].pixels * static_cast<std::uint64_t>(boxes[i].widest().second + 1);
            if (s > score) {
                score = s;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const int c = box.widest().first;
        // The sort is stable, so colours that are equal in channel c keep their histogram order
        // and the cut stays deterministic.
        std::stable_sort(box.colours.begin(), box.colours.end(),
                         [c](const auto& a, const auto& b) { return channel(a.first, c) < channel(b.first, c); });
        std::uint64_t seen = 0;
        // cut stays between 1 and size - 1, so both halves keep at least one colour. With counts
        // 5, 1, 1, the first step gives seen 5 and 10 >= 7, so cut is 1 and the halves hold 5 and
        // 2 pixels.
        std::size_t cut = 1;
        for (; cut < box.colours.size() - 1; ++cut) {
            seen += box.colours[cut - 1].second;
            if (seen * 2 >= box.pixels) break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
        box.colours.resize(cut);
        box.pixels = 0;
        for (const auto& [rgb, n] : box.colours) box.pixels += n;
        for (const auto& [rgb, n] : upper.colours) upper.pixels += n;
        // The push comes last because it may reallocate the vector and leave `box` dangling.
        boxes.push_back(std::move(upper));
    }
    return boxes;
}

}  // namespace

host::PaletteBitmap quantise(int width, int height, const std::vector<std::uint32_t>& rgb,
                             const std::vector<bool>& transparent) {
    host::PaletteBitmap out;
    out.width = width;
    out.height = height;
    out.pixels.assign(rgb.size(), 0);

    std::map<std::uint32_t, std::uint64_t> histogram;
    for (std::size_t i = 0; i < rgb.size(); ++i)
        if (!transparent[i]) ++histogram[rgb[i] == 0 ? DARK_PAINT : rgb[i] & 0xFFFFFF];
    // With no opaque pixel, every pixel stays 0 and no entry past 0 is written.
    if (histogram.empty()) return out;

    std::vector<std::uint32_t> palette;
    if (histogram.size() <= COLOURS) {
        // Entries follow ascending colour value, the map's order.
        for (const auto& [colour, n] : histogram) palette.push_back(colour);
    } else {
        Box all;
        all.colours.assign(histogram.begin(), histogram.end());
        for (const auto& [colour, n] : all.colours) all.pixels += n;
        for (const Box& b : median_cut(std::move(all), COLOURS)) palette.push_back(b.mean());
    }
    // Entries are offset by one so that entry 0 stays transparent black.
    for (std::size_t i = 0; i < palette.size(); ++i) out.palette[i + 1] = palette[i];

    std::map<std::uint32_t, std::uint8_t> nearest;
    for (const auto& [colour, n] : histogram) {
        int best = 0;
        int best_d = 1 << 30;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const int dr = channel(palette[i], 0) - channel(colour, 0);
            const int dg = channel(palette[i], 1) - channel(colour, 1);
            const int db = channel(palette[i], 2) - channel(colour, 2);
            // Squared distance weighted 3, 4 and 2 for red, green and blue; the strict < keeps the
            // lowest entry on a tie.
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < best_d) {
                best_d = d;
                best = static_cast<int>(i);
            }
        }
        nearest[colour] = static_cast<std::uint8_t>(best + 1);
    }
    for (std::size_t i = 0; i < rgb.size(); ++i)
        if (!transparent[i]) out.pixels[i] = nearest[rgb[i] == 0 ? DARK_PAINT : rgb[i] & 0xFFFFFF];
    return out;
}

}  // namespace art
