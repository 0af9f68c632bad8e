/*
 * Provides the INI text helpers and IniReader::next, which reads the file line by line and returns
 * the next section header or key=value entry, skipping blanks and comments. Line numbers count
 * every physical line, so errors and IniLine::line point at the file as written.
 */
#include "host/panel/ini.h"

#include <algorithm>
#include <cctype>
#include <istream>

#include "host/base/text.h"

namespace host {

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(separator, start);
        parts.push_back(
            trim(std::string_view(s).substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

HostError IniReader::error(int line, const std::string& what) const {
    return HostError(file_ + ":" + std::to_string(line) + ": " + what);
}

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

std::optional<IniLine> IniReader::next() {
    std::string raw;
    // The loop ends when read_bounded_line returns no value; a reported length above
    // MAX_LINE_BYTES is refused.
    while (const auto length = read_bounded_line(in_, raw, MAX_LINE_BYTES)) {
        ++line_;
        if (*length > MAX_LINE_BYTES)
            throw error(line_, "line is " + std::to_string(*length) + " bytes long, beyond the limit of " +
                                   std::to_string(MAX_LINE_BYTES));
        // Editors on Windows start a UTF-8 file with a byte-order mark.
        if (line_ == 1 && std::string_view(raw).substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
            raw.erase(0, BYTE_ORDER_MARK.size());
        std::string text = trim(raw);
        // After cutting at ';', the text keeps its first, non-';' character, so front() and back()
        // below always have one to read.
        if (text.empty() || text[0] == ';' || text.rfind("//", 0) == 0) continue;
        if (const auto semicolon = text.find(';'); semicolon != std::string::npos)
            text = trim(text.substr(0, semicolon));

        if (text.front() == '[') {
            if (text.back() != ']') throw error(line_, "section header without closing ']': " + excerpt(text, 80));
            // Section names are returned trimmed but not lowered, leaving the matching to the
            // caller.
            return IniLine{IniLine::Kind::section, line_, trim(text.substr(1, text.size() - 2)), {}};
        }
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            throw error(line_, "expected key=value or [section], got " + in_quotes(text, 80));
        // Only the first '=' splits the line, so a value may itself contain '='.
        IniLine entry{IniLine::Kind::entry, line_, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
        if (entry.name.empty()) throw error(line_, "key missing before '='");
        return entry;
    }
    return std::nullopt;
}

}  // namespace host
