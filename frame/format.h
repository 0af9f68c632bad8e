// Formatting one number into a gauge text, as sprintf does, the same on every
// platform.
//
// Readouts are printed at every evaluation with formats such as "%05.0f",
// "%3.0f" or "APR%200.0f": a label or fixed text around one %f conversion.
// format_double writes exactly what the native C library's
// snprintf(out, size, format, value) writes for such a format: the exact
// binary value rounded to the precision, a tie (2.5 at "%.0f", 0.125 at
// "%.2f") to the even digit; negative zero keeps its sign; a value that is not
// finite prints as "inf", "-inf" or "nan", space-padded to the width. The
// Windows modules use it too, so a readout never depends on the C runtime a
// module is loaded beside (msvcrt rounds a tie away from zero and prints
// "1.#INF"), and they import no formatting function for it.
//
// The format: literal text ("%%" for a percent sign) around at most one
// conversion %[-+ 0#][width][.precision]f, width and precision up to 4096.
// A format of any other shape writes the empty text and returns -1.
//
// Plain C-style: no allocation, no library call, nothing of the C++ runtime;
// the digits come from the value's bits (64-bit arithmetic for the values
// readouts show, a fixed-size decimal big number for the others).
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame {

namespace format_detail {

inline constexpr int MAX_FIELD = 4096;  // the widest width or precision accepted

// In a loop that writes a run of one character: the optimiser may not turn
// it into a call of the C runtime's memset, which a Windows module would then
// import.
inline void no_library_call() { __asm__ volatile("" ::: "memory"); }

struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alternate = false;
    int width = 0;
    int precision = 6;
};

// The text being written: at most size - 1 characters kept, all counted.
struct Sink {
    char* out;
    std::size_t size;
    std::size_t n = 0;
    void put(char c) {
        if (n + 1 < size) out[n] = c;
        ++n;
    }
    void put(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            put(c);
            no_library_call();
        }
    }
    int finish() {
        if (size > 0) out[n < size ? n : size - 1] = '\0';
        return static_cast<int>(n);
    }
};

// Copies literal text up to the next conversion or the end, turning "%%" into
// "%"; returns the position of the conversion's '%', or of the end.
inline const char* literal(const char* f, Sink* sink) {
    for (; *f != '\0'; ++f) {
        if (*f == '%') {
            if (f[1] != '%') return f;
            ++f;
        }
        if (sink != nullptr) sink->put(*f);
    }
    return f;
}

// Parses "%[flags][width][.precision]f" at f; returns the character after it,
// or null for any other conversion.
inline const char* conversion(const char* f, Conversion& c) {
    ++f;  // the '%'
    for (;; ++f) {
        if (*f == '-') c.left = true;
        else if (*f == '+') c.plus = true;
        else if (*f == ' ') c.space = true;
        else if (*f == '0') c.zero = true;
        else if (*f == '#') c.alternate = true;
        else break;
    }
    for (; *f >= '0' && *f <= '9'; ++f) {
        c.width = c.width * 10 + (*f - '0');
        if (c.width > MAX_FIELD) return nullptr;
    }
    if (*f == '.') {
        c.precision = 0;
        for (++f; *f >= '0' && *f <= '9'; ++f) {
            c.precision = c.precision * 10 + (*f - '0');
            if (c.precision > MAX_FIELD) return nullptr;
        }
    }
    return *f == 'f' ? f + 1 : nullptr;
}

// A large number in base 10^9, least significant limb first: a double's
// integer part (below 2^1024, 35 limbs) or its fraction's digits (a mantissa
// times 5^1074 at most, 86 limbs).
struct Decimal {
    static constexpr std::uint32_t BASE = 1000000000;
    std::uint32_t limb[90];
    int used = 0;

    explicit Decimal(std::uint64_t v) {
        for (; v != 0; v /= BASE) limb[used++] = static_cast<std::uint32_t>(v % BASE);
    }
    void multiply(std::uint32_t factor) {  // factor below 2^31
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t x = std::uint64_t{limb[i]} * factor + carry;
            limb[i] = static_cast<std::uint32_t>(x % BASE);
            carry = x / BASE;
        }
        for (; carry != 0; carry /= BASE) limb[used++] = static_cast<std::uint32_t>(carry % BASE);
    }
    // The decimal digit `place` places from the right (0: the units; '0'
    // below them).
    char digit(int place) const {
        if (place < 0) return '0';
        const int at = place / 9;
        if (at >= used) return '0';
        std::uint32_t v = limb[at];
        for (int i = place % 9; i > 0; --i) v /= 10;
        return static_cast<char>('0' + v % 10);
    }
    int digits() const {  // without leading zeros; 0 for zero
        if (used == 0) return 0;
        int n = 9 * (used - 1);
        for (std::uint32_t v = limb[used - 1]; v != 0; v /= 10) ++n;
        return n;
    }
};

// Adds one to the number in digits[1..n) (digits[0] free for a carry);
// returns where the number now starts, 0 when 9.99 became 10.00.
inline int round_up(char* digits, int n) {
    int i = n - 1;
    for (; i >= 1 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 1) {
        ++digits[i];
        return 1;
    }
    digits[0] = '1';
    return 0;
}

