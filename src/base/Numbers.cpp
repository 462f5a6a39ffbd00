#include "base/Numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace korvel {
namespace {

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

template <class Int>
bool ParseInt(std::string_view text, Int& value) {
  if (text.empty()) return false;
  std::size_t start = 0;
  bool plus = false;
  if (text[0] == '+') {
    plus = true;
    start = 1;
  }
  if (start >= text.size()) return false;
  if (plus && text[start] == '-') return false;
  Int parsed{};
  auto res = std::from_chars(text.data() + start, text.data() + text.size(), parsed, 10);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

// A finite value rounded to `precision` significant digits (clamped to 1..17), in
// scientific form: "[-]d.ddd" and the decimal exponent.
struct Scientific {
  std::string mantissa;
  int exponent;
};

Scientific ToScientific(double value, int& precision) {
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  char buf[64];
  auto res =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  const std::string sci(buf, res.ptr);  // [-]d.ddddde[+-]xx
  const std::size_t epos = sci.find('e');
  return {sci.substr(0, epos), std::stoi(sci.substr(epos + 1))};
}

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Appends the digits from `p` on to `value` and returns the end of them. Eight bytes are
// looked at together where the text has them, then two digits go in at a time, which cuts
// the chain of multiplications each digit waits for.
const char* TakeDigits(const char* p, const char* end, std::uint64_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
      std::uint64_t word = 0;
      std::memcpy(&word, p, 8);  // the first character in the lowest byte
      // A digit's high half is 3 and stays 3 with 6 added; a carry only runs on from a byte
      // that is no digit, into the later ones, which are not taken.
      const std::uint64_t halves = (word & kHigh) | (((word + 0x0606060606060606ull) & kHigh) >> 4);
      const std::uint64_t other = halves ^ 0x3333333333333333ull;  // non-zero: no digit
      const int count = other ? std::countr_zero(other) / 8 : 8;
      if (count == 0) return p;
      // The digits as bytes 0..9, moved up so that the bytes after them drop out and zeros
      // lead, then joined two, four and eight at a time.
      std::uint64_t d = (word - 0x3030303030303030ull) << (8 * (8 - count));
      d = d * 10 + (d >> 8);
      d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
           (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
          32;
      static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};
      value = value * kScale[count] + d;
      p += count;
      if (count < 8) return p;
    }
  }
  while (end - p >= 2 && IsDigit(p[0]) && IsDigit(p[1])) {
    value = value * 100 + static_cast<std::uint64_t>((p[0] - '0') * 10 + (p[1] - '0'));
    p += 2;
  }
  if (p < end && IsDigit(*p)) value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
  return p;
}

// Plain decimals of at most 15 digits ("6012345.678", "-0.5", "42"), the form nearly every
// coordinate has: the digits as an integer and the power of ten are both exact doubles, so
// their one correctly rounded quotient is the value from_chars gives, at a fraction of its
// cost. False for every other form (exponents, more digits, "5.", ...), which from_chars reads.
bool ReadShortDecimal(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  if (p == end || !IsDigit(*p)) return false;  // a digit first
  std::uint64_t digits = 0;                    // wraps on long texts, which are refused anyway
  const char* const whole = p;
  p = TakeDigits(p, end, digits);
  auto count = p - whole;
  std::ptrdiff_t decimals = 0;
  if (p < end) {
    if (*p++ != '.') return false;
    const char* const fraction = p;
    p = TakeDigits(p, end, digits);
    decimals = p - fraction;
    if (decimals == 0 || p < end) return false;  // "5." and anything after the digits
    count += decimals;
  }
  if (count > 15) return false;
  const double magnitude = static_cast<double>(digits) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::string FloatToStr(double value, int precision) {
  if (!std::isfinite(value)) return NonFinite(value);
  char text[kMaxGeneralChars];
  return std::string(text, FormatGeneral(text, value, precision));
}

char* FormatFixed(char* out, double value, int decimals) {
  if (!std::isfinite(value)) {
    const std::string text = NonFinite(value);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  char* end =
      std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, decimals).ptr;
  // "-0.00" reads as "0.00": a label never shows a negative zero.
  if (*out == '-' &&
      std::string_view(out + 1, static_cast<std::size_t>(end - out - 1)).find_first_not_of("0.") ==
          std::string_view::npos) {
    std::memmove(out, out + 1, static_cast<std::size_t>(end - out - 1));
    --end;
  }
  return end;
}

std::string FormatFixed(double value, int decimals) {
  char text[kMaxFixedChars];
  return std::string(text, FormatFixed(text, value, decimals));
}

std::string FormatScientific(double value, int precision) {
  if (!std::isfinite(value)) return NonFinite(value);
  const Scientific sci = ToScientific(value, precision);
  const int exponent = sci.exponent;
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return sci.mantissa + exp;
}

bool TryStrToFloat(std::string_view text, double& value) {
  if (ReadShortDecimal(text, value)) return true;
  if (text.empty()) return false;
  std::size_t start = 0;
  bool plus = false;
  if (text[0] == '+') {
    plus = true;
    start = 1;
  } else if (text[0] == '-') {
    start = 1;
  }
  // A digit or a point must follow the sign: no "inf", "nan" and no second sign.
  if (start >= text.size()) return false;
  const char first = text[start];
  if (!(first >= '0' && first <= '9') && first != '.') return false;
  if (first == '.' && (start + 1 >= text.size() || text[start + 1] < '0' || text[start + 1] > '9'))
    return false;
  double parsed = 0;
  const char* begin = text.data() + (plus ? 1 : 0);
  const char* end = text.data() + text.size();
  auto res = std::from_chars(begin, end, parsed, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != end) return false;
  value = parsed;
  return true;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) { return ParseInt(text, value); }

bool TryStrToInt64(std::string_view text, std::int64_t& value) { return ParseInt(text, value); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

bool TryTextToFloat(std::string_view text, double& value) {
  if (text.find('.') != std::string_view::npos) return TryStrToFloat(text, value);
  std::string copy(text);
  if (const std::size_t comma = copy.find(','); comma != std::string::npos) copy[comma] = '.';
  return TryStrToFloat(copy, value);
}

}  // namespace korvel
