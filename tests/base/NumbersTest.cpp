/*
 * Checks the conversions between numbers and text: doubles, 32- and 64-bit integers, currency kept
 * as a scaled 64-bit integer and the ten-byte extended format, together with small text helpers.
 * The parsers return a bool and store through an out parameter, so a test compares the stored
 * value only after a text that must be accepted. Two of the real-number tests take std::from_chars
 * as the reference and ask for the same double, with no tolerance. The tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Currency.h"
#include "base/Extended.h"
#include "base/Numbers.h"
#include "base/Text.h"

using namespace korvel;

TEST(Numbers, FloatToStrGeneralForm) {
  struct Case {
    double value;
    int precision;
    const char* text;
  };
  // The precision counts significant digits: at 15, the sum 0.30000000000000004 shows as 0.3. A
  // whole number of 15 digits stays plain, while one of 16 is rounded to 15 and takes an exponent.
  // On the small side 0.00001 is still plain and 0.000001 is not. 0.1f widened to double is about
  // 0.10000000149, so it needs precision 7 to read 0.1.
  const Case cases[] = {
      {0, 15, "0"},
      {1, 15, "1"},
      {-2.5, 15, "-2.5"},
      {100.5, 15, "100.5"},
      {0.1, 15, "0.1"},
      {0.1 + 0.2, 15, "0.3"},
      {1.0 / 3, 15, "0.333333333333333"},
      {123456789012345.0, 15, "123456789012345"},
      {1234567890123456.0, 15, "1.23456789012346E15"},
      {1e20, 15, "1E20"},
      {0.00001, 15, "0.00001"},
      {0.000001, 15, "1E-6"},
      {1.5e-7, 15, "1.5E-7"},
      {6000123.456, 15, "6000123.456"},
      {0.1f, 7, "0.1"},
      {std::numeric_limits<double>::quiet_NaN(), 15, "NAN"},
      {-std::numeric_limits<double>::infinity(), 15, "-INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, FloatToStr(c.value, c.precision)) << c.value;
}

TEST(Numbers, FixedNeverShowsNegativeZero) {
  // At two decimals -0.001 rounds to zero, and the minus must go with the lost digits.
  EXPECT_EQ("0.00", FormatFixed(-0.001, 2));
  EXPECT_EQ("-15.30", FormatFixed(-15.3, 2));
  EXPECT_EQ("1234567.89", FormatFixed(1234567.891, 2));
  // Here 15 counts all the digits, one before the point and 14 after it, and the exponent is
  // padded to three.
  EXPECT_EQ("1.50000000000000E+003", FormatScientific(1500, 15));
}

TEST(Numbers, ParseRealsStrictly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // One side of the point may be empty, but not both. A value past the range of double, such as
  // 1e999, is refused and not read as infinity.
  const Case cases[] = {
      {"100.5", true, 100.5}, {"-2", true, -2},      {"+3.25", true, 3.25}, {"1e3", true, 1000},
      {"1E-2", true, 0.01},   {".5", true, 0.5},     {"5.", true, 5},       {"", false, 0},
      {"1,5", false, 0},      {" 1", false, 0},      {"1 ", false, 0},      {"inf", false, 0},
      {"nan", false, 0},      {"-inf", false, 0},    {"+-1", false, 0},     {"0x10", false, 0},
      {"1e999", false, 0},    {"1.000.5", false, 0}, {".", false, 0},       {"-", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -99, so a parser that returned true without storing anything would fail the
    // comparison below.
    double v = -99;
    EXPECT_EQ(c.ok, TryStrToFloat(c.text, v)) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(c.value, v) << c.text;
    }
  }
}

// Every decimal reads to the very double from_chars gives, also the plain short ones that
// take a quicker way: the digits near 15, where the quicker way stops, and random ones.
TEST(Numbers, RealsReadExactlyAsFromChars) {
  // 9007199254740993 is 2^53 + 1, which no double holds, so it shows whether rounding agrees.
  std::vector<std::string> texts = {
      "0.1",
      "0.3",
      "-0",
      "-0.0",
      "0.5",
      "6012345.678",
      "400123.456",
      "999999999999999",
      "9999999999999999",
      "123456789.123456",
      "12345678.1234567",
      "0.000000000000001",
      "0.0000000000000001",
      "000000000000000000012.5",
      "9007199254740993",
      "1.7976931348623157",
      "4.9406564584124654",
      "100.125",
      "-100.125",
  };
  // A fixed seed with plain remainders gives the same 20000 texts on each run, so a failure can be
  // repeated.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    // Up to 11 whole and 8 fraction digits make at most 19, which falls on both sides of 15.
    const int whole = static_cast<int>(random() % 12);
    const int fraction = static_cast<int>(random() % 9);
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int d = 0; d < whole; ++d)
      text.push_back(static_cast<char>('0' + random() % 10));
    // Without a whole digit a 0 is put in, so "-" with fraction 25 becomes "-0.25" and a text is
    // never empty.
    if (text.empty() || text == "-") text.push_back('0');
    if (fraction > 0) text.push_back('.');
    for (int d = 0; d < fraction; ++d)
      text.push_back(static_cast<char>('0' + random() % 10));
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size()) << text;
    double read = -99;
    ASSERT_TRUE(TryStrToFloat(text, read)) << text;
    // 0.0 == -0.0 holds, so the equality below would miss a lost sign of zero.
    ASSERT_EQ(std::signbit(expected), std::signbit(read)) << text;
    ASSERT_EQ(expected, read) << text;
  }
}

// Digits are told from every other byte wherever it stands among them, also where eight
// bytes are looked at together: a byte of any value in a run of digits ends the number
// there, and the text is refused (signs, points and exponents aside, which read as ever).
TEST(Numbers, EveryByteAmongDigitsIsToldFromThem) {
  // Twelve digits are enough for a group of eight and a rest of four.
  const std::string digits = "123456789012";
  for (std::size_t at = 0; at < digits.size(); ++at)
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      if (std::string_view("+-.eE").find(c) != std::string_view::npos) continue;
      std::string text = digits;
      text[at] = c;
      double read = -99;
      // Bytes from 128 up are negative where char is signed and above '9' where it is not, so both
      // ways they count as no digit.
      const bool isDigit = c >= '0' && c <= '9';
      ASSERT_EQ(isDigit, TryStrToFloat(text, read)) << at << " " << byte;
      if (isDigit) {
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(expected, read) << text;
      }
    }
}

TEST(Numbers, ParseIntegers) {
  std::int32_t v = 0;
  EXPECT_TRUE(TryStrToInt("2147483647", v));
  EXPECT_EQ(2147483647, v);
  EXPECT_TRUE(TryStrToInt("+12", v));
  EXPECT_EQ(12, v);
  EXPECT_TRUE(TryStrToInt("-5", v));
  // One above the 32-bit maximum must be refused, not wrapped to a negative number.
  EXPECT_FALSE(TryStrToInt("2147483648", v));
  EXPECT_FALSE(TryStrToInt("5 точек", v));
  EXPECT_FALSE(TryStrToInt("", v));
  EXPECT_FALSE(TryStrToInt("1.0", v));
  std::int64_t w = 0;
  // The minimum has no positive counterpart in 64 bits, so reading the digits as a signed number
  // and negating afterwards would overflow.
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", w));
  EXPECT_EQ(std::numeric_limits<std::int64_t>::min(), w);
}

TEST(Currency, TextsWithAtMostFourDecimals) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  // The integer counts ten-thousandths: 125000 is 12.5, and trailing zeros are dropped.
  const Case cases[] = {
      {0, "0"}, {125000, "12.5"}, {-1, "-0.0001"}, {30000, "3"}, {12345678, "1234.5678"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, CurrToStr(c.value));
    std::int64_t back = 0;
    EXPECT_TRUE(TryStrToCurr(c.text, back));
    EXPECT_EQ(c.value, back);
  }
  std::int64_t v = 0;
  // The fifth decimal rounds: 12345.6 ten-thousandths become 12346, not 12345.
  EXPECT_TRUE(TryStrToCurr("1.23456", v));
  EXPECT_EQ(12346, v);
  EXPECT_FALSE(TryStrToCurr("abc", v));
  EXPECT_FALSE(TryStrToCurr("1.2.3", v));
  EXPECT_FALSE(TryStrToCurr("99999999999999999999", v));
}

TEST(Extended, RoundTripsEveryDouble) {
  const double values[] = {0.0,    1.0, -2.5,       1e300,
                           5e-324, 0.1, 123456.789, std::numeric_limits<double>::infinity()};
  // Extended has a wider mantissa and exponent than double, so even 5e-324, the smallest
  // subnormal, must return exactly.
  for (double v : values)
    EXPECT_EQ(v, ExtendedToDouble(DoubleToExtended(v))) << v;
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
  // 1.0 is the integer bit alone with the biased exponent 16383.
  const TExtended80 one = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  // The bytes are little-endian: 0xFF, 0x3F at the end read as 0x3FFF, which is 16383.
  EXPECT_EQ(one, DoubleToExtended(1.0));
}

TEST(Text, TrimCommaAndUtf16) {
  EXPECT_EQ("a b", Trim(" \t a b\r\n"));
  EXPECT_EQ("", Trim("  "));
  EXPECT_EQ("100.5", CommaToPoint("100,5"));
  // Only the first comma changes.
  EXPECT_EQ("1.000,5", CommaToPoint("1,000,5"));
  EXPECT_EQ("12", CommaToPoint("12"));
  const std::string text = "Точка №5 😀";
  EXPECT_EQ(text, Utf16ToUtf8(Utf8ToUtf16(text)));
  // The literal is split because a hex escape would take the 'a' as another digit.
  EXPECT_EQ(u"\uFFFDa", Utf8ToUtf16("\xFF"
                                    "a"));
}
