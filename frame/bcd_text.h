// Numbers written from the digits of a BCD value, as the radio and transponder
// readouts build them: the 4-bit digits put into a text by wsprintfA, one "%d"
// each, then read back as a number. A digit above 9 prints as two characters
// ("15"), so the text, and the number read from it, carry it in full.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "records.h"
#include "winapi.h"

namespace frame {

// Digit k of a BCD value, 0 the lowest.
inline int bcd_digit(UINT32 bcd, int k) { return static_cast<int>(bcd >> (4 * k) & 0xF); }

// Sizes of the digit texts. Each "%d" prints up to two characters: "1%d%d.%d%d"
// (NAV, COM) up to 10, "%d%d%d%d.%d" (ADF) up to 11, "%d%d%d%d" (transponder)
// up to 8. A buffer for the longest and its terminator takes any 32-bit value.
constexpr int decimal_chars(unsigned v) { return v < 10 ? 1 : 1 + decimal_chars(v / 10); }
inline constexpr int BCD_DIGIT_CHARS = decimal_chars(0xF);
inline constexpr int MHZ_TEXT_CHARS = 1 + 2 * BCD_DIGIT_CHARS + 1 + 2 * BCD_DIGIT_CHARS;
inline constexpr int ADF_TEXT_CHARS = 4 * BCD_DIGIT_CHARS + 1 + BCD_DIGIT_CHARS;
inline constexpr int CODE_TEXT_CHARS = 4 * BCD_DIGIT_CHARS;
inline constexpr std::size_t DIGIT_TEXT_CAPACITY = static_cast<std::size_t>(ADF_TEXT_CHARS) + 1;
static_assert(BCD_DIGIT_CHARS == 2 && MHZ_TEXT_CHARS == 10 && ADF_TEXT_CHARS == 11 && CODE_TEXT_CHARS == 8);
static_assert(ADF_TEXT_CHARS >= MHZ_TEXT_CHARS && ADF_TEXT_CHARS >= CODE_TEXT_CHARS && DIGIT_TEXT_CAPACITY == 12);

// A NAV or COM frequency in MHz: "1%d%d.%d%d" of digits 3 to 0 (the leading 1
// is not stored).
inline FLOAT32 bcd_mhz(UINT32 bcd) {
    char text[DIGIT_TEXT_CAPACITY];
    wsprintfA(text, "1%d%d.%d%d", bcd_digit(bcd, 3), bcd_digit(bcd, 2), bcd_digit(bcd, 1), bcd_digit(bcd, 0));
    return static_cast<FLOAT32>(std::atof(text));
}

// The ADF frequency in kHz: "%d%d%d%d.%d" of the extension's thousands digit
// (its digit 2), the frequency's digits 2 to 0 and the extension's tenths digit
// (its digit 0).
inline FLOAT32 bcd_adf_khz(UINT32 bcd, UINT32 extension) {
    char text[DIGIT_TEXT_CAPACITY];
    wsprintfA(text, "%d%d%d%d.%d", bcd_digit(extension, 2), bcd_digit(bcd, 2), bcd_digit(bcd, 1), bcd_digit(bcd, 0),
              bcd_digit(extension, 0));
    return static_cast<FLOAT32>(std::atof(text));
}

// A transponder code: "%d%d%d%d" of digits 3 to 0, so leading zeros do not show.
inline FLOAT32 bcd_code(UINT32 bcd) {
    char text[DIGIT_TEXT_CAPACITY];
    wsprintfA(text, "%d%d%d%d", bcd_digit(bcd, 3), bcd_digit(bcd, 2), bcd_digit(bcd, 1), bcd_digit(bcd, 0));
    return static_cast<FLOAT32>(std::atof(text));
}

}  // namespace frame
