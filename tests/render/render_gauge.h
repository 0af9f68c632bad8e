// The render test gauge's layout: bitmap ids, positions and tokens, shared by
// the gauge and by the tests that draw its bitmaps and probe its pixels.
#pragma once

#include "records.h"

namespace render_gauge {

inline constexpr int WIDTH = 120;
inline constexpr int HEIGHT = 90;

inline constexpr UINT32 BACKGROUND = 0x100;
inline constexpr UINT32 SPRITE = 0x1100;  // 28 x 28 texture, mask 40 x 40 disc
inline constexpr UINT32 BLOCK = 0x1200;   // 8 x 8 picture, mask 40 x 10
inline constexpr UINT32 TAPE = 0x1300;    // 10 x 40 picture (yellow over blue), mask 10 x 20
inline constexpr UINT32 SLIDER = 0x1400;  // 10 x 10 white with a black 4 x 4 hole
inline constexpr UINT32 ICON = 0x1500;    // images 0x1500 red, 0x1501 green; 0x1502 missing
inline constexpr UINT32 LAMP = 0x1600;    // 10 x 10 red
inline constexpr UINT32 NEEDLE = 0x1700;  // 21 x 3 white, pivot (1, 1)

inline constexpr PIXPOINT SPRITE_POS{2, 2};
inline constexpr PIXPOINT SPRITE_CENTRE{20, 20};
inline constexpr PIXPOINT BLOCK_POS{50, 4};
inline constexpr PIXPOINT TAPE_POS{100, 4};
inline constexpr PIXPOINT SLIDER_POS{50, 20};
inline constexpr PIXPOINT ICON_POS{70, 20};
inline constexpr PIXPOINT LAMP_POS{84, 20};
inline constexpr PIXPOINT NEEDLE_PIVOT{62, 56};

inline constexpr UINT32 SPRITE_X = 0x501;
inline constexpr UINT32 SPRITE_Y = 0x502;
inline constexpr UINT32 SPRITE_ROT = 0x503;
inline constexpr UINT32 BLOCK_X = 0x504;
inline constexpr UINT32 TAPE_Y = 0x505;
inline constexpr UINT32 SLIDER_X = 0x506;
inline constexpr UINT32 SLIDER_Y = 0x507;
inline constexpr UINT32 ICON_TOKEN = 0x508;
inline constexpr UINT32 LAMP_TOKEN = 0x509;
inline constexpr UINT32 NEEDLE_TOKEN = 0x50a;

}  // namespace render_gauge
