/*
 * Turns the INI text of a panel file into a Panel, then loads the modules it places. parse_panel
 * reads entries one at a time from IniReader and tracks the current section. It collects windows,
 * titles and gauge lines in maps keyed by number, so windows, and each window's gauges, come out
 * in number order whatever order the file gives them. Only after the whole file is read does it
 * check each window's size, its reach in the panel image and the shared pixel budget, and attach
 * titles. load_panel_gauges takes the parsed Panel and a Host and loads what is missing.
 */
#include "host/panel/panel_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>

#include "host/base/errors.h"
#include "host/panel/ini.h"
#include "host/base/text.h"

namespace host {

namespace {

// The number after `prefix` in a name like "Window00" or "gauge12".
std::optional<int> numbered(const std::string& name, const std::string& prefix) {
    // The prefix must be passed in lower case, since only the name's head is lowered. At most
    // three characters may follow it, so numbers run 0 to 999: "Window07" gives 7, and
    // "window1000" is refused by its length.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 ||
        lower(name.substr(0, prefix.size())) != prefix)
        return std::nullopt;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, err] = std::from_chars(first, last, n);
    // from_chars for int accepts a leading '-', so the first character must itself be a digit,
    // which refuses "window-1". The end test refuses trailing text such as "window1a".
    if (err != std::errc() || end != last || !std::isdigit(static_cast<unsigned char>(*first))) return std::nullopt;
    return n;
}

// Letters, digits and underscores only, 1 to 64 of them, so a module name holds no path separator
// or dot.
bool valid_module_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Integers separated by commas: exactly `count` of them (or `min_count` to
// `count`), each within [lo, hi].
std::vector<int> integers(const IniReader& r, int line, const std::string& key, const std::string& text,
                          std::size_t min_count, std::size_t count, int lo, int hi, const char* form) {
    // A wrong count is refused before any part is read, e.g. "1,2,3" where a width,height pair is
    // wanted.
    const auto parts = split(text, ',');
    if (parts.size() < min_count || parts.size() > count)
        throw r.error(line, key + ": expected " + form + ", got " + in_quotes(text));
    std::vector<int> out;
    for (const auto& p : parts) {
        int v = 0;
        const auto [end, err] = std::from_chars(p.data(), p.data() + p.size(), v);
        // The parse must reach the part's end, so "12px" is refused rather than read as 12. A
        // number too large for int fails inside from_chars and is refused the same way.
        if (p.empty() || err != std::errc() || end != p.data() + p.size())
            throw r.error(line, key + ": " + in_quotes(p) + " is not an integer (expected " + form + ")");
        if (v < lo || v > hi)
            throw r.error(line, key + ": " + p + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        out.push_back(v);
    }
    return out;
}

}  // namespace

// A linear search over out keeps each module once, in order of first placement: windows in number
// order, then their gauges in number order.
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
    // No number outside 0..999 can name a section, since numbered takes at most three digits, so
    // the message gives the range instead of a section.
    if (number < 0 || number > 999)
        throw HostError(file + ": no window " + std::to_string(number) + " (windows are numbered 0 to 999)");
    // Single-digit numbers are padded in the message: 5 gives [Window05], 12 gives [Window12].
    throw HostError(file + ": no window " + std::to_string(number) + " (no [Window" + (number < 10 ? "0" : "") +
                    std::to_string(number) + "] section)");
}

