// MTypes: the dynamic array types that property descriptors can carry (type codes 36-38).
#pragma once

#include <cstdint>
#include <vector>

namespace korvel {

using TArrayInt = std::vector<std::int32_t>;
using TArraySingle = std::vector<float>;
using TArrayDouble = std::vector<double>;

}  // namespace korvel
