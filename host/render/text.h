// Text on gauges: which font draws a gauge font name, how large, and which
// part of a string element's buffer shows (GaugeRenderer draws it; the rules
// are told in gauge_renderer.h).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Font size of a string element, as a fraction of its box height.
inline constexpr double FONT_SIZE_OF_BOX = 0.8;
// The width "Quartz" text is drawn at, as a fraction of DSEG7 Classic's own:
// digits in the proportions of a radio's or a fuel gauge's liquid-crystal
// display (DSEG7's are 0.83 of the font size wide; these 0.58), as the
// gauges' display windows are drawn for.
inline constexpr double QUARTZ_WIDTH = 0.7;
// A segment display's cells: "Quartz" digits keep SEGMENT_GAP of the font's
// width between them, and a point takes a cell of its own, SEGMENT_POINT_CELL
// wide, as on the display (the font draws its point in no width over the digit
// before it, where at a display's size it cannot be seen: "9.0" read "90").
inline constexpr double SEGMENT_GAP = 0.12;
inline constexpr double SEGMENT_POINT_CELL = 0.32;
// A segment display's unlit segments show faintly, at this fraction of the
// text colour, as on a lit display.
inline constexpr double SEGMENT_UNLIT = 0.08;
// Pixels a text's room keeps clear before the next text on its line.
inline constexpr double TEXT_GAP = 1;
// A run of this many spaces ends a string's visible text: the padding of a
// label string ("APR%200.0f"), which hides its number. Longer than any gap
// inside a label (the overhead's "LANDING" and "PNL" stand 15 spaces apart),
// shorter than the narrowest padding field a label uses (99 spaces).
inline constexpr std::size_t LABEL_PADDING_SPACES = 32;

// How many characters of a string element's text buffer are its visible text.
std::size_t visible_text_length(const char* text, std::size_t capacity);

// The font family that draws a gauge font name.
std::string font_family(const std::string& gauge_font);
// How wide that family's glyphs are drawn, as a fraction of their own width.
double font_width(const std::string& gauge_font);
// Whether a font family is the segment display's.
bool is_segment_family(std::string_view family);
// Places a segment display's glyphs in their cells (SEGMENT_GAP,
// SEGMENT_POINT_CELL); `em` is the font's size along x. The glyphs are those of
// `text`, one a character, as `cr`'s font shapes them. Returns the unlit
// segments of those cells: an "8" in each character's cell, a point in each
// point's.
std::vector<cairo_glyph_t> place_in_segment_cells(cairo_t* cr, std::vector<cairo_glyph_t>& glyphs,
                                                  std::string_view text, double em);
// The text buffer up to its NUL (at most `capacity` bytes), its bytes read as
// Latin-1, as UTF-8.
std::string utf8_text(const char* text, std::size_t capacity);
// Sets the font size `size`, the face's glyphs drawn at `width` of their width.
void set_font_size(cairo_t* cr, double size, double width);

}  // namespace host
