// Flights: CSV files of token samples over time.
//
//   t,0x3d,0x4a,0x18
//   0,140,1400,0x1030
//   2.5,150,1450,0x1030
//
// The first column is the time in seconds, strictly increasing; every other
// column is a token. Playing a flight sets its tokens every frame: numeric
// columns interpolated linearly between the rows, BCD columns and columns
// holding only 0 and 1 (switches and flags) held from the last row reached.
// Directions (headings, courses, bearings) and the clock's hours, minutes and
// seconds are interpolated the short way round their circle (359 to 1 passes 0).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/model/values.h"

namespace host::model {

// What one flight file may hold: its size, its token columns, and the cells
// of its rows (t included) together; a file beyond any is refused with the
// limit named.
inline constexpr std::size_t MAX_FLIGHT_BYTES = std::size_t{64} << 20;
inline constexpr std::size_t MAX_FLIGHT_COLUMNS = 4096;
inline constexpr std::size_t MAX_FLIGHT_VALUES = 8'000'000;

struct Flight {
    std::vector<UINT32> tokens;
    std::vector<bool> stepwise;  // per column: held, not interpolated
    std::vector<double> period;  // per column: 360, 60 or 24 for a circular quantity, else 0
    std::vector<double> times;
    std::vector<std::vector<double>> rows;  // one value per token

    // Reads and checks a flight file; throws HostError "FILE:LINE: problem".
    // With `regular_file_only` the file is opened without following a link
    // and without waiting (a pipe or device never blocks), and refused unread
    // unless it is a regular file.
    static Flight read(const std::filesystem::path& file, bool regular_file_only = false);
    static Flight parse(const std::string& text, const std::string& name);
    [[nodiscard]] double duration() const { return times.empty() ? 0.0 : times.back(); }
    // The value of column `c` at time t (clamped to the flight's first and last rows).
    [[nodiscard]] double value(std::size_t c, double t) const;
    // Sets every column's value at time t.
    void apply(double t, ValueStore& values) const;
};

// Plays a flight from t = 0, one frame at a time.
class FlightPlayer {
public:
    void start(Flight flight) {
        flight_ = std::move(flight);
        t_ = 0;
    }
    void stop() { flight_.reset(); }
    [[nodiscard]] bool playing() const { return flight_.has_value(); }
    [[nodiscard]] double time() const { return t_; }
    // Sets the tokens of the current time and moves on by dt; stops after the last row.
    void frame(ValueStore& values, double dt);

private:
    std::optional<Flight> flight_;
    double t_ = 0;
};

// Writes the tokens at every frame in the flight file format.
class FlightRecorder {
public:
    // Opens the file (throws HostError when it cannot be written). With
    // `new_file_only` the file is made, never replaced, and a link is never
    // followed (not even one pointing nowhere).
    void start(const std::filesystem::path& file, std::vector<UINT32> tokens, bool new_file_only = false);
    // Writes what was recorded and closes; returns the number of rows.
    std::size_t stop();
    [[nodiscard]] bool recording() const { return out_.is_open(); }
    void frame(const ValueStore& values, double dt);

private:
    std::ofstream out_;
    std::vector<UINT32> tokens_;
    double t_ = 0;
    std::size_t rows_ = 0;
};

// The period of a circular token (degrees, clock units), 0 for the others.
double circle_of(UINT32 token);

// A number as the flight files write it: the shortest text that reads back
// the same double; BCD values in hexadecimal.
std::string flight_number(UINT32 token, double value);

}  // namespace host::model
