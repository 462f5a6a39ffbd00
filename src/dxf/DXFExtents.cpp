/*
 * Computes the box around a drawing's entities in two passes. EntitiesExtents first measures the
 * blocks and stores their boxes relative to the base points, then walks the ENTITIES section and
 * places a stored box at each insert, so a block used many times is measured once. Both passes use
 * AddEntities, which turns kept objects into records and leaves AddRecord to decide how much room
 * each kind takes.
 */
#include "dxf/DXFExtents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dxf/DXFFile.h"

namespace korvel {
namespace {

using TRecord = TDXFCompactItems::TRecord;
using TKind = TDXFCompactItems::TKind;

// The transparent hash lets find take a string_view without building a std::string for each
// insert.
struct TNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// The boxes of the blocks, relative to their base points, by name.
using TBlockBoxes = std::unordered_map<std::string, TDXFExtents, TNameHash, std::equal_to<>>;

// An item kept as an object, as the record compact storage would have made of it; false for
// classes that have no record form.
bool AsRecord(const TDXFItem& item, TRecord& r) {
  // The caller reuses one record, so it is cleared first. The layer stays empty because no box
  // depends on it, and Name points into the item, which must outlive the record.
  r = TRecord{};
  if (const auto* circle = dynamic_cast<const TDXFCircle*>(&item)) {
    // The values follow the field order of TRecord, so a change of that order must be repeated in
    // all four lists here.
    r = {TKind::Circle, circle->Is3D(),   {}, {},     circle->X(), circle->Y(),
         circle->Z(),   circle->Radius(), 0,  nullptr};
  } else if (const auto* insert = dynamic_cast<const TDXFInsBlock*>(&item)) {
    r = {TKind::Insert, insert->Is3D(), {}, insert->BlockName(), insert->X(),
         insert->Y(),   insert->Z(),    0,  insert->Angle(),     nullptr};
  } else if (const auto* text = dynamic_cast<const TDXFText*>(&item)) {
    r = {TKind::Text,    text->Is3D(),  {},     text->Text(), text->X(), text->Y(), text->Z(),
         text->Height(), text->Angle(), nullptr};
  } else if (const auto* point = dynamic_cast<const TDXFPoint*>(&item)) {
    r = {TKind::Point, point->Is3D(), {}, {}, point->X(), point->Y(), point->Z(), 0, 0, nullptr};
  } else {
    return false;
  }
  return true;
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a character.
// "Да" has four bytes, D0 94 D0 B0, and counts as 2.
std::size_t CodePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Adds `box` turned by `angle` degrees about the origin, then moved by X, Y, Z.
void AddTurned(TDXFExtents& into, const TDXFExtents& box, double angle, double x, double y,
               double z) {
  // The corners of an empty box are infinite and cannot be turned. An insert of an empty block
  // therefore adds nothing, not even its point.
  if (box.Empty()) return;
  const double rad = angle * std::numbers::pi / 180;
  const double c = angle == 0 ? 1 : std::cos(rad);
  const double s = angle == 0 ? 0 : std::sin(rad);
  // After a turn any corner may be the outermost, so all are added. A box 20 wide and 10 high
  // turned by 90 degrees reaches from about -10 to 0 in X and 0 to 20 in Y.
  for (const double bx : {box.MinX, box.MaxX})
    for (const double by : {box.MinY, box.MaxY}) {
      into.Add(x + bx * c - by * s, y + bx * s + by * c, z + box.MinZ);
      into.Add(x + bx * c - by * s, y + bx * s + by * c, z + box.MaxZ);
    }
}

// Adds one item; `blocks` may be null (inside a block, inserts count with their point).
void AddRecord(TDXFExtents& box, const TRecord& r, bool fileIs3D, const TBlockBoxes* blocks) {
  // This is the condition of TMDXFile::WriteZ; the two must change together.
  const double z = fileIs3D && r.Is3D ? r.Z : 0;
  switch (r.Kind) {
    case TKind::Point:
      box.Add(r.X, r.Y, z);
      break;
    case TKind::Circle:
      box.Add(r.X - r.Size, r.Y - r.Size, z);
      box.Add(r.X + r.Size, r.Y + r.Size, z);
      break;
    case TKind::Text: {
      TDXFExtents text;
      text.Add(0, 0, 0);
      // At height 2.5, "Да" makes a box 5 wide and 2.5 high.
      text.Add(r.Size * static_cast<double>(CodePoints(r.Name)), r.Size, 0);
      AddTurned(box, text, r.Angle, r.X, r.Y, z);
      break;
    }
    case TKind::Insert: {
      // Without a table the iterator is only a placeholder; the next line tests `blocks` before it
      // compares.
      const auto found = blocks ? blocks->find(r.Name) : TBlockBoxes::const_iterator();
      if (blocks && found != blocks->end())
        AddTurned(box, found->second, r.Angle, r.X, r.Y, z);
      else
        box.Add(r.X, r.Y, z);
      break;
    }
    case TKind::Object:
      break;
  }
}

void AddEntities(TDXFExtents& box, const TDXFEntities& entities, bool fileIs3D,
                 const TBlockBoxes* blocks) {
  TRecord object;
  entities.Records([&](const TRecord& r) {
    if (r.Kind != TKind::Object)
      AddRecord(box, r, fileIs3D, blocks);
    else if (AsRecord(*r.Object, object))
      AddRecord(box, object, fileIs3D, blocks);
  });
}

}  // namespace

void TDXFExtents::Add(double x, double y, double z) {
  // A comparison with NaN is false and then the first argument is returned, so a NaN coordinate
  // leaves its bound as it was. Swapping the arguments would let it in.
  MinX = std::min(MinX, x);
  MinY = std::min(MinY, y);
  MinZ = std::min(MinZ, z);
  MaxX = std::max(MaxX, x);
  MaxY = std::max(MaxY, y);
  MaxZ = std::max(MaxZ, z);
}

void TDXFExtents::Add(const TDXFExtents& box) {
  // Adding the infinite corners of an empty box would stretch this one without limit.
  if (box.Empty()) return;
  Add(box.MinX, box.MinY, box.MinZ);
  Add(box.MaxX, box.MaxY, box.MaxZ);
}

TDXFExtents EntitiesExtents(const TMDXFile& dxf) {
  TBlockBoxes blocks;
  dxf.Blocks().ForEach([&](const TDXFItem& item) {
    const auto* block = dynamic_cast<const TDXFBlock*>(&item);
    if (block == nullptr || blocks.contains(block->Name())) return;  // the first one counts
    TDXFExtents inBlock;
    // Passing no table keeps the result independent of the order of the blocks, and a block that
    // inserts itself causes no endless walk.
    AddEntities(inBlock, block->Entities(), dxf.Is3D(), nullptr);
    TDXFExtents relative;
    // Entities from 10 to 14 in X with the base point at 10 give 0 to 4; an unturned insert at 100
    // then covers 100 to 104.
    if (!inBlock.Empty()) {
      relative.Add(inBlock.MinX - block->X(), inBlock.MinY - block->Y(), inBlock.MinZ - block->Z());
      relative.Add(inBlock.MaxX - block->X(), inBlock.MaxY - block->Y(), inBlock.MaxZ - block->Z());
    }
    // Empty boxes are stored too, so that the name counts as known.
    blocks.emplace(block->Name(), relative);
  });
  TDXFExtents box;
  AddEntities(box, dxf.Entities(), dxf.Is3D(), &blocks);
  return box;
}

}  // namespace korvel
