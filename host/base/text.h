// Small text helpers of error messages and replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// At most `max_bytes` of `text` (not cutting a UTF-8 character), with "..."
// when shortened: what error messages quote of what they were given.
std::string excerpt(std::string_view text, std::size_t max_bytes = 64);
// `text` in double quotes as an error message quotes a name: control
// characters (NUL included) escaped as \uXXXX, long text shortened.
std::string in_quotes(std::string_view text, std::size_t max_bytes = 64);

// "0x..." in lower-case hexadecimal.
std::string hex_string(std::uint64_t v);

}  // namespace host
