// The values of one key of the SQLite registry store, as the store keeps them: a list in
// the order the values were created, found by their folded names, and its encoding as one
// block of bytes (one row per key in the database).
//
// Encoding: the varint number of values; then for every value in list order, the varint
// byte length of the name, the name (UTF-8, spelled as created), the varint kind and then,
// for a DWORD, the varint number, for any other kind the varint byte length of the data and
// the data. Varints are LEB128 (7 bits a byte, low bits first). No two names of a list fold
// to the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryCommon.h"

namespace korvel::registry_detail {

// A value; it views its bytes, which belong to whoever made it.
struct StoredValue {
  std::uint32_t kind = 0;
  std::uint32_t number = 0;  // DWORD
  std::string_view bytes;    // string (UTF-8) or binary
};

// All names and bytes of a list lie in one block of memory, so reading a stored list
// allocates a few times, not a few times per value. The index by folded name is made when
// first needed: values read in the order they were written (as a stored object tree is
// read) are found without it.
class ValueList {
 public:
  // The value of that name (compared without regard to case); its bytes are valid until
  // the list changes.
  std::optional<StoredValue> Find(std::string_view name) const;
  // Replaces the kind and data of the value whose name folds to `folded` (which keeps its
  // place and spelling), or adds the value at the end. Copies the bytes.
  void Set(std::string_view name, std::string_view folded, const StoredValue& value);
  // False when there is no value of that folded name.
  bool Remove(std::string_view folded);
  // The names, in list order.
  std::vector<std::string> Names() const;
  bool Empty() const { return items_.empty(); }

  std::string Encode() const;
  // Null for bytes that are no encoded list. (A name twice, which Encode never writes, is
  // not looked for: one of the two is found.)
  static std::optional<ValueList> Decode(std::string_view bytes);

 private:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };
  struct Item {
    Span name, data;
    std::uint32_t kind = 0;
    std::uint32_t number = 0;
  };
  std::string_view View(Span span) const {
    return std::string_view(arena_).substr(span.at, span.size);
  }
  std::string_view Folded(std::size_t item) const {
    return std::string_view(folded_).substr(foldedAt_[item].at, foldedAt_[item].size);
  }
  Span Put(std::string_view bytes);
  // Makes the index when there is none yet.
  void Index() const;
  // The position in `order_` where that folded name is or belongs (needs the index).
  std::vector<std::size_t>::const_iterator Position(std::string_view folded) const;
  bool Holds(std::vector<std::size_t>::const_iterator at, std::string_view folded) const;
  // Drops the bytes no item views any more, once they are the larger part.
  void Compact();

  std::string arena_;       // names and data
  std::size_t unused_ = 0;  // bytes of the arena that no item views
  std::vector<Item> items_;
  // The index: the folded names, where each item's lies in them, and the positions in
  // items_ sorted by folded name.
  mutable bool indexed_ = true;
  mutable std::string folded_;
  mutable std::vector<Span> foldedAt_;
  mutable std::vector<std::size_t> order_;
  mutable std::size_t next_ = 0;  // the item after the one found last
};

}  // namespace korvel::registry_detail
