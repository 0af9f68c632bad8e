/*
 * Stores token values in a ValueStore, packing a BCD token's integer into the low 32 bits of the
 * FLOAT64's bit pattern and unpacking it again on get.
 */
#include "host/model/values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/tokens.h"

namespace host {

namespace {
// memcpy moves the bits without converting them; e.g. 0x1234 becomes a FLOAT64 whose bit pattern
// is 0x0000000000001234.
FLOAT64 bcd_field(UINT32 digits) {
    std::uint64_t bits = digits;  // low half the integer, high half 0 (little-endian)
    FLOAT64 field = 0;
    std::memcpy(&field, &bits, sizeof field);
    return field;
}

UINT32 bcd_digits(FLOAT64 field) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &field, sizeof bits);
    return static_cast<UINT32>(bits);
}
}  // namespace

// binary_search needs tok::BCD_TOKENS sorted in ascending order.
bool is_bcd_token(UINT32 token) { return std::binary_search(tok::BCD_TOKENS.begin(), tok::BCD_TOKENS.end(), token); }

bool ValueStore::valid_bcd(double value) {
    return std::isfinite(value) && value >= 0 && value <= 4294967295.0 && std::floor(value) == value;
}

void ValueStore::set(UINT32 token, double value) {
    if (token == 0) return;  // token 0 names no variable
    const FLOAT64 field = is_bcd_token(token) ? bcd_field(static_cast<UINT32>(value)) : value;
    // Tokens below 0x1000 index the array directly; larger ones go to the hash map.
    if (token < direct_.size())
        direct_[token] = field;
    else
        far_[token] = field;
}

double ValueStore::get(UINT32 token) const {
    const FLOAT64 field = read(token);
    return is_bcd_token(token) ? static_cast<double>(bcd_digits(field)) : field;
}

}  // namespace host
