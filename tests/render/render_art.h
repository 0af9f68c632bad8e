// The render test gauge's bitmaps, drawn pixel by pixel in a few flat colours
// so that every probe knows the colour it expects.
#pragma once

#include <cstdint>
#include <filesystem>

namespace render_art {

inline constexpr std::uint32_t GREY = 0x3c3c3c;  // background
inline constexpr std::uint32_t WHITE = 0xffffff;
inline constexpr std::uint32_t RED = 0xdc2828;
inline constexpr std::uint32_t GREEN = 0x28c83c;
inline constexpr std::uint32_t BLUE = 0x3c5ae6;
inline constexpr std::uint32_t YELLOW = 0xf0c828;

// Writes every bitmap of the gauge as <id>.bmp into `folder` (made if needed).
void draw_bitmaps(const std::filesystem::path& folder);

}  // namespace render_art
