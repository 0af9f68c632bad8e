// Small text helpers of error messages and replies, and reading bounded lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// At most `max_bytes` of `text` (not cutting a UTF-8 character), with "..."
// when shortened: what error messages quote of what they were given.
std::string excerpt(std::string_view text, std::size_t max_bytes = 64);
// `text` in double quotes as an error message quotes a name: control
// characters (NUL included) escaped as \uXXXX, long text shortened.
std::string in_quotes(std::string_view text, std::size_t max_bytes = 64);

// `text` with ASCII letters in lower case (header names and values).
std::string ascii_lower(std::string_view text);
// `text` without the spaces, tabs and carriage returns around it.
std::string trim_blanks(std::string_view text);

// "0x..." in lower-case hexadecimal.
std::string hex_string(std::uint64_t v);

// Reads a line of `in` (without its '\n') into `line`, keeping at most `keep`
// bytes of it, so a line of any length costs bounded memory; returns the
// line's whole length, or nothing at the end of the input.
std::optional<std::size_t> read_bounded_line(std::istream& in, std::string& line, std::size_t keep);

}  // namespace host
