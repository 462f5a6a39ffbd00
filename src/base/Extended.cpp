/*
 * Converts doubles to and from the 80-bit format by taking sign, exponent and significand apart
 * and moving the exponent between the biases 1023 and 16383. Zero, infinity, NaN and subnormals
 * take branches of their own, and the sign is applied last in both directions, so negative zero
 * survives.
 */
#include "base/Extended.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace korvel {

TExtended80 DoubleToExtended(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  const bool negative = (bits >> 63) != 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
  std::uint64_t significand = 0;
  int e = 0;
  if (exp == 0 && frac == 0) {
    // zero
  } else if (exp == 0x7FF) {
    e = 0x7FFF;
    // The shift by 11 puts the 52 fraction bits right below the explicit integer bit 63; a zero
    // fraction stays an infinity, any other a NaN.
    significand = (std::uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0) {
    // Subnormal double: normalise, the extended range holds it.
    int shift = 0;
    while ((frac & (std::uint64_t(1) << 52)) == 0) {
      frac <<= 1;
      ++shift;
    }
    // The smallest subnormal, 2^-1074, needs 52 shifts and gets 1 - 1023 - 52 + 16383 = 15309,
    // which is 16383 - 1074.
    e = 1 - 1023 - shift + 16383;
    significand = frac << 11;
  } else {
    e = exp - 1023 + 16383;
    significand = (std::uint64_t(1) << 63) | (frac << 11);
  }
  TExtended80 out{};
  std::memcpy(out.data(), &significand, 8);
  const std::uint16_t se = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | e);
  std::memcpy(out.data() + 8, &se, 2);
  return out;
}

double ExtendedToDouble(const TExtended80& bytes) {
  std::uint64_t significand;
  std::uint16_t se;
  std::memcpy(&significand, bytes.data(), 8);
  std::memcpy(&se, bytes.data() + 8, 2);
  const bool negative = (se & 0x8000) != 0;
  const int e = se & 0x7FFF;
  double result;
  if (e == 0x7FFF) {
    // Shifts out the integer bit, so only the fraction tells NaN from infinity.
    const bool isNan = (significand << 1) != 0;
    result =
        isNan ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
  } else if (significand == 0) {
    result = 0.0;
  } else {
    // value = significand * 2^(e - 16383 - 63); ldexp rounds once to the nearest double.
    const int exponent = (e == 0 ? 1 : e) - 16383 - 63;
    // Split into 53 and 11 bits, since each part converts to double exactly while the whole 64
    // bits might not.
    const std::uint64_t high = significand >> 11;
    const std::uint64_t low = significand & 0x7FF;
    result = std::ldexp(static_cast<double>(high), exponent + 11) +
             std::ldexp(static_cast<double>(low), exponent);
  }
  return negative ? -result : result;
}

}  // namespace korvel
