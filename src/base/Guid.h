// Object identities: 128-bit GUIDs in the Windows layout.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

struct TGUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  friend bool operator==(const TGUID&, const TGUID&) = default;
  friend auto operator<=>(const TGUID&, const TGUID&) = default;
  bool IsNull() const { return *this == TGUID{}; }
};
static_assert(sizeof(TGUID) == 16);

// A new random GUID (version 4). The generator is seeded once per thread from the
// operating system's entropy source and is cheap enough to call for every new object.
TGUID NewGUID();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal digits.
std::string GUIDToString(const TGUID& guid);
// Parses the form above (either letter case); false when the text is not exactly that.
bool TryStringToGUID(std::string_view text, TGUID& guid);

struct TGUIDHash {
  std::size_t operator()(const TGUID& g) const noexcept;
};

}  // namespace korvel
