// The formatting of the emulated C runtime and of wsprintfA, written as the
// real ones write, not as the host's C library does: a difference between the
// two shows under emulation as it would in the simulator.
//
// msvcrt (sprintf, _snprintf, ...): conversions d i u x X o c s p f e E g G
// and %%, flags - + space # 0, width and precision as digits or *, sizes h l
// L I64 ll. Numbers are printed from their exact binary value, a tie rounded
// away from zero (2.5 at "%.0f" is "3", 0.125 at "%.2f" is "0.13"); an
// exponent has at least three digits ("1e+021"); a value that is not finite
// prints as the digits "1#INF", "1#QNAN" or (negative) "1#IND", cut and
// rounded to the precision like any other ("%.2f" of infinity is "1.#J").
// %a and %A are printed by the host's C library.
//
// user32 (wsprintfA): conversions d i u x X c s p and %%, flags - 0 #,
// width and precision as digits, sizes h l w I64; any other conversion
// letter prints itself and takes no argument ("%f" is "f").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::win32 {

// The arguments of one call, read in order.
class FormatArguments {
public:
    virtual ~FormatArguments() = default;
    virtual std::uint32_t word() = 0;
    virtual double f64() = 0;
    // The string at a guest address (not null), at most `limit` characters.
    virtual std::string text(std::uint32_t address, std::size_t limit) = 0;
};

enum class Dialect { msvcrt, user32 };

// The whole text, cut at `limit` characters.
std::string format_as(Dialect dialect, std::string_view format, FormatArguments& args, std::size_t limit);

// msvcrt's atof: leading white space, a sign, digits with one '.', an
// exponent of e, E, d or D; no hexadecimal, "inf" or "nan" (0). Out of range:
// infinity or 0.
double msvcrt_atof(std::string_view text);

}  // namespace host::win32
