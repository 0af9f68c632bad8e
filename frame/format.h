// Formatting one number into a gauge text, as sprintf does, faster.
//
// Readouts are printed at every evaluation with formats such as "%05.0f",
// "%3.0f" or "APR%200.0f": a label or fixed text around one %f conversion.
// format_double writes exactly what std::snprintf(out, size, format, value)
// writes for such a format, with the digits from std::to_chars (which the C++
// standard defines as printf's own rounding) instead of the C library's
// general formatter. Any other format, and a value that is not finite, goes
// to std::snprintf itself.
//
// A Windows module prints with the C runtime's own _snprintf instead: there
// the C++ library's to_chars and the compiler's replacement printf would make
// up most of the module, and the gauge writes what the platform's sprintf
// writes.
#pragma once

#ifdef _WIN32
#include <stdio.h>

#include <cstddef>

namespace frame {

// A value that is not finite, written as the C library of the native build
// writes it ("nan", "-inf", space-padded to the width, the zero flag
// ignored), not as the runtime's "1.#QNAN": a readout shows the same text on
// every platform. Returns the length of the whole text, as snprintf does.
inline int format_not_finite(char* out, std::size_t size, const char* format, double value) {
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n + 1 < size) out[n] = c;
        ++n;
    };
    const char* p = format;
    for (; *p != '\0'; ++p) {
        if (*p != '%') {
            put(*p);
            continue;
        }
        if (p[1] == '%') {
            put('%');
            ++p;
            continue;
        }
        bool left = false, plus = false, space = false;
        for (++p; *p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#'; ++p) {
            left = left || *p == '-';
            plus = plus || *p == '+';
            space = space || *p == ' ';
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width < 100000 ? width * 10 + (*p - '0') : width;
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p) {
            }
        char text[5] = {};
        int length = 0;
        if (__builtin_signbit(value)) text[length++] = '-';
        else if (plus) text[length++] = '+';
        else if (space) text[length++] = ' ';
        const char* word = __builtin_isnan(value) ? "nan" : "inf";
        for (int i = 0; i < 3; ++i) text[length++] = word[i];
        if (!left)
            for (int i = length; i < width; ++i) put(' ');
        for (int i = 0; i < length; ++i) put(text[i]);
        if (left)
            for (int i = length; i < width; ++i) put(' ');
        if (*p == '\0') break;  // the conversion letter is the format's last
    }
    if (size > 0) out[n < size ? n : size - 1] = '\0';
    return static_cast<int>(n);
}

inline int format_double(char* out, std::size_t size, const char* format, double value) {
    if (size == 0) return 0;
    if (__builtin_isnan(value) || __builtin_isinf(value)) return format_not_finite(out, size, format, value);
    const int n = _snprintf(out, size, format, value);
    out[size - 1] = '\0';  // _snprintf leaves a text that fills the buffer unterminated
    return n;
}

}  // namespace frame

#else

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace frame {

namespace format_detail {

struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alternate = false;
    int width = 0;
    int precision = 6;
};

// Copies literal text up to the next conversion or the end, turning "%%" into
// "%". Returns the position of a conversion's '%', or of the end; null when the
// literal text holds anything else after a '%'.
inline const char* literal(const char* f, char* out, std::size_t size, std::size_t& n) {
    for (; *f != '\0'; ++f) {
        if (*f == '%') {
            if (f[1] != '%') return f;
            ++f;
        }
        if (n + 1 < size) out[n] = *f;
        ++n;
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
        if (c.width > 4096) return nullptr;
    }
    if (*f == '.') {
        c.precision = 0;
        for (++f; *f >= '0' && *f <= '9'; ++f) {
            c.precision = c.precision * 10 + (*f - '0');
            if (c.precision > 40) return nullptr;
        }
    }
    return *f == 'f' ? f + 1 : nullptr;
}

inline void put(char* out, std::size_t size, std::size_t& n, char ch, std::size_t count = 1) {
    for (std::size_t i = 0; i < count; ++i, ++n)
        if (n + 1 < size) out[n] = ch;
}

}  // namespace format_detail

inline int format_double(char* out, std::size_t size, const char* format, double value) {
    using namespace format_detail;
    const auto fallback = [&] { return std::snprintf(out, size, format, value); };
    if (!std::isfinite(value)) return fallback();

    std::size_t n = 0;
    const char* f = literal(format, out, size, n);
    if (*f == '\0') return fallback();  // no conversion at all
    Conversion c;
    const char* rest = conversion(f, c);
    if (rest == nullptr) return fallback();
    // Only literal text may follow the one conversion.
    std::size_t tail_check = 0;
    char scratch[1];
    if (*literal(rest, scratch, 0, tail_check) != '\0') return fallback();

    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed,
                                      c.precision);
    if (result.ec != std::errc()) return fallback();
    auto length = static_cast<std::size_t>(result.ptr - digits);
    if (c.alternate && c.precision == 0) digits[length++] = '.';

    const char sign = std::signbit(value) ? '-' : c.plus ? '+' : c.space ? ' ' : '\0';
    const std::size_t body = length + (sign != '\0' ? 1 : 0);
    const std::size_t pad = static_cast<std::size_t>(c.width) > body ? static_cast<std::size_t>(c.width) - body : 0;
    if (!c.left && !c.zero) put(out, size, n, ' ', pad);
    if (sign != '\0') put(out, size, n, sign);
    if (!c.left && c.zero) put(out, size, n, '0', pad);
    for (std::size_t i = 0; i < length; ++i) put(out, size, n, digits[i]);
    if (c.left) put(out, size, n, ' ', pad);
    literal(rest, out, size, n);
    if (size > 0) out[n < size ? n : size - 1] = '\0';
    return static_cast<int>(n);
}

}  // namespace frame

#endif  // _WIN32
