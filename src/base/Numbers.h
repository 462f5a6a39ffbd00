// Number texts, independent of the user's locale: the decimal separator is always a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// The general form: the value rounded to `precision` significant digits, trailing zeros
// dropped. Plain notation while the decimal exponent lies in -5 .. precision-1,
// otherwise scientific with "E", a "-" for negative exponents and no leading zeros
// (1E20, 1.5E-7). NaN and infinities read "NAN", "INF", "-INF".
std::string FloatToStr(double value, int precision = 15);
// The longest text FormatGeneral writes.
inline constexpr std::size_t kMaxGeneralChars = 32;
// Writes the text of FloatToStr(value, precision) of a finite `value` at `out` (room for
// kMaxGeneralChars, all of which it may overwrite, also past the end it returns) and
// returns the end; `precision` is taken within 1..17.
char* FormatGeneral(char* out, double value, int precision);
// Fixed notation with exactly `decimals` digits after the point ("%.2f"), `decimals` taken
// within 0..18; never a negative zero ("-0.00" reads "0.00"); NaN and infinities as
// FloatToStr writes them.
std::string FormatFixed(double value, int decimals);
// The longest text the FormatFixed below writes.
inline constexpr std::size_t kMaxFixedChars = 400;
// The same written at `out` (room for kMaxFixedChars); returns the end.
char* FormatFixed(char* out, double value, int decimals);
// Scientific notation with `precision` significant digits (1.50000000000000E+003).
std::string FormatScientific(double value, int precision);

// A decimal real: optional sign, digits with an optional point and fraction, optional
// exponent. The whole text must convert; blanks, NaN and infinities are refused.
bool TryStrToFloat(std::string_view text, double& value);
// A decimal integer with an optional sign; the whole text must convert and fit.
bool TryStrToInt(std::string_view text, std::int32_t& value);
// A real written with either decimal separator: a text without a point has its first comma
// taken as the point ("1,5" reads 1.5), then it converts as TryStrToFloat.
bool TryTextToFloat(std::string_view text, double& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

// Plain decimal text of an integer.
std::string IntToStr(std::int64_t value);

}  // namespace korvel
