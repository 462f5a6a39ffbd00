// Currency amounts: a signed 64-bit count of ten-thousandths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// Plain decimal with at most four decimals, trailing zeros dropped ("12.5", "-0.0001", "3").
std::string CurrToStr(std::int64_t tenThousandths);
// Optional sign, digits, optional point and decimals; more than four decimals are rounded
// half away from zero. False when the text is no amount or does not fit.
bool TryStrToCurr(std::string_view text, std::int64_t& tenThousandths);

}  // namespace korvel
