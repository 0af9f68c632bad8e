/*
 * Reads flight files into a Flight, plays them back and records new ones. read gathers the bytes
 * up to MAX_FLIGHT_BYTES. parse checks the header and the rows, then gives each column a period
 * and a stepwise flag, and value interpolates one column at a time t from these. FlightPlayer
 * calls apply every frame until its clock passes the last row. FlightRecorder writes the same
 * format one row per frame, with numbers from flight_number, so a recording reads back through
 * parse.
 */
#include "host/model/flight.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Windows has none of these: there a flight file is opened as given.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "host/base/errors.h"
#include "host/base/text.h"
#include "frame/tokens.h"

namespace host::model {

namespace {

// Each cell is trimmed of spaces, tabs and carriage returns. getline yields no field after a final
// comma, so one empty cell is added back: "t,1," gives three cells, as a header "t,0x3d,0x4a"
// does.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) {
        const auto a = cell.find_first_not_of(" \t\r");
        const auto b = cell.find_last_not_of(" \t\r");
        cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
    }
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Only a whole cell is accepted. "0x" with at least one hex digit reads as an unsigned integer;
// anything else must be a finite decimal. Leftover characters, a bare "0x", overflow, inf or nan
// give nullopt, and so does "-0x10", since the decimal read stops at the x.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    if (s.rfind("0x", 0) == 0) {
        std::uint64_t u = 0;
        const auto [end, err] = std::from_chars(s.data() + 2, s.data() + s.size(), u, 16);
        if (err != std::errc() || end != s.data() + s.size() || s.size() == 2) return std::nullopt;
        return static_cast<double>(u);
    }
    double d = 0;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (err != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Lowercase hexadecimal with a "0x" prefix, the form the header uses, for naming a column in error
// messages.
std::string hex(UINT32 token) {
    std::ostringstream s;
    s << "0x" << std::hex << token;
    return s.str();
}

}  // namespace

