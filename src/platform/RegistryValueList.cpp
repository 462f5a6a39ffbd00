#ifndef _WIN32

#include "platform/RegistryValueList.h"

#include <algorithm>
#include <utility>

#include "platform/CaseFold.h"

namespace korvel::registry_detail {
namespace {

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

// Reads a varint length and that many bytes from the front of `in`.
bool TakeBytes(std::string_view& in, std::string_view& bytes) {
  std::uint64_t size = 0;
  if (!TakeVarint(in, size) || size > in.size()) return false;
  bytes = in.substr(0, static_cast<std::size_t>(size));
  in.remove_prefix(bytes.size());
  return true;
}

}  // namespace

std::vector<std::uint32_t>::const_iterator ValueList::Position(std::string_view folded) const {
  return std::lower_bound(order_.begin(), order_.end(), folded,
                          [this](std::uint32_t at, std::string_view name) {
                            return std::string_view(items_[at].folded) < name;
                          });
}

const StoredValue* ValueList::Find(std::string_view folded) const {
  const auto at = Position(folded);
  if (at == order_.end() || items_[*at].folded != folded) return nullptr;
  return &items_[*at].value;
}

void ValueList::Set(std::string_view name, std::string_view folded, StoredValue value) {
  const auto at = Position(folded);
  if (at != order_.end() && items_[*at].folded == folded) {
    items_[*at].value = std::move(value);
    return;
  }
  order_.insert(at, static_cast<std::uint32_t>(items_.size()));
  items_.push_back({std::string(name), std::string(folded), std::move(value)});
}

bool ValueList::Remove(std::string_view folded) {
  const auto at = Position(folded);
  if (at == order_.end() || items_[*at].folded != folded) return false;
  const std::uint32_t removed = *at;
  order_.erase(at);
  items_.erase(items_.begin() + removed);
  for (std::uint32_t& position : order_)
    if (position > removed) --position;
  return true;
}

std::vector<std::string> ValueList::Names() const {
  std::vector<std::string> names;
  names.reserve(items_.size());
  for (const Item& item : items_)
    names.push_back(item.name);
  return names;
}

std::string ValueList::Encode() const {
  std::string out;
  for (const Item& item : items_) {
    PutVarint(out, item.name.size());
    out += item.name;
    PutVarint(out, item.value.kind);
    if (item.value.kind == kKindDWord) {
      PutVarint(out, item.value.number);
    } else {
      PutVarint(out, item.value.bytes.size());
      out += item.value.bytes;
    }
  }
  return out;
}

std::optional<ValueList> ValueList::Decode(std::string_view bytes) {
  ValueList list;
  while (!bytes.empty()) {
    std::string_view name;
    std::uint64_t kind = 0;
    if (!TakeBytes(bytes, name) || !TakeVarint(bytes, kind) || kind > UINT32_MAX)
      return std::nullopt;
    StoredValue value;
    value.kind = static_cast<std::uint32_t>(kind);
    if (value.kind == kKindDWord) {
      std::uint64_t number = 0;
      if (!TakeVarint(bytes, number) || number > UINT32_MAX) return std::nullopt;
      value.number = static_cast<std::uint32_t>(number);
    } else {
      std::string_view data;
      if (!TakeBytes(bytes, data)) return std::nullopt;
      value.bytes = data;
    }
    list.Set(name, FoldCase(name), std::move(value));
  }
  return list;
}

}  // namespace korvel::registry_detail

#endif  // _WIN32
