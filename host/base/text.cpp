/*
 * Formats text for error messages and replies, and reads lines from a stream while capping how
 * much of each line is kept.
 */
#include "host/base/text.h"

#include <cstdio>
#include <istream>
#include <sstream>

namespace host {

std::string excerpt(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    std::size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    return std::string(text.substr(0, n)) + "...";
}

std::string in_quotes(std::string_view text, std::size_t max_bytes) {
    std::string out = "\"";
    for (const char c : excerpt(text, max_bytes)) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string hex_string(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim_blanks(std::string_view text) {
    const auto a = text.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    return std::string(text.substr(a, text.find_last_not_of(" \t\r") - a + 1));
}

std::optional<std::size_t> read_bounded_line(std::istream& in, std::string& line, std::size_t keep) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    std::size_t length = 0;
    bool any = false;
    // Reads straight from the stream buffer, byte by byte; length counts every byte, so a line cut
    // to `keep` still reports its whole length.
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') return length;
        if (length++ < keep) line.push_back(static_cast<char>(c));
    }
    // A last line without '\n' still returns its length; nullopt comes only when no byte was left
    // to read.
    in.setstate(std::ios::eofbit);
    return any ? std::optional<std::size_t>(length) : std::nullopt;
}

}  // namespace host