Flight Flight::read(const std::filesystem::path& file, bool regular_file_only) {
    if (regular_file_only) {
        // O_NONBLOCK lets opening a FIFO with no writer return at once rather than wait.
        // O_NOFOLLOW makes a link as the last path component fail with ELOOP, which is reported as
        // a link.
        const int fd = ::open(file.string().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw HostError(errno == ELOOP ? file.string() + ": a flight file is a regular file, not a link"
                                           : "cannot read flight file " + file.string());
        struct stat st {};
        // The type is checked on the opened descriptor, not the name, so the file checked is the
        // file read.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw HostError(file.string() + ": a flight file is a regular file, not a device, pipe or folder");
        }
        std::string text;
        char chunk[1 << 16];
        ssize_t n = 0;
        // The loop stops once the text passes the limit, so at most one chunk beyond it is read. n
        // keeps the last read's result, so a negative n afterwards means a read error, not the end
        // of the file.
        while (text.size() <= MAX_FLIGHT_BYTES && (n = ::read(fd, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(fd);
        if (n < 0) throw HostError("cannot read flight file " + file.string());
        if (text.size() > MAX_FLIGHT_BYTES)
            throw HostError(file.string() + ": flight file is beyond the limit of " + std::to_string(MAX_FLIGHT_BYTES) +
                            " bytes");
        return parse(text, file.string());
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read flight file " + file.string());
    // Read no further than one chunk beyond the limit, so a device or a pipe
    // that never ends is refused as a file beyond the limit.
    std::string text;
    char chunk[1 << 16];
    while (text.size() <= MAX_FLIGHT_BYTES && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_FLIGHT_BYTES)
        throw HostError(file.string() + ": flight file is beyond the limit of " + std::to_string(MAX_FLIGHT_BYTES) +
                        " bytes");
    return parse(text, file.string());
}

// fail captures n by reference, so each error names the line being read when it is thrown.
Flight Flight::parse(const std::string& text, const std::string& name) {
    Flight f;
    std::istringstream in(text);
    std::string line;
    std::size_t n = 0;
    bool header = false;
    const auto fail = [&](const std::string& problem) {
        return HostError(name + ":" + std::to_string(n) + ": " + problem);
    };
    // Checked here too because text may come from elsewhere than read.
    if (text.size() > MAX_FLIGHT_BYTES)
        throw HostError(name + ": flight file is " + std::to_string(text.size()) + " bytes, beyond the limit of " +
                        std::to_string(MAX_FLIGHT_BYTES));
    std::size_t values = 0;
    while (std::getline(in, line)) {
        ++n;
        // Blank lines and lines whose first non-blank character is '#' are skipped, before the
        // header as well as after it.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        const auto cells = split(line);
        // The first line that is neither blank nor a comment is the header. Every line after it is
        // a row.
        if (!header) {
            if (cells.empty() || cells[0] != "t")
                throw fail("the first column must be \"t\" (seconds), not " + in_quotes(cells.empty() ? "" : cells[0]));
            if (cells.size() < 2) throw fail("no token columns");
            if (cells.size() - 1 > MAX_FLIGHT_COLUMNS)
                throw fail("the header has " + std::to_string(cells.size() - 1) +
                           " token columns, beyond the limit of " + std::to_string(MAX_FLIGHT_COLUMNS));
            std::set<UINT32> seen;
            for (std::size_t c = 1; c < cells.size(); ++c) {
                const auto v = number(cells[c]);
                // A token must be written as "0x..." and must be nonzero and fit in 32 bits. A
                // decimal such as "61" is refused even though it parses.
                if (!v || cells[c].rfind("0x", 0) != 0 || *v > 0xFFFFFFFF || *v == 0)
                    throw fail("column " + std::to_string(c + 1) + ": " + in_quotes(cells[c]) +
                               " is not a token (\"0x...\")");
                const auto token = static_cast<UINT32>(*v);
                if (!seen.insert(token).second)
                    throw fail("column " + std::to_string(c + 1) + ": token " + excerpt(cells[c]) + " is given twice");
                f.tokens.push_back(token);
            }
            header = true;
            continue;
        }
        // Every row must have exactly the header's cell count, t included.
        if (cells.size() != f.tokens.size() + 1)
            throw fail("the row has " + std::to_string(cells.size()) + " cells, the header " +
                       std::to_string(f.tokens.size() + 1));
        const auto t = number(cells[0]);
        if (!t) throw fail("t " + in_quotes(cells[0]) + " is not a number");
        // Times must strictly increase, so value can binary-search them and never divides by a
        // zero time span.
        if (!f.times.empty() && *t <= f.times.back())
            throw fail("t " + excerpt(cells[0]) + " does not increase (the row before has " +
                       flight_number(0, f.times.back()) + ")");
        // Cells are counted across all rows, t included. With 3 tokens each row adds 4, so
        // 2,000,000 rows reach the limit.
        values += cells.size();
        if (values > MAX_FLIGHT_VALUES)
            throw fail("the file has more values than the limit of " + std::to_string(MAX_FLIGHT_VALUES));
        std::vector<double> row;
        row.reserve(f.tokens.size());
        for (std::size_t c = 0; c < f.tokens.size(); ++c) {
            const auto v = number(cells[c + 1]);
            if (!v)
                throw fail("column " + std::to_string(c + 2) + " (" + hex(f.tokens[c]) +
                           "): " + in_quotes(cells[c + 1]) + " is not a number");
            if (is_bcd_token(f.tokens[c]) && !ValueStore::valid_bcd(*v))
                throw fail("column " + std::to_string(c + 2) + ": token " + hex(f.tokens[c]) +
                           " takes a 32-bit BCD integer");
            row.push_back(*v);
        }
        f.times.push_back(*t);
        f.rows.push_back(std::move(row));
    }
    if (!header) throw HostError(name + ": empty flight file (expected a header \"t,0x...\")");
    if (f.rows.empty()) throw HostError(name + ": no rows after the header");
    // Periods and stepwise flags can only be set once every row is read, because stepwise depends
    // on all of a column's values.
    f.stepwise.resize(f.tokens.size());
    f.period.resize(f.tokens.size());
    for (std::size_t c = 0; c < f.tokens.size(); ++c) f.period[c] = circle_of(f.tokens[c]);
    // A column is held if it is BCD or if every row holds exactly 0 or 1, so a switch never shows
    // 0.5 between rows. One 0.5 anywhere makes the whole column interpolated.
    for (std::size_t c = 0; c < f.tokens.size(); ++c)
        f.stepwise[c] = is_bcd_token(f.tokens[c]) || std::all_of(f.rows.begin(), f.rows.end(), [c](const auto& r) {
                            return r[c] == 0.0 || r[c] == 1.0;
                        });
    return f;
}

double Flight::value(std::size_t c, double t) const {
    // Comparisons with NaN are false, so a NaN time also gives the first row. A time at or before
    // the first row gives the first row, and a time at or after the last row gives the last row.
    if (!(t > times.front())) return rows.front()[c];  // NaN too
    if (t >= times.back()) return rows.back()[c];
    // upper_bound gives the first time greater than t, and the row before it is i, so times[i] <=
    // t < times[i+1]. With times 0, 2.5, 5 and t = 3, upper_bound gives 2 and i is 1.
    const auto i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const double a = rows[i][c];
    if (stepwise[c]) return a;
    double b = rows[i + 1][c];
    const double p = period[c];
    // For example, a = 350 and b = 10 with p = 360: a - b = 340 > 180, so b becomes 370. Halfway,
    // x = 360, which folds to 0.
    if (p > 0) {  // the short way round
        if (b - a > p / 2) b -= p;
        if (a - b > p / 2) b += p;
    }
    // The share of the way from row i to row i + 1, and the value as the mix of
    // the two: neither overflows for any finite times and values (the
    // differences of values or times at the ends of the doubles would; the
    // halves of times do not).
    double u = (t / 2 - times[i] / 2) / (times[i + 1] / 2 - times[i] / 2);
    // Rounding can put u slightly outside 0..1, so it is held there. The clamp then keeps the mix
    // between a and b.
    if (!(u >= 0)) u = 0;
    if (u > 1) u = 1;
    const double x = std::clamp(a * (1 - u) + b * u, std::min(a, b), std::max(a, b));
    // fmod keeps the sign of x, so p is added and fmod taken again: -10 gives 350, and 360 gives
    // 0.
    return p > 0 ? std::fmod(std::fmod(x, p) + p, p) : x;
}

void Flight::apply(double t, ValueStore& values) const {
    for (std::size_t c = 0; c < tokens.size(); ++c) values.set(tokens[c], value(c, t));
}

// The row is applied before the clock moves, so the first frame sets t = 0. The frame that first
// reaches the duration sets the last row and then drops the flight, so a single-row flight plays
// for exactly one frame.
void FlightPlayer::frame(ValueStore& values, double dt) {
    if (!flight_) return;
    flight_->apply(t_, values);
    if (t_ >= flight_->duration()) {
        flight_.reset();
        return;
    }
    t_ += dt;
}

// Only these tokens are interpolated the short way round. Every other token has period 0 and is
// interpolated in a straight line.
double circle_of(UINT32 token) {
    switch (token) {
        case tok::heading:
        case tok::selected_heading:
        case tok::selected_course:
        case tok::adf_bearing:
        case tok::vor_bearing:
        case tok::waypoint_bearing:
        case tok::arrow_direction:
            return 360;
        case tok::clock_minutes:
        case tok::clock_seconds:
            return 60;
        case tok::clock_hours:
            return 24;
        default:
            return 0;
    }
}

std::string flight_number(UINT32 token, double value) {
    // Token 0 is never treated as BCD, so flight_number(0, v) writes a plain number, as parse's
    // time messages use it.
    if (token != 0 && is_bcd_token(token)) {
        std::ostringstream s;
        s << "0x" << std::hex << static_cast<std::uint64_t>(value);
        return s.str();
    }
    char buf[32];
    const auto [end, err] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars with no precision writes the shortest text that reads back the same double. If it
    // fails, "0" is written.
    return err == std::errc() ? std::string(buf, end) : "0";
}

void FlightRecorder::start(const std::filesystem::path& file, std::vector<UINT32> tokens, bool new_file_only) {
    std::ofstream out;
    if (new_file_only) {
        // O_CREAT with O_EXCL fails if the name exists in any form, a dangling link included, and
        // that EEXIST is reported as a refusal to replace.
        const int fd = ::open(file.string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            throw HostError(errno == EEXIST ? file.string() + ": a recording does not replace a file (nor a link)"
                                            : "cannot write flight file " + file.string());
        // The stream opens the file just made, not whatever the name may
        // name by now.
        out.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
        ::close(fd);
    } else {
        out.open(file, std::ios::binary | std::ios::trunc);
    }
    if (!out) throw HostError("cannot write flight file " + file.string());
    out_ = std::move(out);
    tokens_ = std::move(tokens);
    t_ = 0;
    rows_ = 0;
    // The header has the form parse expects: "t", then each token as ",0x" followed by hex.
    out_ << 't';
    for (UINT32 token : tokens_) {
        std::ostringstream s;
        s << ",0x" << std::hex << token;
        out_ << s.str();
    }
    out_ << '\n';
}

// Nothing is written unless start succeeded and stop has not been called since.
void FlightRecorder::frame(const ValueStore& values, double dt) {
    if (!out_.is_open()) return;
    char buf[32];
    // The time is rounded to 0.0001 s, so steps of 1/18 s write 0.0556 and 0.1111 rather than long
    // fractions. The row is written before t_ moves, so the first row is t = 0.
    const auto [end, err] = std::to_chars(buf, buf + sizeof buf, std::round(t_ * 1e4) / 1e4);
    out_ << std::string(buf, end);
    for (UINT32 token : tokens_) out_ << ',' << flight_number(token, values.get(token));
    out_ << '\n';
    ++rows_;
    t_ += dt;
}

// rows_ keeps its count after closing, until the next start resets it.
std::size_t FlightRecorder::stop() {
    out_.close();
    return rows_;
}

}  // namespace host::model
