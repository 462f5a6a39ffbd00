// The x87 80-bit extended real as stored in documents: 64-bit significand with an explicit
// integer bit, 15-bit exponent (bias 16383) and a sign, little-endian.
#pragma once

#include <array>
#include <cstdint>

namespace korvel {

using TExtended80 = std::array<std::uint8_t, 10>;

// Exact for every double; NaN and infinities are kept.
TExtended80 DoubleToExtended(double value);
// Rounds to the nearest double; values beyond the double range become infinities.
double ExtendedToDouble(const TExtended80& bytes);

}  // namespace korvel
