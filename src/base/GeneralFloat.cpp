// The general form of a real (FloatToStr), written into a buffer. A drawing of a million
// points writes some fifteen million reals through it, so it builds no strings and takes a
// fast path for the common case.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Numbers.h"

namespace korvel {
namespace {

constexpr int kMaxPrecision = 17;  // enough for every double to read back the same
constexpr int kMaxFastPrecision = 15;

// Powers of ten, all exact in a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
// The lower ends of the decades 1E-5 .. 1E14 (the nearest doubles; the search below only
// needs them close, see FormatPlainFast).
constexpr double kDecade[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                              1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};

// The text of a positive `value` with 1E-5 <= value < 10^precision (no exponent form),
// rounded to `precision` <= 15 significant digits, when it can be had from integer
// arithmetic, else nullptr.
//
// With n whole places (n <= 0 for values below 1) the value rounds to k = precision - n
// decimals. Let r be value * 10^k rounded to an integer. When r / 10^k gives the value back
// (the division is correctly rounded), the decimal r * 10^-k lies within half an ulp of the
// value, and half an ulp is less than half a unit of the last digit, so r * 10^-k is the
// value rounded. (This holds for any r below 10^precision that passes the test, so a decade
// misjudged at its very edge costs only the fast path, never the result.) Most reals of a
// drawing (coordinates with a few decimals) pass; the others take the general path.
char* FormatPlainFast(char* out, double value, int precision) {
  int n = precision;  // 10^(n-1) <= value < 10^n
  while (n > -4 && value < kDecade[n + 4])
    --n;
  const int k = precision - n;
  const double r = std::nearbyint(value * kPow10[k]);
  if (!(r < kPow10[precision]) || r / kPow10[k] != value) return nullptr;
  auto digits = static_cast<std::uint64_t>(r);
  int decimals = k;
  while (decimals > 0 && digits % 10 == 0) {
    digits /= 10;
    --decimals;
  }
  char text[20];
  const int count = static_cast<int>(std::to_chars(text, text + sizeof text, digits).ptr - text);
  if (decimals == 0) {
    std::memcpy(out, text, static_cast<std::size_t>(count));
    return out + count;
  }
  if (count > decimals) {  // d.ddd
    const int whole = count - decimals;
    std::memcpy(out, text, static_cast<std::size_t>(whole));
    out += whole;
    *out++ = '.';
    std::memcpy(out, text + whole, static_cast<std::size_t>(decimals));
    return out + decimals;
  }
  *out++ = '0';  // 0.000ddd
  *out++ = '.';
  for (int i = count; i < decimals; ++i)
    *out++ = '0';
  std::memcpy(out, text, static_cast<std::size_t>(count));
  return out + count;
}

}  // namespace

char* FormatGeneral(char* out, double value, int precision) {
  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  if (value == 0) {  // also -0
    *out = '0';
    return out + 1;
  }
  const double magnitude = std::fabs(value);
  // Whole numbers below 10^precision print as they are.
  if (magnitude < kPow10[precision] && std::trunc(value) == value)
    return std::to_chars(out, out + kMaxGeneralChars, static_cast<std::int64_t>(value)).ptr;
  if (precision <= kMaxFastPrecision && magnitude >= 1e-5 && magnitude < kPow10[precision]) {
    char* sign = out;
    if (value < 0) *out++ = '-';
    if (char* end = FormatPlainFast(out, magnitude, precision)) return end;
    out = sign;
  }

  // d.ddddde[+-]xx: the value rounded to `precision` significant digits.
  char sci[40];
  const char* end =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, precision - 1).ptr;
  const char* p = sci;
  if (*p == '-') *out++ = *p++;
  char digits[kMaxPrecision];
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
  while (count > 1 && digits[count - 1] == '0')
    --count;

  if (exponent < -5 || exponent >= precision) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(count - 1));
      out += count - 1;
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exponent).ptr;
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = -1; i > exponent; --i)
      *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
  }
  // 0 <= exponent < precision: the digits with the point after the whole places, or the
  // digits padded with zeros up to the point.
  for (int i = 0; i < count; ++i) {
    if (i == exponent + 1) *out++ = '.';
    *out++ = digits[i];
  }
  for (int i = count; i <= exponent; ++i)
    *out++ = '0';
  return out;
}

}  // namespace korvel
