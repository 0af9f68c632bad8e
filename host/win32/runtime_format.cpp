/*
 * Formats printf-style text in two dialects, msvcrt and the narrower wsprintfA one, and parses
 * decimal text the way msvcrt's atof does. format_as walks the format, collects flags, width,
 * precision and size prefixes into a Spec, then passes the conversion to integer, floating or pad.
 * Arguments come from FormatArguments in format order: 32-bit words, doubles, or strings read by
 * address. Floating output starts from the exact decimal expansion of the double and is rounded
 * with ties going away from zero, so %f, %e and %g all round from the same digits. Values that are
 * not finite get msvcrt's 1#INF-style text.
 */
#include "host/win32/runtime_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::win32 {

namespace {

// Widths and precisions up to this: a gauge text pads a label to over 600
// characters, and a hostile format must not ask for gigabytes.
constexpr int MAX_FIELD = 4096;

// One conversion's flags, width and precision; precision -1 means none was given.
struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // none
};

// ---- Numbers as decimal digits --------------------------------------------------

// The exact decimal expansion of |v| (finite): every digit, and how many of
// them stand before the point ("0125", 1 for 0.125).
struct Decimal {
    std::string digits;
    int point = 0;
};

// frexp gives v = m * 2^exponent with 0.5 <= m < 1, so 0.125 yields exponent -2 and 55 places;
// "%.55f" then prints every digit with no rounding, here "0.1250…" giving digits "01250…" and
// point 1.
Decimal exact_decimal(double v) {
    int exponent = 0;
    std::frexp(v, &exponent);
    // v is a multiple of 2^(exponent - 53): that many binary places, as many
    // decimal ones, make it exact.
    const int places = std::clamp(53 - exponent, 0, 1100);
    // Reused by every call on a thread; 1500 bytes holds 1100 places after "0." or the 309 integer
    // digits of the largest double.
    static thread_local std::string text(1500, '\0');
    const int n = std::snprintf(text.data(), text.size(), "%.*f", places, std::fabs(v));
    Decimal d;
    const std::string_view all(text.data(), static_cast<std::size_t>(std::max(n, 0)));
    const auto dot = all.find('.');
    // With places 0 (exponent >= 53) snprintf prints no point, so every digit is integral.
    d.point = static_cast<int>(dot == std::string_view::npos ? all.size() : dot);
    d.digits.reserve(all.size());
    for (const char c : all)
        if (c != '.') d.digits += c;
    return d;
}

// Keeps the first `keep` digits (padding with zeros), a tie or more rounding
// away from zero; a carry out of the first digit adds one in front.
void round_away(Decimal& d, int keep) {
    if (keep < 0) {  // everything below the kept range: rounds to zero (or one unit)
        d.digits.insert(0, static_cast<std::size_t>(-keep), '0');
        d.point -= keep;
        keep = 0;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size()) {
        d.digits.resize(static_cast<std::size_t>(keep), '0');
        return;
    }
    // Only the first dropped digit decides: for "0125000" with keep 3, digit '5' rounds "012" up
    // to "013", so a tie goes up.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

// With precision 2, 0.125 rounds at point + 2 = 3 digits to "013", and prints "0.13".
std::string fixed(double v, int precision, bool alternate) {
    Decimal d = exact_decimal(v);
    round_away(d, d.point + precision);
    std::string integer = d.digits.substr(0, static_cast<std::size_t>(d.point));
    // exact_decimal always puts at least one digit before the point, so stripping its leading
    // zeros and falling back to "0" keeps one integer digit.
    const auto first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? "0" : integer.substr(first);
    std::string out = integer;
    if (precision > 0 || alternate) out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.point));
    return out;
}

// The significant digits (precision + 1 of them) and the decimal exponent.
std::pair<std::string, int> significant(double v, int digits) {
    // Zero has no nonzero digit to find, so it gets its own case with exponent 0.
    if (v == 0) return {std::string(static_cast<std::size_t>(digits), '0'), 0};
    Decimal d = exact_decimal(v);
    // Strips the leading zeros so the first digit is significant: 0.00123 becomes "123…" with
    // point -2, and so exponent -3.
    const auto z = static_cast<int>(d.digits.find_first_not_of('0'));
    d.digits.erase(0, static_cast<std::size_t>(z));
    d.point -= z;
    round_away(d, digits);
    // For 9.996 and 3 digits, the carry gives "1000" with point 2; dropping a zero leaves "100"
    // with exponent 1, that is 1.00e+001.
    if (static_cast<int>(d.digits.size()) > digits) d.digits.pop_back();  // 9.99 became 10.0
    return {d.digits, d.point - 1};
}

