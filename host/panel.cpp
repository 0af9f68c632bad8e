/*
 * Parses a panel file of [WindowNN] and [Window Titles] sections into a Panel, checks that its
 * gauge modules are available and loaded, and draws its windows with cairo. parse_panel collects
 * windows, titles and gauges in maps keyed by number during one pass, then checks and orders them
 * after the file ends. As a result, windows come out by ascending window number and gauges by
 * ascending gaugeNN, whatever their order in the file. load_panel_gauges must run before a
 * PanelRenderer is built, because the renderer's constructor refuses any placement whose module
 * the host has not loaded.
 */
#include "panel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "errors.h"

namespace host {

namespace {

// Strips spaces, tabs and the carriage return left by CRLF line ends; an all-blank string gives an
// empty one.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// tolower gets an unsigned char so bytes above 127 are not passed as negative values.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// Always returns at least one part: "" gives [""] and "1,,2" gives ["1", "", "2"], leaving empty
// parts for the caller to refuse.
std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(separator, start);
        parts.push_back(trim(std::string_view(s).substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The number after `prefix` in a name like "Window00" or "gauge12".
std::optional<int> numbered(const std::string& name, const std::string& prefix) {
    // `prefix` must be lower case, since only the name's prefix is lowered; one to three
    // characters may follow it, so "Window07" with "window" gives 7, while "window" and
    // "window1000" give nothing.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 || lower(name.substr(0, prefix.size())) != prefix)
        return std::nullopt;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, err] = std::from_chars(first, last, n);
    // from_chars accepts a leading '-', so the first character is also required to be a digit, and
    // "window-1" is refused.
    if (err != std::errc() || end != last || !std::isdigit(static_cast<unsigned char>(*first))) return std::nullopt;
    return n;
}

bool valid_module_name(const std::string& name) {
    // Between 1 and 64 letters, digits or '_'.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
}

// Carries the file name so each error reads "FILE:LINE: what".
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    [[nodiscard]] HostError error(int line, const std::string& what) const {
        return HostError(file_ + ":" + std::to_string(line) + ": " + what);
    }

    // Integers separated by commas: exactly `count` of them (or `min_count` to
    // `count`), each within [lo, hi].
    std::vector<int> integers(int line, const std::string& key, const std::string& text, std::size_t min_count,
                              std::size_t count, int lo, int hi, const char* form) const {
        // Count first, then each part: "10,20" for size gives [10, 20]; "10,20,30" fails the
        // count, "10,x" fails as not an integer, and "0,20" fails the range 1..16384.
        const auto parts = split(text, ',');
        if (parts.size() < min_count || parts.size() > count)
            throw error(line, key + ": expected " + form + ", got \"" + text + "\"");
        std::vector<int> out;
        for (const auto& p : parts) {
            int v = 0;
            const auto [end, err] = std::from_chars(p.data(), p.data() + p.size(), v);
            if (p.empty() || err != std::errc() || end != p.data() + p.size())
                throw error(line, key + ": \"" + p + "\" is not an integer (expected " + form + ")");
            if (v < lo || v > hi)
                throw error(line, key + ": " + p + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
            out.push_back(v);
        }
        return out;
    }

private:
    std::string file_;
};

// Bound on every window and gauge coordinate and size, taken negative as well for positions.
constexpr int MAX_PIXELS = 16384;

}  // namespace

// Distinct module names in order of first placement, windows in panel order.
std::vector<std::string> Panel::modules() const {
    std::vector<std::string> out;
    for (const auto& w : windows)
        for (const auto& g : w.gauges)
            if (std::find(out.begin(), out.end(), g.module) == out.end()) out.push_back(g.module);
    return out;
}

const PanelWindow& Panel::window(int number) const {
    for (const auto& w : windows)
        if (w.number == number) return w;
    // The message names the section as it would be written in the file, zero-padded: window 3 is
    // [Window03].
    throw HostError(file + ": no window " + std::to_string(number) + " (no [Window" +
                    (number < 10 ? "0" : "") + std::to_string(number) + "] section)");
}

Panel parse_panel(std::istream& in, const std::string& file) {
    const Reader r(file);
    Panel panel;
    panel.file = file;
    std::map<int, PanelWindow> windows;
    std::map<int, std::pair<std::string, int>> titles;  // window number: title, line
    std::map<int, std::map<int, PanelGauge>> gauges;     // window number: gauge number: gauge
    std::map<int, std::set<std::string>> keys_seen;
    enum class Section { none, window_titles, window } section = Section::none;
    bool titles_seen = false;
    int current = 0;
    std::map<int, bool> sized;

    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string text = trim(raw);
        // Whole-line comments start with ';' or '//'; otherwise a ';' ends the line's content, and
        // since the first character is not ';', what remains is never empty, so front() and back()
        // below always have a character.
        if (text.empty() || text[0] == ';' || text.rfind("//", 0) == 0) continue;
        if (const auto semicolon = text.find(';'); semicolon != std::string::npos) text = trim(text.substr(0, semicolon));

        if (text.front() == '[') {
            if (text.back() != ']') throw r.error(line, "section header without closing ']': " + text);
            const std::string name = trim(text.substr(1, text.size() - 2));
            // Section names are trimmed and compared without case, so "[ window titles ]" also
            // matches.
            if (equal_ignoring_case(name, "Window Titles")) {
                if (titles_seen) throw r.error(line, "second [Window Titles] section");
                titles_seen = true;
                section = Section::window_titles;
                continue;
            }
            const auto number = numbered(name, "window");
            if (!number) throw r.error(line, "unknown section [" + name + "] (expected [WindowNN] or [Window Titles])");
            // The earlier section is still in the map, so the message can point at its line.
            if (windows.count(*number) != 0)
                throw r.error(line, "second [" + name + "] section (first at line " +
                                        std::to_string(windows[*number].line) + ")");
            PanelWindow& w = windows[*number];
            w.number = *number;
            w.line = line;
            section = Section::window;
            current = *number;
            continue;
        }

        const auto equals = text.find('=');
        if (equals == std::string::npos) throw r.error(line, "expected key=value or [section], got \"" + text + "\"");
        // Keys are compared in lower case; values keep their case.
        const std::string key = lower(trim(text.substr(0, equals)));
        const std::string value = trim(text.substr(equals + 1));
        if (key.empty()) throw r.error(line, "key missing before '='");
        if (section == Section::none) throw r.error(line, "\"" + key + "\" outside a section");

        if (section == Section::window_titles) {
            const auto number = numbered(key, "window");
            if (!number) throw r.error(line, "unknown key \"" + key + "\" in [Window Titles] (expected windowNN)");
            if (titles.count(*number) != 0) throw r.error(line, "second title for window " + std::to_string(*number));
            titles[*number] = {value, line};
            continue;
        }

        // `current` is the number of the latest [WindowNN] header; Section::window is only ever
        // set together with `current`.
        PanelWindow& w = windows[current];
        // Duplicates are tracked per window by key text, so a repeated size or gauge03 line is
        // refused.
        if (!keys_seen[current].insert(key).second) throw r.error(line, "\"" + key + "\" given twice in this window");
        if (key == "size_mm") {
            const auto v = r.integers(line, key, value, 2, 2, 1, 100000, "width,height");
            w.size_mm = std::make_pair(v[0], v[1]);
        } else if (key == "position") {
            const auto v = r.integers(line, key, value, 2, 2, -MAX_PIXELS, MAX_PIXELS, "x,y");
            w.x = v[0];
            w.y = v[1];
        } else if (key == "size") {
            const auto v = r.integers(line, key, value, 2, 2, 1, MAX_PIXELS, "width,height");
            w.width = v[0];
            w.height = v[1];
            sized[current] = true;
        } else if (key == "background_color") {
            const auto v = r.integers(line, key, value, 3, 3, 0, 255, "red,green,blue");
            // Packs 0xRRGGBB: 255,128,0 gives 0xFF8000.
            w.background = static_cast<std::uint32_t>(v[0] << 16 | v[1] << 8 | v[2]);
        } else if (const auto number = numbered(key, "gauge")) {
            const auto comma = value.find(',');
            // Without a comma the whole value is taken as module!name, and the missing position is
            // reported after the name checks.
            const std::string who = trim(value.substr(0, comma));
            const auto bang = who.find('!');
            if (bang == std::string::npos)
                throw r.error(line, key + ": expected <module>!<gauge name>, x, y[, width[, height]], got \"" + value + "\"");
            PanelGauge g;
            g.module = trim(who.substr(0, bang));
            g.name = trim(who.substr(bang + 1));
            g.line = line;
            if (!valid_module_name(g.module)) throw r.error(line, key + ": bad module name \"" + g.module + "\"");
            if (g.name.empty()) throw r.error(line, key + ": gauge name missing after '!'");
            if (comma == std::string::npos) throw r.error(line, key + ": position x, y missing after \"" + who + "\"");
            const auto v = r.integers(line, key, value.substr(comma + 1), 2, 4, -MAX_PIXELS, MAX_PIXELS,
                                      "x, y[, width[, height]]");
            g.x = v[0];
            g.y = v[1];
            if (v.size() > 2) {
                // The shared range allows negatives for x and y, so width and height are checked
                // to be positive here.
                if (v[2] <= 0) throw r.error(line, key + ": width must be positive");
                g.width = v[2];
            }
            if (v.size() > 3) {
                if (v[3] <= 0) throw r.error(line, key + ": height must be positive");
                g.height = v[3];
            }
            // Stored by gauge number, so gauges are drawn in gaugeNN order rather than file order.
            gauges[current][*number] = std::move(g);
        } else {
            throw r.error(line, "unknown key \"" + key +
                                    "\" (expected size_mm, position, size, background_color or gaugeNN)");
        }
    }

