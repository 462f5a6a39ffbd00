/*
 * Keeps the values of one registry key in memory and converts them to and from a single compact
 * byte string. Names and data lie in one arena that items refer to by offset and size, while a
 * separate index of case-folded names, sorted for binary search, is built when a lookup first
 * needs it. Decode fills the arena and leaves the index for later; Find, Set and Remove then go
 * through it, and Encode writes the items in their list order. Changes leave dead bytes in the
 * arena until enough gather to be squeezed out, so views into it do not outlive a change.
 */
#ifndef _WIN32

#include "platform/RegistryValueList.h"

#include <algorithm>
#include <numeric>

#include "platform/CaseFold.h"

namespace korvel::registry_detail {
namespace {

// Seven bits go into each byte, lowest first, and the high bit says that more follow: 300 becomes
// AC 02.
void PutVarint(std::string& out, std::uint64_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

// Reads a varint from the front of `in`; false when it is cut short or too long.
bool TakeVarint(std::string_view& in, std::uint64_t& n) {
  n = 0;
  for (unsigned shift = 0; shift < 64; shift += 7) {
    if (in.empty()) return false;
    const auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return true;
  }
  return false;
}

// Reads a varint length from the front of `in` and passes over that many bytes; answers
// where they began in `whole`.
bool TakeBytes(std::string_view whole, std::string_view& in, std::size_t& at, std::size_t& size) {
  std::uint64_t n = 0;
  // The length is checked against what is left before passing over it, so a damaged length cannot
  // lead outside the input.
  if (!TakeVarint(in, n) || n > in.size()) return false;
  at = static_cast<std::size_t>(in.data() - whole.data());
  size = static_cast<std::size_t>(n);
  in.remove_prefix(size);
  return true;
}

}  // namespace

// Answers an offset rather than a pointer, because appending may move the arena's memory.
ValueList::Span ValueList::Put(std::string_view bytes) {
  const Span span{arena_.size(), bytes.size()};
  arena_.append(bytes);
  return span;
}

void ValueList::Index() const {
  if (indexed_) return;
  folded_.clear();
  foldedAt_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Offsets and sizes are taken from the length of folded_ before and after, since folding may
    // change how many bytes a name takes.
    foldedAt_[i].at = folded_.size();
    AppendFoldCase(folded_, View(items_[i].name));
    foldedAt_[i].size = folded_.size() - foldedAt_[i].at;
  }
  order_.resize(items_.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  std::sort(order_.begin(), order_.end(),
            [this](std::size_t a, std::size_t b) { return Folded(a) < Folded(b); });
  indexed_ = true;
}

std::vector<std::size_t>::const_iterator ValueList::Position(std::string_view folded) const {
  // Gives the first place whose folded name is not less than the one sought, which is also where
  // Set inserts a new name. Holds must then tell a match from a mere insertion point.
  return std::lower_bound(
      order_.begin(), order_.end(), folded,
      [this](std::size_t at, std::string_view name) { return Folded(at) < name; });
}

bool ValueList::Holds(std::vector<std::size_t>::const_iterator at, std::string_view folded) const {
  return at != order_.end() && Folded(*at) == folded;
}

std::optional<StoredValue> ValueList::Find(std::string_view name) const {
  std::size_t found = next_;
  // The value after the one found last, spelled the same: no other one can fold alike.
  if (found >= items_.size() || View(items_[found].name) != name) {
    Index();
    const std::string folded = FoldCase(name);
    const auto at = Position(folded);
    if (!Holds(at, folded)) return std::nullopt;
    found = *at;
  }
  // Reading values in list order thus hits the guess each time and needs neither folding nor the
  // index.
  next_ = found + 1;
  const Item& item = items_[found];
  return StoredValue{item.kind, item.number, View(item.data)};
}

// The caller must pass folded as FoldCase(name), or the value will not be found again. Replacing a
// value keeps its place and the spelling of its name.
void ValueList::Set(std::string_view name, std::string_view folded, const StoredValue& value) {
  Index();
  const auto at = Position(folded);
  if (Holds(at, folded)) {
    Item& item = items_[*at];
    unused_ += item.data.size;
    item.data = Put(value.bytes);
    item.kind = value.kind;
    item.number = value.number;
    Compact();
    return;
  }
  // The new item's position is the present size of items_, so this must come before the push_back
  // below.
  order_.insert(at, items_.size());
  foldedAt_.push_back({folded_.size(), folded.size()});
  folded_ += folded;
  Item item;
  item.name = Put(name);
  item.data = Put(value.bytes);
  item.kind = value.kind;
  item.number = value.number;
  items_.push_back(item);
}

bool ValueList::Remove(std::string_view folded) {
  Index();
  const auto at = Position(folded);
  if (!Holds(at, folded)) return false;
  const std::size_t removed = *at;
  unused_ += items_[removed].name.size + items_[removed].data.size;
  order_.erase(at);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(removed));
  foldedAt_.erase(foldedAt_.begin() + static_cast<std::ptrdiff_t>(removed));
  // Items behind the removed one moved down by one: removing position 0 from the order 2, 0, 1
  // leaves 2, 1, which becomes 1, 0.
  for (std::size_t& position : order_)
    if (position > removed) --position;
  // The remembered position may now point at another item or past the end.
  next_ = 0;
  Compact();
  return true;
}

void ValueList::Compact() {
  // Both limits must be reached, so small lists are not copied for little gain: of 10000 bytes,
  // 5000 must be unused.
  if (unused_ < 4096 || unused_ < arena_.size() / 2) return;
  std::string old;
  old.swap(arena_);
  arena_.reserve(old.size() - unused_);
  const auto move = [&](Span& span) {
    span = Put(std::string_view(old).substr(span.at, span.size));
  };
  for (Item& item : items_) {
    move(item.name);
    move(item.data);
  }
  unused_ = 0;
}

std::vector<std::string> ValueList::Names() const {
  std::vector<std::string> names;
  names.reserve(items_.size());
  for (const Item& item : items_)
    names.emplace_back(View(item.name));
  return names;
}

std::string ValueList::Encode() const {
  std::string out;
  out.reserve(arena_.size() - unused_ + 8 * items_.size() + 8);
  PutVarint(out, items_.size());
  for (const Item& item : items_) {
    PutVarint(out, item.name.size);
    out += View(item.name);
    PutVarint(out, item.kind);
    // A DWORD is written as its number alone, with no length. One value "A" holding 300 encodes as
    // 01 01 41 04 AC 02: count, name length, name, kind, number.
    if (item.kind == kKindDWord) {
      PutVarint(out, item.number);
    } else {
      PutVarint(out, item.data.size);
      out += View(item.data);
    }
  }
  return out;
}

std::optional<ValueList> ValueList::Decode(std::string_view bytes) {
  ValueList list;
  // The names and data stay where they are in a copy of the bytes; the folded names follow.
  list.arena_.reserve(bytes.size() * 2);  // folding makes no name longer
  list.arena_.assign(bytes);
  // The views run over the arena's own copy, so offsets measured from whole are offsets into
  // arena_ and hold after the list is moved.
  const std::string_view whole(list.arena_.data(), bytes.size());
  std::string_view in = whole;
  std::uint64_t count = 0;
  // Every value takes at least three bytes.
  if (!TakeVarint(in, count) || count > in.size() / 3) return std::nullopt;
  list.items_.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    Item item;
    std::uint64_t kind = 0;
    if (!TakeBytes(whole, in, item.name.at, item.name.size) || !TakeVarint(in, kind) ||
        kind > UINT32_MAX)
      return std::nullopt;
    item.kind = static_cast<std::uint32_t>(kind);
    if (item.kind == kKindDWord) {
      std::uint64_t number = 0;
      // Larger numbers are refused here, as the cast below would silently cut them to 32 bits.
      if (!TakeVarint(in, number) || number > UINT32_MAX) return std::nullopt;
      item.number = static_cast<std::uint32_t>(number);
      item.data.at = static_cast<std::size_t>(in.data() - whole.data());
    } else if (!TakeBytes(whole, in, item.data.at, item.data.size)) {
      return std::nullopt;
    }
    list.items_.push_back(item);
  }
  // Bytes left over after the last value mean the data is not a valid list.
  if (!in.empty()) return std::nullopt;
  list.indexed_ = false;
  return list;
}

}  // namespace korvel::registry_detail

#endif  // _WIN32
