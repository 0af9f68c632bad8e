// The x87 extended value a module returns, read as a double the way an x86
// processor rounds it, on any host.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

#include "host/win32/x87.h"

namespace {

using host::win32::x87_to_double;

// The three fields of an 80-bit x87 value; unlike a double, the significand carries its integer
// bit explicitly at bit 63.
struct Extended {
    bool negative;
    unsigned exponent;  // biased by 16383
    std::uint64_t significand;
};

// Lays the value out as the 10 little-endian bytes x87 stores: the significand low byte first,
// then a 16-bit word with the sign at bit 15 over the 15-bit exponent. For {false, 16381, ONE}
// that word is 0x3FFD and the value is 0.25.
double read(Extended x) {
    std::uint8_t bytes[10];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(x.significand >> (8 * i));
    const unsigned top = (x.negative ? 0x8000u : 0u) | x.exponent;
    bytes[8] = static_cast<std::uint8_t>(top);
    bytes[9] = static_cast<std::uint8_t>(top >> 8);
    return x87_to_double(bytes);
}

// Set in every normal value; a double keeps the 52 bits below it and drops the 11 lowest.
constexpr std::uint64_t ONE = std::uint64_t{1} << 63;  // the integer bit

// Ties are exact halves of the dropped 11 bits: ONE | 0x400 sets only bit 10, the kept last bit is
// 0, so the value stays 1.0; ONE | 0xC00 also sets the kept bit 11, so it rounds up to fraction 2.
TEST(X87, ExtendedValuesRoundToTheDoubleAnX86ProcessorGives) {
    const struct {
        const char* what;
        Extended in;
        std::uint64_t out;  // the double's bits
    } cases[] = {
        {"0.25", {false, 16381, ONE}, 0x3FD0000000000000},
        {"-1", {true, 16383, ONE}, 0xBFF0000000000000},
        {"+0", {false, 0, 0}, 0},
        {"-0", {true, 0, 0}, 0x8000000000000000},
        {"a tie rounds to the even below", {false, 16383, ONE | 0x400}, 0x3FF0000000000000},
        {"a tie rounds to the even above", {false, 16383, ONE | 0xC00}, 0x3FF0000000000002},
        {"over half rounds up", {false, 16383, ONE | 0x401}, 0x3FF0000000000001},
        {"rounding up carries into the exponent", {false, 16383, ~std::uint64_t{0}}, 0x4000000000000000},
        {"the largest double", {false, 16383 + 1023, ~std::uint64_t{0} << 11}, 0x7FEFFFFFFFFFFFFF},
        {"just over it rounds to infinity", {false, 16383 + 1023, ~std::uint64_t{0} << 10}, 0x7FF0000000000000},
        {"beyond a double's range", {true, 20000, ONE}, 0xFFF0000000000000},
        {"the smallest subnormal", {false, 16383 - 1074, ONE}, 0x0000000000000001},
        {"half of it is a tie to zero", {false, 16383 - 1075, ONE}, 0},
        {"over half of it rounds up to it", {false, 16383 - 1075, ONE | 1}, 0x0000000000000001},
        {"far below", {false, 1, ONE}, 0},
        {"an x87 denormal", {false, 0, 1}, 0},
        {"infinity", {false, 0x7FFF, ONE}, 0x7FF0000000000000},
        {"minus infinity", {true, 0x7FFF, ONE}, 0xFFF0000000000000},
        {"the indefinite NaN", {true, 0x7FFF, 0xC000000000000000}, 0xFFF8000000000000},
        {"a NaN keeps the top of its payload", {false, 0x7FFF, ONE | 0x0123456789ABC800}, 0x7FF82468ACF13579},
    };
    // Bit patterns are compared, not values, so that -0 differs from +0 and NaNs with their
    // payloads compare at all.
    for (const auto& c : cases) EXPECT_EQ(std::bit_cast<std::uint64_t>(read(c.in)), c.out) << c.what;
}

#if defined(__x86_64__) || defined(__i386__)
TEST(X87, AgreesWithThisProcessorsOwnConversion) {
    // A fixed seed makes every run draw the same 200000 values.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Exponents across a double's range and past both ends.
        const Extended x{(random() & 1) != 0, static_cast<unsigned>(16383 - 1100 + random() % 2200),
                         random() | ONE};
        // On these processors long double is the 80-bit format, so the same bytes copied into it
        // give the hardware's own value; the zero initialisation clears any padding beyond the 10
        // bytes.
        long double value = 0;
        std::uint8_t bytes[10];
        std::memcpy(bytes, &x.significand, 8);
        const unsigned top = (x.negative ? 0x8000u : 0u) | x.exponent;
        bytes[8] = static_cast<std::uint8_t>(top);
        bytes[9] = static_cast<std::uint8_t>(top >> 8);
        std::memcpy(&value, bytes, 10);
        // The cast is the conversion the compiler emits for this processor; ASSERT stops at the
        // first disagreement and prints its exponent and significand.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read(x)), std::bit_cast<std::uint64_t>(static_cast<double>(value)))
            << x.exponent << " " << x.significand;
    }
}
#endif

}  // namespace
