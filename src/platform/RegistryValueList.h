// The values of one key of the SQLite registry store, as the store keeps them: a list in
// the order the values were created, found by their folded names, and its encoding as one
// block of bytes (one row per key in the database).
//
// Encoding: for every value in list order, the varint byte length of the name, the name
// (UTF-8, spelled as created), the varint kind and then, for a DWORD, the varint number,
// for any other kind the varint byte length of the data and the data. Varints are LEB128
// (7 bits a byte, low bits first).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::registry_detail {

// Win32 codes of the value kinds.
inline constexpr std::uint32_t kKindString = 1;
inline constexpr std::uint32_t kKindBinary = 3;
inline constexpr std::uint32_t kKindDWord = 4;

struct StoredValue {
  std::uint32_t kind = 0;
  std::uint32_t number = 0;  // DWORD
  std::string bytes;         // string (UTF-8) or binary
};

class ValueList {
 public:
  // The value of that folded name; null when there is none. Valid until the list changes.
  const StoredValue* Find(std::string_view folded) const;
  // Replaces the kind and data of the value of that folded name (which keeps its place and
  // spelling), or adds the value at the end.
  void Set(std::string_view name, std::string_view folded, StoredValue value);
  // False when there is no value of that folded name.
  bool Remove(std::string_view folded);
  // The names, in list order.
  std::vector<std::string> Names() const;
  bool Empty() const { return items_.empty(); }

  std::string Encode() const;
  // Null for bytes that are no encoded list.
  static std::optional<ValueList> Decode(std::string_view bytes);

 private:
  struct Item {
    std::string name;
    std::string folded;
    StoredValue value;
  };
  // The position in `order_` where that folded name is or belongs.
  std::vector<std::uint32_t>::const_iterator Position(std::string_view folded) const;

  std::vector<Item> items_;
  std::vector<std::uint32_t> order_;  // positions in items_, sorted by folded name
};

}  // namespace korvel::registry_detail
