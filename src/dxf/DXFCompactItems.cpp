/*
 * Stores drawing items as packed records of varying length in a list of growing memory chunks. An
 * Add method interns its names to small numbers, reserves room for the largest possible record,
 * writes the fields and commits the bytes really used; TReader walks the chunks and decodes the
 * records in the order they were added. Items with no compact form are kept as objects, and a
 * record holds their index. Writer and reader share no description of the layout, so a change to
 * the field order must be made in both.
 */
#include "dxf/DXFCompactItems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace korvel {
namespace {

// Chunks double from 256 bytes up to 1 MiB, so small drawings stay small and large ones need few
// allocations.
constexpr std::size_t kFirstChunk = 256;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

// Header byte: bits 0-2 the kind, then flags.
constexpr std::uint8_t kKindMask = 0x07;
// Kept apart from the Z flag: an item can be 3D with Z at +0, or have a Z without being 3D.
constexpr std::uint8_t kIs3D = 0x08;
constexpr std::uint8_t kHasZ = 0x10;      // a Z follows (else it is +0)
constexpr std::uint8_t kHasAngle = 0x20;  // an angle follows (else it is +0)

// Room a record needs besides its text: header, two indexes, five doubles, a length.
constexpr std::size_t kMaxFixedRecord = 1 + 5 + 5 + 5 * sizeof(double) + 5;

// Zero written as +0 is left out; -0 and everything else is kept, so a record reads back
// exactly what was stored.
bool IsPlusZero(double value) { return std::bit_cast<std::uint64_t>(value) == 0; }

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02. A
// 32-bit id takes at most five bytes, the room kMaxFixedRecord allows for it.
char* PutIndex(char* p, std::uint64_t value) {  // LEB128
  while (value >= 0x80) {
    *p++ = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  *p++ = static_cast<char>(value);
  return p;
}

// Has no end check, so `p` must stand where PutIndex began writing.
const char* GetIndex(const char* p, std::uint64_t& value) {
  value = 0;
  int shift = 0;
  std::uint8_t byte = 0;
  do {
    byte = static_cast<std::uint8_t>(*p++);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    shift += 7;
  } while ((byte & 0x80) != 0);
  return p;
}

// Copied bytewise because the fields before it vary in length, so the place is often not aligned
// for a double.
char* PutReal(char* p, double value) {
  std::memcpy(p, &value, sizeof value);
  return p + sizeof value;
}

const char* GetReal(const char* p, double& value) {
  std::memcpy(&value, p, sizeof value);
  return p + sizeof value;
}

std::uint8_t Header(TDXFCompactItems::TKind kind, bool is3D) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) | (is3D ? kIs3D : 0));
}

// The start of a record of one position without a name (a circle, a point): header, layer,
// X, Y and a Z unless it is +0.
char* PutPlaced(char* p, TDXFCompactItems::TKind kind, bool is3D, std::uint32_t layerId, double x,
                double y, double z) {
  *p++ = static_cast<char>(Header(kind, is3D) | (IsPlusZero(z) ? 0 : kHasZ));
  p = PutIndex(p, layerId);
  p = PutReal(p, x);
  p = PutReal(p, y);
  return IsPlusZero(z) ? p : PutReal(p, z);
}

}  // namespace

TDXFCompactItems::TDXFCompactItems() = default;
TDXFCompactItems::~TDXFCompactItems() = default;

// Gives each distinct name one number, its position in `names_`. The last few names looked up are
// compared first, since neighbouring items tend to share them; a hit there leaves the ring as it
// is.
std::uint32_t TDXFCompactItems::Intern(std::string_view name) {
  for (std::size_t i = 0; i < recentCount_; ++i)
    if (*names_[recent_[i]] == name) return recent_[i];
  std::uint32_t id = 0;
  if (auto it = nameIds_.find(name); it != nameIds_.end()) {
    id = it->second;
  } else {
    id = static_cast<std::uint32_t>(names_.size());
    auto inserted = nameIds_.emplace(std::string(name), id).first;
    // Points at the key inside the map, so entries must neither be erased nor have their keys
    // moved.
    names_.push_back(&inserted->first);
  }
  recent_[recentNext_] = id;
  recentNext_ = (recentNext_ + 1) % recent_.size();
  recentCount_ = std::min(recentCount_ + 1, recent_.size());
  return id;
}

// Returns the write position with at least `size` free bytes behind it. Nothing counts as used
// until Commit, so each Reserve needs its Commit before the next one, or the same place is handed
// out again. A record never spans two chunks; a tail too short for the request stays unused.
char* TDXFCompactItems::Reserve(std::size_t size) {
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < size) {
    const std::size_t next =
        chunks_.empty() ? kFirstChunk : std::min(chunks_.back().size * 2, kLargestChunk);
    TChunk chunk;
    // A record larger than the usual step gets a chunk of its own size: a text of 2,000,000 bytes
    // asks for 2,000,056, beyond the 1 MiB limit.
    chunk.size = std::max(next, size);
    // The bytes start uninitialised; the reader goes no further than `used`.
    chunk.data.reset(new char[chunk.size]);
    chunks_.push_back(std::move(chunk));
  }
  return chunks_.back().data.get() + chunks_.back().used;
}

void TDXFCompactItems::Commit(const char* end) {
  TChunk& chunk = chunks_.back();
  // Takes the real end of the record, usually short of the room reserved: a circle with Z at +0 on
  // layer number 3 takes 1 + 1 + 3 * 8 = 26 bytes.
  chunk.used = static_cast<std::size_t>(end - chunk.data.get());
  ++count_;
}