// The digits of |value| at `precision` places (value finite), without the
// point, into digits[1..n), digits[0] kept for a carry; returns n and sets
// `start` to where they begin (1, or 0 after a carry). At least
// precision + 1 digits, ties rounded to even, as the native C library rounds.
inline int fixed_digits(double value, int precision, char* digits, int& start) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const int stored_exponent = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (stored_exponent != 0) mantissa |= std::uint64_t{1} << 52;
    const int exponent = (stored_exponent != 0 ? stored_exponent : 1) - 1075;  // value = mantissa * 2^exponent
    start = 1;
    int n = 1;

    if (mantissa == 0 || (exponent >= -60 && exponent <= 11)) {
        // Most readouts: the integer part and the fraction each fit in 64 bits.
        const int shift = mantissa == 0 || exponent >= 0 ? 0 : -exponent;
        std::uint64_t integer = exponent >= 0 ? mantissa << exponent : mantissa >> shift;
        char backwards[20];
        int whole = 0;
        for (; integer > 0xFFFFFFFFu; integer /= 10) backwards[whole++] = static_cast<char>('0' + integer % 10);
        // In 32 bits from here: a 32-bit processor divides them without a
        // library call.
        auto small = static_cast<std::uint32_t>(integer);
        do {
            backwards[whole++] = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small != 0);
        while (whole > 0) digits[n++] = backwards[--whole];
        const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
        std::uint64_t fraction = exponent >= 0 ? 0 : mantissa & mask;
        for (int i = 0; i < precision; ++i) {
            fraction *= 10;
            digits[n++] = static_cast<char>('0' + (fraction >> shift));
            fraction &= mask;
        }
        if (fraction == 0) return n;
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (fraction < half || (fraction == half && (digits[n - 1] - '0') % 2 == 0)) return n;
        start = round_up(digits, n);
        return n;
    }

    if (exponent > 0) {  // an integer of more than 64 bits: no fraction
        Decimal integer(mantissa);
        for (int left = exponent; left > 0; left -= 29) integer.multiply(std::uint32_t{1} << (left < 29 ? left : 29));
        // Then the places after the point, zeros.
        for (int place = integer.digits() - 1; place >= -precision; --place) {
            digits[n++] = integer.digit(place);
            no_library_call();
        }
        return n;
    }

    // Below 2^-7: value = mantissa * 5^places / 10^places, the fraction's
    // digits those of mantissa * 5^places over `places` places.
    const int places = -exponent;
    Decimal scaled(mantissa);
    for (int left = places; left > 0; left -= 13) {
        std::uint32_t power = 1;
        for (int i = 0; i < (left < 13 ? left : 13); ++i) power *= 5;
        scaled.multiply(power);
    }
    const auto fraction_digit = [&](int k) { return k < places ? scaled.digit(places - 1 - k) : '0'; };
    digits[n++] = '0';
    for (int i = 0; i < precision; ++i) {
        digits[n++] = fraction_digit(i);
        no_library_call();
    }
    if (precision >= places) return n;
    const char next = fraction_digit(precision);
    bool beyond = false;  // a non-zero digit after `next`
    for (int k = precision + 1; k < places && !beyond; ++k) beyond = fraction_digit(k) != '0';
    if (next < '5' || (next == '5' && !beyond && (digits[n - 1] - '0') % 2 == 0)) return n;
    start = round_up(digits, n);
    return n;
}

}  // namespace format_detail

inline int format_double(char* out, std::size_t size, const char* format, double value) {
    using namespace format_detail;
    Sink sink{out, size};
    const auto refuse = [&] {
        if (size > 0) out[0] = '\0';
        return -1;
    };
    const char* f = literal(format, nullptr);
    Conversion c;
    const char* rest = nullptr;
    if (*f != '\0') {
        rest = conversion(f, c);
        if (rest == nullptr || *literal(rest, nullptr) != '\0') return refuse();  // one conversion at most
    }
    literal(format, &sink);
    if (rest == nullptr) return sink.finish();  // no conversion: the text as written

    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const bool finite = (bits >> 52 & 0x7FF) != 0x7FF;
    // A carry, up to 309 integer digits and the precision's.
    char buffer[1 + 310 + MAX_FIELD];
    const char* digits = buffer;
    int length = 0;
    int point = -1;  // where the point goes, -1 for none
    if (finite) {
        int start = 1;
        length = fixed_digits(value, c.precision, buffer, start) - start;
        digits = buffer + start;
        if (c.precision > 0 || c.alternate) point = length - c.precision;
    } else {
        digits = (bits & ((std::uint64_t{1} << 52) - 1)) != 0 ? "nan" : "inf";
        length = 3;
        c.zero = false;  // padded with spaces, as the C library pads it
    }

    const char sign = negative ? '-' : c.plus ? '+' : c.space ? ' ' : '\0';
    const std::size_t body = static_cast<std::size_t>(length) + (point >= 0 ? 1 : 0) + (sign != '\0' ? 1 : 0);
    const std::size_t pad = static_cast<std::size_t>(c.width) > body ? static_cast<std::size_t>(c.width) - body : 0;
    if (!c.left && !c.zero) sink.put(' ', pad);
    if (sign != '\0') sink.put(sign);
    if (!c.left && c.zero) sink.put('0', pad);
    for (int i = 0; i < length; ++i) {
        if (i == point) sink.put('.');
        sink.put(digits[i]);
    }
    if (point == length) sink.put('.');
    if (c.left) sink.put(' ', pad);
    literal(rest, &sink);
    return sink.finish();
}

}  // namespace frame