Panel parse_panel(std::istream& in, const std::string& file) {
    IniReader r(in, file);
    Panel panel;
    panel.file = file;
    // The maps keyed by number sort windows and gauges; the Panel receives them in that sorted
    // order at the end.
    std::map<int, PanelWindow> windows;
    std::map<int, std::pair<std::string, int>> titles;  // window number: title, line
    std::map<int, std::map<int, PanelGauge>> gauges;    // window number: gauge number: gauge
    std::map<int, std::set<std::string>> keys_seen;
    // Key lines before any section header are refused; every key line belongs to whichever section
    // header came last.
    enum class Section { none, window_titles, window } section = Section::none;
    bool titles_seen = false;
    int current = 0;
    // Records whether a window gave size=. It is checked only after reading, since size is
    // required but may appear anywhere in its section.
    std::map<int, bool> sized;

    while (const auto entry = r.next()) {
        const int line = entry->line;
        if (entry->kind == IniLine::Kind::section) {
            const std::string& name = entry->name;
            if (equal_ignoring_case(name, "Window Titles")) {
                if (titles_seen) throw r.error(line, "second [Window Titles] section");
                titles_seen = true;
                section = Section::window_titles;
                continue;
            }
            const auto number = numbered(name, "window");
            if (!number)
                throw r.error(line, "unknown section [" + excerpt(name) + "] (expected [WindowNN] or [Window Titles])");
            // A repeated number is refused even when spelled differently, as [Window7] and
            // [window07] both give 7.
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

        // Keys are lowered, so "Size" after "size" counts as the same key, both in the comparisons
        // below and in keys_seen.
        const std::string key = lower(entry->name);
        const std::string& value = entry->value;
        if (section == Section::none) throw r.error(line, in_quotes(key) + " outside a section");

        if (section == Section::window_titles) {
            const auto number = numbered(key, "window");
            if (!number)
                throw r.error(line, "unknown key " + in_quotes(key) + " in [Window Titles] (expected windowNN)");
            if (titles.count(*number) != 0) throw r.error(line, "second title for window " + std::to_string(*number));
            titles[*number] = {value, line};
            continue;
        }

        // current is the number of the last [WindowNN] opened; the section is a window here, so
        // this entry already exists.
        PanelWindow& w = windows[current];
        if (!keys_seen[current].insert(key).second) throw r.error(line, in_quotes(key) + " given twice in this window");
        if (key == "size_mm") {
            const auto v = integers(r, line, key, value, 2, 2, 1, 100000, "width,height");
            w.size_mm = std::make_pair(v[0], v[1]);
        } else if (key == "position") {
            const auto v = integers(r, line, key, value, 2, 2, -MAX_PICTURE_SIDE, MAX_PICTURE_SIDE, "x,y");
            w.x = v[0];
            w.y = v[1];
        } else if (key == "size") {
            const auto v = integers(r, line, key, value, 2, 2, 1, MAX_PICTURE_SIDE, "width,height");
            w.width = v[0];
            w.height = v[1];
            sized[current] = true;
        } else if (key == "background_color") {
            const auto v = integers(r, line, key, value, 3, 3, 0, 255, "red,green,blue");
            // Packed as 0xRRGGBB: 10,20,30 gives 0x0A141E.
            w.background = static_cast<std::uint32_t>(v[0] << 16 | v[1] << 8 | v[2]);
        } else if (const auto number = numbered(key, "gauge")) {
            // Everything before the first comma is module!name; the numbers follow that comma.
            const auto comma = value.find(',');
            const std::string who = trim(value.substr(0, comma));
            const auto bang = who.find('!');
            if (bang == std::string::npos)
                throw r.error(
                    line, key + ": expected <module>!<gauge name>, x, y[, width[, height]], got " + in_quotes(value));
            PanelGauge g;
            g.module = trim(who.substr(0, bang));
            g.name = trim(who.substr(bang + 1));
            g.line = line;
            if (!valid_module_name(g.module)) throw r.error(line, key + ": bad module name " + in_quotes(g.module));
            if (g.name.empty()) throw r.error(line, key + ": gauge name missing after '!'");
            if (comma == std::string::npos)
                throw r.error(line, key + ": position x, y missing after " + in_quotes(who));
            // Two to four integers. x and y may be as low as -MAX_PICTURE_SIDE, so a gauge may
            // start left of or above its window; a width or height, when given, must also be
            // positive.
            const auto v = integers(r, line, key, value.substr(comma + 1), 2, 4, -MAX_PICTURE_SIDE, MAX_PICTURE_SIDE,
                                    "x, y[, width[, height]]");
            g.x = v[0];
            g.y = v[1];
            if (v.size() > 2) {
                if (v[2] <= 0) throw r.error(line, key + ": width must be positive");
                g.width = v[2];
            }
            if (v.size() > 3) {
                if (v[3] <= 0) throw r.error(line, key + ": height must be positive");
                g.height = v[3];
            }
            gauges[current][*number] = std::move(g);
        } else {
            throw r.error(line, "unknown key " + in_quotes(key) +
                                    " (expected size_mm, position, size, background_color or gaugeNN)");
        }
    }

    // From here the file is fully read. Windows are checked in number order, so the
    // lowest-numbered window at fault is the one reported.
    if (windows.empty()) throw HostError(file + ": no [WindowNN] section");
    std::int64_t pixels = 0;  // the picture budget: windows and the gauges placed with a size
    for (auto& [number, w] : windows) {
        const std::string header = "[Window" + std::string(number < 10 ? "0" : "") + std::to_string(number) + "]";
        if (!sized[number]) throw r.error(w.line, header + " has no size=width,height");
        // Position may be negative, so only the far edge is checked against the side limit:
        // position 8000 with size 300 reaches 8300 and is refused.
        if (w.x + w.width > MAX_PICTURE_SIDE || w.y + w.height > MAX_PICTURE_SIDE)
            throw r.error(w.line, header + " reaches " + std::to_string(w.x + w.width) + "," +
                                      std::to_string(w.y + w.height) + " in the panel image, beyond the limit of " +
                                      std::to_string(MAX_PICTURE_SIDE) + " pixels a side");
        // Products and sums are taken in int64 so 8192 by 8192 areas and their total cannot
        // overflow int.
        pixels += std::int64_t{w.width} * w.height;
        for (const auto& [n, g] : gauges[number]) {
            // Only gauges given both width and height add to the budget here; checking after each
            // one names the gauge line that crosses the limit.
            if (g.width && g.height) pixels += std::int64_t{*g.width} * *g.height;
            if (pixels > MAX_PICTURE_PIXELS)
                throw r.error(g.line, "the panel's windows and gauges reach " + std::to_string(pixels) +
                                          " pixels, beyond the limit of " + std::to_string(MAX_PICTURE_PIXELS));
        }
        // Catches a window whose own area crosses the limit when it has no gauge whose line could
        // be named.
        if (pixels > MAX_PICTURE_PIXELS)
            throw r.error(w.line, "the panel's windows and gauges reach " + std::to_string(pixels) +
                                      " pixels, beyond the limit of " + std::to_string(MAX_PICTURE_PIXELS));
        for (auto& [n, g] : gauges[number]) w.gauges.push_back(std::move(g));
    }
    // Titles are attached only now, since [Window Titles] may come before the sections it names.
    for (const auto& [number, title] : titles) {
        const auto it = windows.find(number);
        if (it == windows.end())
            throw r.error(title.second, "title for window " + std::to_string(number) + ", which has no section");
        it->second.title = title.first;
    }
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
    throw HostError(panel.file + ": module " + module + " is not placed");
}
}  // namespace

// Every module is checked against what the host offers before any is loaded, so an unknown module
// fails with nothing loaded. Those not yet loaded go to one host.load call, in order of first
// placement.
void load_panel_gauges(Host& host, const Panel& panel) {
    const auto known = host.available();
    std::vector<std::string> to_load;
    for (const auto& module : panel.modules()) {
        if (std::find(known.begin(), known.end(), module) == known.end())
            throw HostError(panel.file + ":" + std::to_string(first_placement(panel, module).line) +
                            ": unknown gauge module \"" + module + "\"");
        if (host.find(module) == nullptr) to_load.push_back(module);
    }
    if (!to_load.empty()) host.load(to_load);
}

}  // namespace host
