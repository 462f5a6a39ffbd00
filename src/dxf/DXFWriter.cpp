#include "dxf/DXFWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/CodePage1251.h"
#include "base/Numbers.h"

namespace korvel {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr char kLineEnd[] = "\r\n";
constexpr int kDigits = 15;  // significant digits of a real

// Powers of ten, all exact in a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
// The lower ends of the decades 1E-5 .. 1E14 (the nearest doubles; the search below only
// needs them close, see FormatPlainFast).
constexpr double kDecade[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                              1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};

// The 15-digit text of a positive `value` with 1E-5 <= value < 1E15 (no exponent form) when
// it can be had from integer arithmetic, else nullptr.
//
// With n whole places (n <= 0 for values below 1) the value rounds to k = 15 - n decimals.
// Let r be value * 10^k rounded to an integer. When r / 10^k gives the value back (the
// division is correctly rounded), the decimal r * 10^-k lies within half an ulp of the value,
// and half an ulp is less than half a unit of the 15th digit, so r * 10^-k is the value
// rounded to 15 digits. (This holds for any r below 10^15 that passes the test, so a decade
// misjudged at its very edge costs only the fast path, never the result.) Most reals of a
// drawing (coordinates with a few decimals) pass; the others take the general path.
char* FormatPlainFast(char* out, double value) {
  int n = 15;  // 10^(n-1) <= value < 10^n
  while (n > -4 && value < kDecade[n + 4])
    --n;
  const int k = 15 - n;
  const double r = std::nearbyint(value * kPow10[k]);
  if (!(r < 1e15) || r / kPow10[k] != value) return nullptr;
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

// FloatToStr(value, 15) builds its text from std::string pieces and a general conversion; a
// drawing of a million points writes some fifteen million reals, so this is the same rule
// written into a buffer, with a fast path for the common case. The tests compare both on
// many values.
char* FormatDXFReal(char* out, double value) {
  if (!std::isfinite(value)) {
    const std::string text = FloatToStr(value, kDigits);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  if (value == 0) {  // also -0
    *out = '0';
    return out + 1;
  }
  const double magnitude = std::fabs(value);
  // Whole numbers below 10^15 are exact in a double and print as they are.
  if (magnitude < 1e15 && std::trunc(value) == value)
    return std::to_chars(out, out + kMaxDXFRealChars, static_cast<std::int64_t>(value)).ptr;
  if (magnitude >= 1e-5 && magnitude < 1e15) {
    char* sign = out;
    if (value < 0) *out++ = '-';
    if (char* end = FormatPlainFast(out, magnitude)) return end;
    out = sign;
  }

  // d.dddddddddddddde[+-]xx: the value rounded to 15 significant digits.
  char sci[40];
  const char* end =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, kDigits - 1).ptr;
  const char* p = sci;
  if (*p == '-') *out++ = *p++;
  char digits[kDigits];
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
  while (count > 1 && digits[count - 1] == '0')
    --count;

  if (exponent < -5 || exponent >= kDigits) {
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
  // 0 <= exponent < 15, and the value has a fraction: more digits than whole places.
  for (int i = 0; i < count; ++i) {
    if (i == exponent + 1) *out++ = '.';
    *out++ = digits[i];
  }
  for (int i = count; i <= exponent; ++i)
    *out++ = '0';
  return out;
}

std::string DXFRealToStr(double value) {
  char text[kMaxDXFRealChars];
  return std::string(text, FormatDXFReal(text, value));
}

TDXFWriter::TDXFWriter(TDXFSink& sink) : sink_(sink), buffer_(new char[kBufferSize]) {}

TDXFWriter::~TDXFWriter() = default;

bool TDXFWriter::Reserve(std::size_t size) {
  if (kBufferSize - used_ >= size) return true;
  Flush();
  return size <= kBufferSize;
}

void TDXFWriter::EndLine() {
  std::memcpy(buffer_.get() + used_, kLineEnd, 2);
  used_ += 2;
}

void TDXFWriter::Line(std::string_view text) {
  if (!Reserve(text.size() + 2)) {  // longer than the whole buffer
    sink_.Write(text);
    sink_.Write(kLineEnd);
    return;
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
  EndLine();
}

void TDXFWriter::Real(double value) {
  Reserve(kMaxDXFRealChars + 2);
  used_ = static_cast<std::size_t>(FormatDXFReal(buffer_.get() + used_, value) - buffer_.get());
  EndLine();
}

void TDXFWriter::Int(std::int32_t value) {
  Reserve(16);
  char* begin = buffer_.get() + used_;
  used_ += static_cast<std::size_t>(std::to_chars(begin, begin + 14, value).ptr - begin);
  EndLine();
}

void TDXFWriter::Name(std::string_view utf8) {
  if (IsAscii(utf8)) {
    Line(utf8);
    return;
  }
  scratch_.clear();
  AppendCp1251(scratch_, utf8);
  Line(scratch_);
}

void TDXFWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  sink_.Write(std::string_view(buffer_.get(), size));
}

}  // namespace korvel
