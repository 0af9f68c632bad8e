// The INI form of panel files, read a line at a time: section headers
// `[name]` and `key=value` lines. Blank lines and comment lines (starting with
// ';' or '//') are skipped; a ';' also ends a value. A UTF-8 byte-order mark
// at the start of the file is skipped. What the sections and
// keys mean is the reader's business (panel_file.h).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/errors.h"

namespace host {

struct IniLine {
    enum class Kind { section, entry } kind;
    int line;           // 1-based line number in the file
    std::string name;   // section name, or key, trimmed as written
    std::string value;  // an entry's value, trimmed
};

class IniReader {
public:
    IniReader(std::istream& in, std::string file) : in_(in), file_(std::move(file)) {}

    // The next section header or entry, or nothing at the end of the file.
    // Throws HostError "FILE:LINE: problem" for a line of neither form.
    std::optional<IniLine> next();

    // Lines longer than this are refused ("FILE:LINE: line is N bytes long...").
    static constexpr std::size_t MAX_LINE_BYTES = 4096;
    // An error at a line of this file: "FILE:LINE: what".
    [[nodiscard]] HostError error(int line, const std::string& what) const;
    [[nodiscard]] const std::string& file() const { return file_; }

private:
    std::istream& in_;
    std::string file_;
    int line_ = 0;
};

// Text helpers of the INI form.
std::string trim(std::string_view s);
std::string lower(std::string s);
bool equal_ignoring_case(const std::string& a, const std::string& b);
// The parts of a value between `separator`s, each trimmed.
std::vector<std::string> split(const std::string& s, char separator);

}  // namespace host
