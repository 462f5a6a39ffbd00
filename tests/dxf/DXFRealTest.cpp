// Reals as the DXF file carries them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "base/Numbers.h"
#include "dxf/DXFWriter.h"

namespace korvel {
namespace {

struct RealCase {
  double value;
  const char* text;
};

TEST(DXFReal, Cases) {
  const RealCase cases[] = {
      // whole numbers: no point, no trailing zeros
      {0.0, "0"},
      {-0.0, "0"},
      {2, "2"},
      {100, "100"},
      {-100, "-100"},
      {6378137, "6378137"},
      {123456789012345, "123456789012345"},  // 15 digits, still plain
      // fractions
      {0.25, "0.25"},
      {-0.5, "-0.5"},
      {97.5, "97.5"},
      {100.5, "100.5"},
      {15.3, "15.3"},
      {6378137.123, "6378137.123"},
      {0.1 + 0.2, "0.3"},  // 0.30000000000000004 rounds at 15 digits
      {1.0 / 3, "0.333333333333333"},
      {-2.0 / 3, "-0.666666666666667"},
      {12345.678901234567, "12345.6789012346"},
      {99999.99999999999, "100000"},  // rounds up to a whole number
      // small magnitudes: plain down to 1E-5, exponent form below
      {0.00001, "0.00001"},
      {0.000015, "0.000015"},
      {0.000123456789012345678, "0.000123456789012346"},
      {-0.00001, "-0.00001"},
      {0.000009999999999999999, "0.00001"},  // rounds up into plain notation
      {0.0000099, "9.9E-6"},
      {1e-6, "1E-6"},
      {1.5e-7, "1.5E-7"},
      {-1.5e-7, "-1.5E-7"},
      {1.25e-100, "1.25E-100"},
      {5e-324, "4.94065645841247E-324"},  // the smallest subnormal
      // large magnitudes: plain below 1E15, exponent form from there
      {1e14, "100000000000000"},
      {999999999999999.4, "999999999999999"},
      {999999999999999.9, "1E15"},  // 15-digit rounding reaches 1E15
      {1e15, "1E15"},
      {1234567890123456, "1.23456789012346E15"},
      {-1e20, "-1E20"},
      {2.5e20, "2.5E20"},
      {1.797693134862314e308, "1.79769313486231E308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DXFRealToStr(c.value), c.text) << c.text;
    EXPECT_EQ(FloatToStr(c.value, 15), c.text) << c.text;
  }
}

// Fifteen digits would round these beyond the largest double, which readers take for
// infinity: they get seventeen and read back as themselves.
TEST(DXFReal, NextToTheLargestDoubleAllDigitsAreWritten) {
  constexpr double max = std::numeric_limits<double>::max();
  const RealCase cases[] = {
      {max, "1.7976931348623157E308"},
      {-max, "-1.7976931348623157E308"},
      {std::nextafter(max, 0.0), "1.7976931348623155E308"},
  };
  for (const auto& c : cases) {
    const std::string text = DXFRealToStr(c.value);
    EXPECT_EQ(text, c.text);
    double back = 0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ec, std::errc());
    EXPECT_EQ(back, c.value) << text;
  }
}

// The general form built the slow way, from the digits of a scientific conversion: what the
// buffer formatting with its fast path must agree with.
std::string Reference(double value, int precision) {
  if (value == 0) return "0";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific, precision - 1)
                       .ptr;
  const std::string sci(buffer, end);
  const std::size_t e = sci.find('e');
  const int exponent = std::stoi(sci.substr(e + 1));
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  if (exponent < -5 || exponent >= precision) {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    return out + "E" + std::to_string(exponent);
  }
  if (exponent < 0) return out + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  if (n <= exponent + 1) return out + digits + std::string(std::size_t(exponent + 1 - n), '0');
  return out + digits.substr(0, std::size_t(exponent + 1)) + "." +
         digits.substr(std::size_t(exponent + 1));
}

// The writer's formatting and FloatToStr, at the precisions the program uses, must give the
// text of the slow reference for every finite value.
TEST(DXFReal, AgreesWithFloatToStr) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_int_distribution<int> exponent(-30, 30);
  auto check = [](double value) {
    ASSERT_EQ(DXFRealToStr(value), FloatToStr(value, 15)) << std::hexfloat << value;
    if (!std::isfinite(value)) return;
    for (const int precision : {7, 15, 17})
      ASSERT_EQ(FloatToStr(value, precision), Reference(value, precision))
          << precision << " " << std::hexfloat << value;
  };
  for (int i = 0; i < 100000; ++i) {
    // any bit pattern: every magnitude, subnormals, non-finite values
    check(std::bit_cast<double>(random()));
    // survey coordinates with a few decimals, and sums of them
    const double scale = std::pow(10.0, decimals(random));
    const double value = std::round(coordinate(random) * scale) / scale;
    check(value);
    check(value + 1.0);
    check(value - 2.5);
    // values near the switches to exponent form and near rounding carries
    check(coordinate(random) * std::pow(10.0, exponent(random)));
    check(std::nextafter(1e15, 0.0) * (i % 2 == 0 ? 1 : -1));
    check(std::nextafter(1e-5, i % 2 == 0 ? 0.0 : 1.0));
  }
}

}  // namespace
}  // namespace korvel
