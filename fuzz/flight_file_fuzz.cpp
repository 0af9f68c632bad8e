// Flight files: any bytes give a flight whose rows are whole and whose times
// increase, or a HostError naming the file; a flight that is read plays over
// its whole length (and past both ends) without a value that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/errors.h"
#include "host/model/flight.h"
#include "host/model/values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using host::model::Flight;
    Flight flight;
    try {
        flight = Flight::parse(std::string(reinterpret_cast<const char*>(data), size), "flight.csv");
    } catch (const host::HostError& e) {
        if (std::string(e.what()).rfind("flight.csv", 0) != 0) __builtin_trap();  // every error names the file
        return 0;
    }
    if (flight.tokens.empty() || flight.times.empty() || flight.rows.size() != flight.times.size()) __builtin_trap();
    for (std::size_t r = 0; r < flight.rows.size(); ++r) {
        if (flight.rows[r].size() != flight.tokens.size()) __builtin_trap();
        if (r > 0 && !(flight.times[r] > flight.times[r - 1])) __builtin_trap();
    }
    // Play it at every row, halfway to the next, and before and after the ends.
    host::ValueStore values;
    const auto play = [&](double t) {
        for (std::size_t c = 0; c < flight.tokens.size(); ++c)
            if (!std::isfinite(flight.value(c, t))) __builtin_trap();
        flight.apply(t, values);
    };
    play(flight.times.front() - 1);
    play(flight.duration() + 1);
    for (std::size_t r = 0; r < flight.times.size() && r < 64; ++r) {
        play(flight.times[r]);
        if (r + 1 < flight.times.size()) play(flight.times[r] / 2 + flight.times[r + 1] / 2);
    }
    return 0;
}
