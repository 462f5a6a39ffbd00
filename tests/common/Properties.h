// What an object lists of itself: the property codes of its descriptors.
#pragma once

#include <cstdint>
#include <vector>

#include "model/BObject.h"
#include "model/Properties.h"

namespace korvel::test {

// The codes of the descriptors the object defines in `mode`, in their order.
inline std::vector<std::uint32_t> PropertyCodes(TBObject& object, std::uint16_t mode) {
  TPropertyList list;
  object.DefineProperties(mode, 0, list);
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < list.Count(); ++i)
    codes.push_back(list.Item(i).Code);
  return codes;
}

}  // namespace korvel::test
