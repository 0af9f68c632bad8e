// Simulator values: one FLOAT64 per token, array-indexed for the tokens the
// gauges use, so a lookup is an index and a copy. BCD tokens (frequencies, ADF,
// transponder) hold a 32-bit unsigned integer in the low half of the value, as
// the gauges read them.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "frame/records.h"

namespace host {

bool is_bcd_token(UINT32 token);

class ValueStore {
public:
    // Sets a token. For a BCD token `value` must be an integer of 0..0xFFFFFFFF
    // (checked by the caller with `valid_bcd`).
    void set(UINT32 token, double value);
    // The value a lookup delivers: FLOAT64 bits, or the BCD integer in the low half.
    [[nodiscard]] FLOAT64 read(UINT32 token) const {
        if (token < direct_.size()) return direct_[token];
        const auto it = far_.find(token);
        return it == far_.end() ? 0.0 : it->second;
    }
    // The value as set, a BCD token's integer included.
    [[nodiscard]] double get(UINT32 token) const;
    static bool valid_bcd(double value);

private:
    std::array<FLOAT64, 0x1000> direct_{};  // token 0 is never set and reads 0
    std::unordered_map<UINT32, FLOAT64> far_;
};

}  // namespace host
