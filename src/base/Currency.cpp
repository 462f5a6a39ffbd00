/*
 * Converts between amounts held as ten-thousandths and plain decimal text, in integer arithmetic
 * throughout, so no binary rounding enters. Both directions work on an unsigned magnitude and
 * treat the sign separately.
 */
#include "base/Currency.h"

#include <limits>

namespace korvel {

std::string CurrToStr(std::int64_t value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic is defined even for the smallest int64, whose magnitude no
  // signed value holds.
  const std::uint64_t mag = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  std::string out = (negative ? "-" : "") + std::to_string(mag / 10000);
  std::string frac = std::to_string(mag % 10000);
  // Restores the leading zeros that to_string drops: 10500 leaves 500, which becomes "0500", is
  // trimmed to "05" and gives "1.05".
  frac.insert(0, 4 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0')
    frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return out;
}

bool TryStrToCurr(std::string_view text, std::int64_t& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::uint64_t kMax =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t units = 0;
  int digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    units = units * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Checked after each digit, so neither the next times ten nor the later scaling by 10000 can
    // wrap.
    if (units > kMax / 10000) return false;
  }
  std::uint64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (fracDigits < 4) {
        frac = frac * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++fracDigits;
      } else if (fracDigits == 4) {
        // The fifth decimal alone decides: 0.00005 gives 1, 0.00004999 gives 0.
        roundUp = text[i] >= '5';
        ++fracDigits;
      }
    }
  }
  if (digits == 0 || i != text.size()) return false;
  for (int k = fracDigits < 4 ? fracDigits : 4; k < 4; ++k)
    frac *= 10;
  std::uint64_t total = units * 10000 + frac + (roundUp ? 1 : 0);
  if (total > kMax) return false;
  result = negative ? -static_cast<std::int64_t>(total) : static_cast<std::int64_t>(total);
  return true;
}

}  // namespace korvel
