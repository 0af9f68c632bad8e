/*
 * Maps gauge font names to installed families and horizontal widths, converts Latin-1 text buffers
 * to UTF-8, finds how much of a string element's buffer shows, and lays out segment-display glyphs
 * in fixed cells. GaugeRenderer::font uses both font_family and font_width, which read the same
 * table, and caches one Cairo toy face per family and boldness. place_in_segment_cells expects
 * glyphs already shaped by `cr`'s current font, one for each character of `text`. next_text
 * searches the renderer's recorded text starts for the nearest one that a text's box would run
 * into.
 */
#include "host/render/text.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "host/render/gauge_renderer.h"

namespace host {

namespace {

// Each byte goes through unsigned char because tolower of a negative char is undefined; the sizes
// are compared first so std::equal never reads past the end of `b`.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct FontMapping {
    std::string_view name;
    std::string_view family;
    double width;
};
// A name not listed falls through: font_family returns it as given and font_width returns 1.
constexpr FontMapping FONTS[] = {
    {"Arial", "Liberation Sans", 1},
    {"Arial Narrow", "Liberation Sans Narrow", 1},
    {"Quartz", "DSEG7 Classic", QUARTZ_WIDTH},
};
// The family of the segment display's font.
constexpr std::string_view SEGMENT_FAMILY = "DSEG7 Classic";
// Linear scan, case-insensitive, so "arial" finds Liberation Sans; returns null for any other
// name.
const FontMapping* mapping(const std::string& gauge_font) {
    for (const FontMapping& f : FONTS)
        if (equal_ignoring_case(f.name, gauge_font)) return &f;
    return nullptr;
}


}  // namespace

// The text buffer up to its NUL, its bytes read as Latin-1, as UTF-8.
std::string utf8_text(const char* text, std::size_t capacity) {
    std::string out;
    // Stops at `capacity` when the buffer holds no NUL.
    for (std::size_t i = 0; i < capacity && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void set_font_size(cairo_t* cr, double size, double width) {
    cairo_matrix_t m;
    // Only x is scaled by `width`: for Quartz at size 20 an em is 14 pixels wide and 20 high.
    cairo_matrix_init_scale(&m, size * width, size);
    cairo_set_font_matrix(cr, &m);
}

std::string font_family(const std::string& gauge_font) {
    const FontMapping* f = mapping(gauge_font);
    return f != nullptr ? std::string(f->family) : gauge_font;
}

double font_width(const std::string& gauge_font) {
    const FontMapping* f = mapping(gauge_font);
    return f != nullptr ? f->width : 1.0;
}

bool is_segment_family(std::string_view family) { return family == SEGMENT_FAMILY; }

std::vector<cairo_glyph_t> place_in_segment_cells(cairo_t* cr, std::vector<cairo_glyph_t>& glyphs,
                                                  std::string_view text, double em) {
    // The glyphs of every segment of a cell and of a point.
    cairo_glyph_t* all = nullptr;
    int count = 0;
    std::vector<cairo_glyph_t> unlit;
    // Shaping "8." yields the glyph with every segment lit and the point; unless this gives
    // exactly two glyphs, no unlit glyphs are returned, but placement still happens.
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, "8.", 2, &all, &count, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS)
        count = 0;
    const bool have_unlit = count == 2;
    const unsigned long eight = have_unlit ? all[0].index : 0;
    const unsigned long point = have_unlit ? all[1].index : 0;
    cairo_glyph_free(all);
    double shift = 0;
    for (std::size_t i = 0; i < glyphs.size() && i < text.size(); ++i) {
        if (text[i] == '.') {
            // The point's ink in the middle of its own cell.
            cairo_glyph_t alone = glyphs[i];
            alone.x = 0;
            alone.y = 0;
            cairo_text_extents_t ink;
            cairo_glyph_extents(cr, &alone, 1, &ink);
            // With em 14 the point cell is 4.48 wide: the ink centre lands 2.24 past the shifted
            // origin, and every later glyph moves 4.48 further right.
            glyphs[i].x += shift + SEGMENT_POINT_CELL * em / 2 - (ink.x_bearing + ink.width / 2);
            shift += SEGMENT_POINT_CELL * em;
            if (have_unlit) unlit.push_back({point, glyphs[i].x, glyphs[i].y});
            continue;
        }
        // A gap goes only between two digit cells, since a point's cell already separates its
        // neighbours: in "9.0" the '0' moves 4.48 at em 14, while in "90" it moves 1.68.
        if (i > 0 && text[i - 1] != '.') shift += SEGMENT_GAP * em;
        glyphs[i].x += shift;
        if (have_unlit) unlit.push_back({eight, glyphs[i].x, glyphs[i].y});
    }
    return unlit;
}

// A null name is treated as "Arial"; the cache key is (family, bold), and the width comes from the
// name's table entry.
GaugeRenderer::Font& GaugeRenderer::font(const char* name, SINT32 weight) {
    std::string family = font_family(name != nullptr ? name : "Arial");
    // A segment display's lit segments are bold whatever the weight: thin ones
    // read as unlit at a display's size.
    const bool bold = weight >= 600 || is_segment_family(family);
    auto key = std::make_pair(std::move(family), bold);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        Font f;
        f.width = font_width(name != nullptr ? name : "Arial");
        f.face.reset(cairo_toy_font_face_create(key.first.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                                bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
        found = fonts_.emplace(std::move(key), std::move(f)).first;
    }
    return found->second;
}

std::size_t visible_text_length(const char* text, std::size_t capacity) {
    // Length ends at the first NUL, or at `capacity` when there is none.
    const std::size_t length = std::find(text, text + capacity, '\0') - text;
    // A label string pads its number far to the right with a field of spaces:
    // the text ends where such a run of spaces begins.
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        run = text[i] == ' ' ? run + 1 : 0;
        // Returns where the run began: "APR" followed by 32 spaces gives run 32 at i 34, and 35 -
        // 32 = 3.
        if (run == LABEL_PADDING_SPACES) return i + 1 - run;
    }
    std::size_t end = length;
    while (end > 0 && text[end - 1] == ' ') --end;  // trailing spaces take no room
    return end;
}

// Returns the x of the nearest start lying strictly inside the box to its right whose vertical
// overlap is at least half the shorter height, or infinity when there is none. Box y 10–30 against
// a start at y 20 with height 20 overlaps by 10, which equals 20 / 2 and so counts.
double GaugeRenderer::next_text(PIXPOINT position, PIXPOINT box) const {
    double next = std::numeric_limits<double>::infinity();
    for (const TextStart& t : text_starts_) {
        const double shared = std::min<double>(position.y + box.y, t.y + t.height) - std::max(position.y, t.y);
        if (t.x > position.x && t.x < position.x + box.x && t.x < next && shared >= std::min(box.y, t.height) / 2.0)
            next = t.x;
    }
    return next;
}


}  // namespace host