void TDXFCompactItems::AddCircle(std::string_view layer, bool is3D, double x, double y, double z,
                                 double radius) {
  const std::uint32_t layerId = Intern(layer);
  char* p = PutPlaced(Reserve(kMaxFixedRecord), TKind::Circle, is3D, layerId, x, y, z);
  p = PutReal(p, radius);
  Commit(p);
}

void TDXFCompactItems::AddInsert(std::string_view layer, bool is3D, std::string_view blockName,
                                 double x, double y, double z, double angle) {
  const std::uint32_t layerId = Intern(layer);
  // Block names share the numbering of the layers, so a name used as both is stored once.
  const std::uint32_t nameId = Intern(blockName);
  char* p = Reserve(kMaxFixedRecord);
  *p++ = static_cast<char>(Header(TKind::Insert, is3D) | (IsPlusZero(z) ? 0 : kHasZ) |
                           (IsPlusZero(angle) ? 0 : kHasAngle));
  p = PutIndex(p, layerId);
  p = PutIndex(p, nameId);
  p = PutReal(p, x);
  p = PutReal(p, y);
  if (!IsPlusZero(z)) p = PutReal(p, z);
  if (!IsPlusZero(angle)) p = PutReal(p, angle);
  Commit(p);
}

void TDXFCompactItems::AddText(std::string_view layer, bool is3D, double height, double x, double y,
                               double z, double angle, std::string_view text) {
  const std::uint32_t layerId = Intern(layer);
  // The text length is added because kMaxFixedRecord covers only the fields around the text.
  char* p = Reserve(kMaxFixedRecord + text.size());
  *p++ = static_cast<char>(Header(TKind::Text, is3D) | (IsPlusZero(z) ? 0 : kHasZ) |
                           (IsPlusZero(angle) ? 0 : kHasAngle));
  p = PutIndex(p, layerId);
  p = PutReal(p, x);
  p = PutReal(p, y);
  if (!IsPlusZero(z)) p = PutReal(p, z);
  p = PutReal(p, height);
  if (!IsPlusZero(angle)) p = PutReal(p, angle);
  // The length goes before the bytes, as there is no terminator; a text may therefore contain zero
  // bytes.
  p = PutIndex(p, text.size());
  std::memcpy(p, text.data(), text.size());
  Commit(p + text.size());
}

void TDXFCompactItems::AddPoint(std::string_view layer, bool is3D, double x, double y, double z) {
  const std::uint32_t layerId = Intern(layer);
  Commit(PutPlaced(Reserve(kMaxFixedRecord), TKind::Point, is3D, layerId, x, y, z));
}

TDXFItem& TDXFCompactItems::AddObject(std::unique_ptr<TDXFItem> item) {
  if (!item) throw std::invalid_argument("TDXFCompactItems::AddObject: no item");
  char* p = Reserve(kMaxFixedRecord);
  *p++ = static_cast<char>(Header(TKind::Object, false));
  // The index the item is about to get. The item is stored before Commit, so if push_back throws,
  // no record refers to a missing object.
  p = PutIndex(p, objects_.size());
  objects_.push_back(std::move(item));
  Commit(p);
  return *objects_.back();
}

// Counts whole chunks, unused tails included, and the interned names; the map's own nodes and the
// kept objects are left out.
std::size_t TDXFCompactItems::BytesReserved() const {
  std::size_t bytes = chunks_.capacity() * sizeof(TChunk);
  for (const TChunk& chunk : chunks_)
    bytes += chunk.size;
  for (const std::string* name : names_)
    bytes += sizeof(std::string) + name->capacity();
  return bytes;
}

// Decodes the record at the current offset, testing the header flags in the order the Add methods
// wrote the fields. Returns false at the end and then leaves `record` untouched.
bool TDXFCompactItems::TReader::Next(TRecord& record) {
  const auto& chunks = items_.chunks_;
  while (chunk_ < chunks.size() && offset_ >= chunks[chunk_].used) {
    ++chunk_;
    offset_ = 0;
  }
  if (chunk_ >= chunks.size()) return false;

  const char* start = chunks[chunk_].data.get() + offset_;
  const char* p = start;
  const auto header = static_cast<std::uint8_t>(*p++);
  // Clears what the previous record left, since a Z or angle that was not stored is not assigned
  // below.
  record = TRecord{};
  record.Kind = static_cast<TKind>(header & kKindMask);
  record.Is3D = (header & kIs3D) != 0;
  std::uint64_t index = 0;
  if (record.Kind == TKind::Object) {
    p = GetIndex(p, index);
    record.Object = items_.objects_[index].get();
  } else {
    p = GetIndex(p, index);
    record.Layer = *items_.names_[index];
    if (record.Kind == TKind::Insert) {
      p = GetIndex(p, index);
      record.Name = *items_.names_[index];
    }
    p = GetReal(p, record.X);
    p = GetReal(p, record.Y);
    if ((header & kHasZ) != 0) p = GetReal(p, record.Z);
    // The radius of a circle or the height of a text; both are written after Z and before any
    // angle.
    if (record.Kind == TKind::Circle || record.Kind == TKind::Text) p = GetReal(p, record.Size);
    if ((header & kHasAngle) != 0) p = GetReal(p, record.Angle);
    if (record.Kind == TKind::Text) {
      p = GetIndex(p, index);
      // Spans the bytes inside the chunk, with the stored length as its only end mark.
      record.Name = std::string_view(p, index);
      p += index;
    }
  }
  // Records carry no total length, so the next one is found only by having read every field of
  // this one.
  offset_ += static_cast<std::size_t>(p - start);
  return true;
}

}  // namespace korvel
