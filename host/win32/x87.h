// The x87 80-bit extended value a module returns in ST(0), read as a double
// the way an x86 processor converts it (round to nearest, ties to even),
// without the host's `long double`: on a 64-bit ARM host that is a 128-bit
// quad, not the x87 format.
#pragma once

#include <cstdint>
#include <cstring>

namespace host::win32 {

// `bytes` are the ten bytes of the register, least significant first: a
// 64-bit significand with its integer bit, then the sign and 15-bit exponent.
inline double x87_to_double(const std::uint8_t bytes[10]) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
    const unsigned sign_exponent = bytes[8] | unsigned{bytes[9]} << 8;
    const std::uint64_t sign = std::uint64_t{sign_exponent >> 15} << 63;
    const int exponent = static_cast<int>(sign_exponent & 0x7FFF);
    const auto with_sign = [&](std::uint64_t magnitude) {
        const std::uint64_t bits = sign | magnitude;
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    };
    constexpr std::uint64_t INFINITE = 0x7FFull << 52;
    if (exponent == 0x7FFF) {
        const std::uint64_t fraction = significand & ~(std::uint64_t{1} << 63);
        if (fraction == 0) return with_sign(INFINITE);
        return with_sign(INFINITE | std::uint64_t{1} << 51 | fraction >> 11);  // a quiet NaN, its payload kept
    }
    if (significand == 0) return with_sign(0);
    // value = significand / 2^63 * 2^e, the significand normalised to bit 63.
    int e = (exponent == 0 ? 1 : exponent) - 16383;
    while ((significand >> 63) == 0) {
        significand <<= 1;
        --e;
    }
    // Drop `shift` low bits, rounding to nearest with ties to even; a
    // result below the smallest normal double keeps fewer bits.
    const int shift = e >= -1022 ? 11 : 11 + (-1022 - e);
    if (shift > 64) return with_sign(0);  // under half the smallest subnormal
    std::uint64_t kept = shift == 64 ? 0 : significand >> shift;
    const std::uint64_t rest = shift == 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    if (e < -1022) return with_sign(kept);  // subnormal (a carry into bit 52 is the smallest normal)
    if (kept >> 53 != 0) {                  // rounded up to the next power of two
        kept >>= 1;
        ++e;
    }
    if (e > 1023) return with_sign(INFINITE);
    return with_sign(static_cast<std::uint64_t>(e + 1023) << 52 | (kept & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace host::win32