    if (windows.empty()) throw HostError(file + ": no [WindowNN] section");
    for (auto& [number, w] : windows) {
        // sized[] reads false for a window that never gave a size line, so every window needs one.
        if (!sized[number]) throw r.error(w.line, "[Window" + std::string(number < 10 ? "0" : "") +
                                                      std::to_string(number) + "] has no size=width,height");
        for (auto& [n, g] : gauges[number]) w.gauges.push_back(std::move(g));
    }
    // Titles are matched after the whole file is read, so [Window Titles] may come before or after
    // the windows it names.
    for (const auto& [number, title] : titles) {
        const auto it = windows.find(number);
        if (it == windows.end())
            throw r.error(title.second, "title for window " + std::to_string(number) + ", which has no section");
        it->second.title = title.first;
    }
    // The map order makes panel.windows ascending by window number.
    for (auto& [number, w] : windows) panel.windows.push_back(std::move(w));
    return panel;
}

Panel load_panel(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw HostError("cannot read panel file " + file.string());
    return parse_panel(in, file.string());
}

namespace {
const PanelGauge& first_placement(const Panel& panel, const std::string& module) {
    for (const auto& w : panel.windows)
        for (const auto& g : w.gauges)
            if (g.module == module) return g;
    // Supplies the line number for the unknown-module error in load_panel_gauges.
    throw HostError(panel.file + ": module " + module + " is not placed");
}
}  // namespace

void load_panel_gauges(Host& host, const Panel& panel) {
    // Every module must be one the host lists as available; the error points at the module's first
    // placement line.
    const auto known = host.available();
    std::vector<std::string> to_load;
    for (const auto& module : panel.modules()) {
        if (std::find(known.begin(), known.end(), module) == known.end())
            throw HostError(panel.file + ":" + std::to_string(first_placement(panel, module).line) +
                            ": unknown gauge module \"" + module + "\"");
        // Modules already loaded are skipped, and the rest are loaded in one call, in order of
        // first placement.
        if (host.find(module) == nullptr) to_load.push_back(module);
    }
    if (!to_load.empty()) host.load(to_load);
}

PanelRenderer::PanelRenderer(Host& host, Panel panel) : panel_(std::move(panel)) {
    for (const auto& w : panel_.windows) {
        for (const auto& g : w.gauges) {
            const auto at = panel_.file + ":" + std::to_string(g.line) + ": ";
            Gauge* gauge = host.find(g.module);
            if (gauge == nullptr) throw HostError(at + "gauge module \"" + g.module + "\" is not loaded");
            // A null header name counts as empty, which matches no gauge name, because parse_panel
            // refuses empty ones.
            const std::string declared = gauge->header->name != nullptr ? gauge->header->name : "";
            if (!equal_ignoring_case(declared, g.name))
                throw HostError(at + "module " + g.module + " has no gauge \"" + g.name + "\" (its gauge is \"" +
                                declared + "\")");
            // One GaugeRenderer per module, shared by all its placements; renderers_ keeps them in
            // order of first placement.
            const bool known = std::any_of(renderers_.begin(), renderers_.end(),
                                           [&](const auto& r) { return r.first == g.module; });
            if (!known) renderers_.emplace_back(g.module, std::make_unique<GaugeRenderer>(*gauge));
        }
    }
}

GaugeRenderer& PanelRenderer::renderer(const std::string& module) {
    for (auto& [name, r] : renderers_)
        if (name == module) return *r;
    throw HostError("gauge module \"" + module + "\" is not on the panel");
}

void PanelRenderer::draw_window(cairo_t* cr, const PanelWindow& window) {
    // save and restore confine the clip and source colour to this window, so the next window drawn
    // is not clipped to this one.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, window.width, window.height);
    cairo_clip(cr);
    // Unpacks 0xRRGGBB into cairo's 0..1 channels.
    cairo_set_source_rgb(cr, (window.background >> 16 & 0xFF) / 255.0, (window.background >> 8 & 0xFF) / 255.0,
                         (window.background & 0xFF) / 255.0);
    cairo_paint(cr);
    // Gauges are drawn in order, so a later one covers an earlier one where they overlap.
    for (const auto& g : window.gauges) {
        GaugeRenderer& r = renderer(g.module);
        // Without a width the renderer's own size is used; without a height the aspect is kept, so
        // a 200x100 gauge drawn 300 wide gets 150 high.
        const double w = g.width ? *g.width : r.width();
        const double h = g.height ? *g.height : w * r.height() / r.width();
        r.draw_at(cr, g.x, g.y, w, h);
    }
    cairo_restore(cr);
}

Surface PanelRenderer::render_window(int number) {
    const PanelWindow& w = panel_.window(number);
    // The image has the window's size with the window at its origin; the window's panel position
    // is not used.
    Surface image = make_image(w.width, w.height);
    Context cr = make_context(image.get());
    draw_window(cr.get(), w);
    return image;
}

Surface PanelRenderer::render_all() {
    // The canvas reaches from 0,0 to the furthest window edge and is filled black where no window
    // lies.
    int right = 0;
    int bottom = 0;
    for (const auto& w : panel_.windows) {
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
    }
    Surface image = make_image(right, bottom);
    Context cr = make_context(image.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    for (const auto& w : panel_.windows) {
        cairo_save(cr.get());
        cairo_translate(cr.get(), w.x, w.y);
        draw_window(cr.get(), w);
        cairo_restore(cr.get());
    }
    return image;
}

}  // namespace host
