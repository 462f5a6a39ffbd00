// Reals as the DXF file carries them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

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
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DXFRealToStr(c.value), c.text) << c.text;
    EXPECT_EQ(FloatToStr(c.value, 15), c.text) << c.text;
  }
}

// The writer's own formatting must give the text of FloatToStr(value, 15) for every value.
TEST(DXFReal, AgreesWithFloatToStr) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_int_distribution<int> exponent(-30, 30);
  auto check = [](double value) {
    ASSERT_EQ(DXFRealToStr(value), FloatToStr(value, 15)) << std::hexfloat << value;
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
