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

// Powers of ten as integers, up to 10^15.
constexpr std::uint64_t kPow10Int[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000};

// "00" "01" ... "99": two digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
    "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
    "888990919293949596979899";

// Writes the eight digits of `value` < 10^8 at `out`, leading zeros included: four pairs
// that do not wait for one another.
void EightDigits(char* out, std::uint32_t value) {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// Writes the digits of `value` so that they end at `end`; returns where they begin.
char* DigitsBefore(char* end, std::uint64_t value) {
  if (value >= 100000000) {
    const std::uint64_t high = value / 100000000;
    end -= 8;
    EightDigits(end, static_cast<std::uint32_t>(value - high * 100000000));
    value = high;
  }
  while (value >= 100) {
    const std::uint64_t rest = value / 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value - rest * 100), 2);
    value = rest;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// The text of a positive `value` with 1E-5 <= value < 10^precision (no exponent form),
// rounded to `precision` <= 15 significant digits, when it can be had from integer
// arithmetic, else nullptr. `out` has room for kMaxGeneralChars.
//
// With n whole places (n <= 0 for values below 1) the value rounds to k = precision - n
// decimals. Let r be value * 10^k rounded to an integer. When r / 10^k gives the value back
// (the division is correctly rounded), the decimal r * 10^-k lies within half an ulp of the
// value, and half an ulp is less than half a unit of the last digit, so r * 10^-k is the
// value rounded. (This holds for any r below 10^precision that passes the test, so a decade
// misjudged at its very edge, or a product rounded the other way at a tie, costs only the
// fast path, never the result.) Most reals of a drawing (coordinates with a few decimals)
// pass; the others take the general path.
//
// The test holds as well for fewer decimals than k: a value that r / 10^3 gives back has
// the text of r with three decimals, less its trailing zeros. Three decimals are tried first,
// the millimetres surveyed coordinates come in, which spares the search for n.
char* FormatPlainFast(char* out, double value, int precision) {
  constexpr int kFirstTry = 3;
  int k = kFirstTry;
  // Below 2^50 adding one half is exact, so this is the product rounded half up.
  std::uint64_t digits = 0;
  if (const double scaled = value * kPow10[kFirstTry]; scaled < kPow10[precision])
    digits = static_cast<std::uint64_t>(scaled + 0.5);
  if (digits == 0 || digits >= kPow10Int[precision] ||
      static_cast<double>(digits) / kPow10[kFirstTry] != value) {
    int n = precision;  // 10^(n-1) <= value < 10^n
    while (n > -4 && value < kDecade[n + 4])
      --n;
    k = precision - n;
    const double scaled = value * kPow10[k];
    if (!(scaled < kPow10[precision])) return nullptr;
    digits = static_cast<std::uint64_t>(scaled + 0.5);
    if (digits >= kPow10Int[precision] || static_cast<double>(digits) / kPow10[k] != value)
      return nullptr;
  }
  int decimals = k;
  while (decimals > 0 && digits % 10 == 0) {
    digits /= 10;
    --decimals;
  }
  // The digits end at text + 20; the copies below move whole blocks of 16 or 20 bytes (the
  // buffers have room), so that no copy depends on a length.
  char text[40];
  char* const last = text + 20;
  const char* first = DigitsBefore(last, digits);
  const int count = static_cast<int>(last - first);
  if (decimals == 0) {
    std::memcpy(out, first, 20);
    return out + count;
  }
  if (count > decimals) {  // d.ddd
    const int whole = count - decimals;
    std::memcpy(out, first, 20);
    out[whole] = '.';
    std::memcpy(out + whole + 1, last - decimals, 16);  // decimals < count <= 15
    return out + count + 1;
  }
  *out++ = '0';  // 0.000ddd
  *out++ = '.';
  for (int i = count; i < decimals; ++i)
    *out++ = '0';
  std::memcpy(out, first, static_cast<std::size_t>(count));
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
  // Whole numbers below 10^precision print as they are (10^17 < 2^63: the conversion holds).
  if (magnitude < kPow10[precision] &&
      static_cast<double>(static_cast<std::int64_t>(value)) == value)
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