// The exponent has at least three digits, so 1.5e3 prints as "1.5e+003".
std::string exponent_text(int exponent, bool upper) {
    char out[16];
    std::snprintf(out, sizeof out, "%c%c%03d", upper ? 'E' : 'e', exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
}

std::string scientific(double v, int precision, bool alternate, bool upper) {
    const auto [digits, exponent] = significant(v, precision + 1);
    std::string out(1, digits[0]);
    if (precision > 0 || alternate) out += '.';
    out += digits.substr(1);
    return out + exponent_text(exponent, upper);
}

std::string general(double v, int precision, bool alternate, bool upper) {
    const int p = precision == 0 ? 1 : precision;
    // The exponent is taken after rounding to p digits: with p 5, 99999.5 rounds to "10000" with
    // exponent 5, which is >= p and so prints as "1e+005".
    const int exponent = significant(v, p).second;
    std::string out;
    std::string tail;
    if (exponent < -4 || exponent >= p) {
        out = scientific(v, p - 1, alternate, upper);
        const auto e = out.find(upper ? 'E' : 'e');
        tail = out.substr(e);
        out.resize(e);
    } else {
        // p - 1 - exponent places leave p significant digits: 0.5 with p 6 has exponent -1, so 6
        // places, "0.500000".
        out = fixed(v, p - 1 - exponent, alternate);
    }
    // Without '#', trailing fractional zeros and then a lone point are dropped, so "0.500000"
    // becomes "0.5".
    if (!alternate && out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out + tail;
}

// msvcrt's text of a value that is not finite: the digits "1#INF", "1#QNAN"
// or "1#IND", cut to the precision and rounded as if they were digits.
std::string not_finite(double v, char conversion, int precision, bool alternate) {
    // A NaN with its sign bit set gets "#IND"; every other NaN gets "#QNAN".
    const std::string_view frac = std::isinf(v) ? "#INF" : std::signbit(v) ? "#IND" : "#QNAN";
    // Setting bit 0x20 maps 'E' and 'G' to their lowercase letters.
    const char lower = static_cast<char>(conversion | 0x20);
    std::string kept;
    if (lower == 'g') {
        const int p = (precision == 0 ? 1 : precision) - 1;
        kept = std::string(frac.substr(0, static_cast<std::size_t>(p)));
        if (static_cast<std::size_t>(p) < frac.size() && frac[static_cast<std::size_t>(p)] >= '5' && !kept.empty())
            ++kept.back();
    } else {
        // With %.2f, "#INF" keeps "#I"; the next character 'N' compares >= '5', so 'I' is
        // incremented and the text is "1.#J".
        kept = std::string(frac.substr(0, static_cast<std::size_t>(precision)));
        if (static_cast<std::size_t>(precision) < frac.size()) {
            if (frac[static_cast<std::size_t>(precision)] >= '5' && !kept.empty()) ++kept.back();
        } else {
            // A precision past the text pads with zeros: %f gives "1.#INF00".
            kept.resize(static_cast<std::size_t>(precision), '0');
        }
    }
    std::string out = "1";
    if (!kept.empty() || (alternate && lower != 'g')) out += '.';
    out += kept;
    if (lower == 'e') out += exponent_text(0, conversion == 'E');
    return out;
}

// Pads `body` after its `prefix` (sign, 0x) to the width.
std::string pad(const Spec& s, const std::string& prefix, const std::string& body, bool zero_allowed = true) {
    // For width 6, prefix "-", body "12" and the '0' flag, the fill of three goes between them:
    // "-00012". When zero_allowed is false, the '0' flag falls back to spaces.
    const std::size_t length = prefix.size() + body.size();
    const std::size_t fill = static_cast<std::size_t>(s.width) > length ? s.width - length : 0;
    if (s.left) return prefix + body + std::string(fill, ' ');
    if (s.zero && zero_allowed) return prefix + std::string(fill, '0') + body;
    return std::string(fill, ' ') + prefix + body;
}

std::string floating(const Spec& s, char conversion, double v) {
    const int precision = s.precision < 0 ? 6 : s.precision;
    std::string prefix;
    // signbit rather than v < 0, so -0.0 and negative NaNs get the minus sign.
    if (std::signbit(v)) prefix = "-";
    else if (s.plus) prefix = "+";
    else if (s.space) prefix = " ";
    std::string body;
    if (!std::isfinite(v)) {
        body = not_finite(v, conversion, precision, s.alternate);
    } else {
        switch (conversion) {
            case 'f':
                body = fixed(v, precision, s.alternate);
                break;
            case 'e':
            case 'E':
                // The sign is already in the prefix, so only the magnitude is formatted.
                body = scientific(std::fabs(v), precision, s.alternate, conversion == 'E');
                break;
            default:
                body = general(std::fabs(v), precision, s.alternate, conversion == 'G');
                break;
        }
    }
    return pad(s, prefix, body);
}

std::string integer(const Spec& s, char conversion, std::uint64_t magnitude, bool negative) {
    std::string digits;
    const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const char* alphabet = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // A magnitude of 0 gives no digits; the default precision of 1 then pads it to "0", while an
    // explicit precision 0 leaves it empty.
    for (std::uint64_t m = magnitude; m != 0; m /= base) digits.insert(digits.begin(), alphabet[m % base]);
    const int precision = s.precision < 0 ? 1 : s.precision;
    if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    std::string prefix;
    if (conversion == 'd' || conversion == 'i') prefix = negative ? "-" : s.plus ? "+" : s.space ? " " : "";
    // The 0x prefix is added only for a nonzero value; %#x of 0 prints "0".
    if (s.alternate && magnitude != 0 && base == 16) prefix = conversion == 'X' ? "0X" : "0x";
    // '#' with octal makes sure the first digit is 0 and adds it only when needed.
    if (s.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    return pad(s, prefix, digits);
}

// Reads a width or precision at j, advancing j past it. A '*' takes the next argument word as a
// signed 32-bit value. Digits build a decimal number. Both are held within ±MAX_FIELD.
int field(std::string_view f, std::size_t& j, FormatArguments& args, bool star_allowed, bool& given) {
    given = false;
    if (star_allowed && j < f.size() && f[j] == '*') {
        ++j;
        given = true;
        return std::clamp(static_cast<std::int32_t>(args.word()), -MAX_FIELD, MAX_FIELD);
    }
    int n = 0;
    for (; j < f.size() && f[j] >= '0' && f[j] <= '9'; ++j) {
        given = true;
        // The cap is applied at each step, so a long run of digits cannot overflow n.
        n = std::min(n * 10 + (f[j] - '0'), MAX_FIELD);
    }
    return n;
}

}  // namespace

std::string format_as(Dialect dialect, std::string_view f, FormatArguments& args, std::size_t limit) {
    // Flags '+' and ' ', '*' fields, I32, ll, L, h narrowing, octal and floating point are taken
    // only in the msvcrt dialect.
    const bool crt = dialect == Dialect::msvcrt;
    std::string out;
    // The limit is checked before each format character; one conversion can still run past it, so
    // the result is cut at the end.
    for (std::size_t i = 0; i < f.size() && out.size() < limit; ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        const std::size_t start = i;
        std::size_t j = i + 1;
        Spec s;
        for (; j < f.size(); ++j) {
            const char c = f[j];
            if (c == '-') s.left = true;
            else if (c == '0') s.zero = true;
            else if (c == '#') s.alternate = true;
            else if (crt && c == '+') s.plus = true;
            else if (crt && c == ' ') s.space = true;
            else break;
        }
        bool given = false;
        s.width = field(f, j, args, crt, given);
        // A negative '*' width means left alignment with its absolute value.
        if (s.width < 0) {
            s.left = true;
            s.width = -s.width;
        }
        if (j < f.size() && f[j] == '.') {
            ++j;
            s.precision = field(f, j, args, crt, given);
            // A negative '*' precision counts as none given.
            if (s.precision < 0) s.precision = -1;
        }
        bool wide = false, narrow = false;
        // Size prefixes may repeat and combine; I64 and ll read a 64-bit value, while l, w, L and
        // I32 change nothing.
        while (j < f.size()) {
            if (f.compare(j, 3, "I64") == 0) {
                wide = true;
                j += 3;
            } else if (crt && f.compare(j, 3, "I32") == 0) {
                j += 3;
            } else if (crt && f.compare(j, 2, "ll") == 0) {
                wide = true;
                j += 2;
            } else if (f[j] == 'h') {
                narrow = crt;  // wsprintfA prints the whole int
                ++j;
            } else if (f[j] == 'l' || f[j] == 'w' || (crt && f[j] == 'L')) {
                ++j;
            } else {
                break;
            }
        }
        // A format that ends inside a conversion stops output there, so the partial conversion is
        // not printed.
        if (j >= f.size()) break;
        const char c = f[j];
        i = j;
        switch (c) {
            case '%':
                out += '%';
                break;
            case 'd':
            case 'i': {
                // A 64-bit argument takes two words, low word first.
                std::int64_t v = wide ? static_cast<std::int64_t>(args.word() | std::uint64_t{args.word()} << 32)
                                      : static_cast<std::int32_t>(args.word());
                if (narrow) v = static_cast<std::int16_t>(v);
                // Negating in unsigned arithmetic keeps INT64_MIN from overflowing: its magnitude
                // is 2^63.
                const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                out += integer(s, c, magnitude, v < 0);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                if (c == 'o' && !crt) {
                    out += pad(s, "", "o", false);  // wsprintfA has no octal
                    break;
                }
                std::uint64_t v = wide ? args.word() | std::uint64_t{args.word()} << 32 : args.word();
                if (narrow) v = static_cast<std::uint16_t>(v);
                out += integer(s, c, v, false);
                break;
            }
            case 'p': {
                char text[16];
                // A pointer prints as one word in at least eight uppercase hex digits; the spec's
                // precision is ignored.
                std::snprintf(text, sizeof text, "%08X", args.word());
                out += pad(s, "", text);
                break;
            }
            case 'c':
            case 'C':
                // Only the low byte of the word is printed.
                out += pad(s, "", std::string(1, static_cast<char>(args.word() & 0xFF)), crt);
                break;
            case 's':
            case 'S': {
                const std::uint32_t at = args.word();
                // Without a precision a string is read up to MAX_FIELD * 16 = 65536 characters.
                const std::size_t most = s.precision < 0 ? MAX_FIELD * 16 : static_cast<std::size_t>(s.precision);
                // Address 0 prints "(null)" and reads nothing.
                std::string text = at == 0 ? std::string("(null)") : args.text(at, most);
                if (text.size() > most) text.resize(most);
                out += pad(s, "", text, crt);
                break;
            }
            case 'f':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                if (!crt) {
                    out += pad(s, "", std::string(1, c), false);  // no floating point in wsprintfA
                    break;
                }
                out += floating(s, c, args.f64());
                break;
            case 'a':
            case 'A':
                if (crt) {
                    char text[64];
                    // %a goes straight to the C library's hex float, padded only to the width;
                    // flags and precision are not passed on.
                    std::snprintf(text, sizeof text, c == 'a' ? "%a" : "%A", args.f64());
                    out += pad(s, "", text);
                    break;
                }
                [[fallthrough]];
            default:
                // Any arguments already taken by a '*' stay consumed, even when the spec is copied
                // as written.
                if (crt)
                    out += f.substr(start, j + 1 - start);  // not a conversion: copied as written
                else
                    out += pad(s, "", std::string(1, c), false);  // the letter itself, no argument taken
                break;
        }
    }
    // One final cut brings an overshooting last conversion back to the limit.
    if (out.size() > limit) out.resize(limit);
    return out;
}

// Skips leading whitespace, then reads an optional sign, digits, an optional fraction and an
// optional exponent into a normalized string for from_chars. It returns 0.0 when no digit is
// found, and stops at the first character that does not fit the form.
double msvcrt_atof(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::string number;
    // A '+' is read but not copied, since from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) number += text[i];
    if (i < text.size() && text[i] == '.') {
        number += '.';
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) number += text[i];
    }
    // A sign or point with no digit, as in "-." or "abc", is 0.
    if (!digits) return 0.0;
    // 'd' and 'D' are taken as exponent markers and written as 'e', the only marker from_chars
    // reads.
    if (i < text.size() && std::strchr("eEdD", text[i]) != nullptr) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
        bool any = false;
        for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, any = true)
            if (exponent.size() < 12) exponent += text[k];  // beyond any double's range either way
        // An exponent marker with no digits is left out, so "2e" and "2e+" give 2.
        if (any) number += exponent;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // On a range error from_chars leaves v unchanged, so strtod decides the direction; the sign is
    // then set from the text.
    if (ec == std::errc::result_out_of_range) {
        // Too large: infinity; too small: zero.
        const double approximate = std::strtod(number.c_str(), nullptr);
        const bool huge = std::isinf(approximate);
        v = huge ? HUGE_VAL : 0.0;
        if (number[0] == '-') v = -v;
    }
    (void)end;
    return v;
}

}  // namespace host::win32
