// TDXFCompactItems: the children of a TDXFEntities, kept as packed records instead of one
// object per item, so that a drawing of a million points stays small.
//
// Records follow one another in byte chunks (the first small, each next one twice as large
// up to a megabyte), so appending never moves what is stored and a nearly empty list, such
// as the entities of a block, costs a few hundred bytes. A record holds a header byte (kind,
// 3D flag, which optional fields follow), the layer as an index into a table of the distinct
// names, and the fields as raw doubles; a Z and an angle that are exactly +0 are left out.
// Layer and block names are stored once per list however many records use them. A circle
// then takes 26 bytes, an insert 19, a point 18 and a text 27 plus its characters, each 8
// more for a Z or an angle that is not zero.
//
// Items appended as objects (any TDXFItem) are kept as they are and referenced from a
// record, so the order of all children is the order of appending.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/DXFItem.h"

namespace korvel {

class TDXFCompactItems {
 public:
  enum class TKind : std::uint8_t { Circle, Insert, Text, Object, Point };

  // One child as read back. The views point into the storage and stay valid while it
  // lives. Fields a kind does not have read 0.
  struct TRecord {
    TKind Kind = TKind::Object;
    bool Is3D = false;
    std::string_view Layer;
    std::string_view Name;  // block name of an insert, the text of a text
    double X = 0;
    double Y = 0;
    double Z = 0;
    double Size = 0;   // radius of a circle, height of a text
    double Angle = 0;  // rotation of an insert or a text
    const TDXFItem* Object = nullptr;
  };

  // Reads the records in the order they were appended.
  class TReader {
   public:
    explicit TReader(const TDXFCompactItems& items) : items_(items) {}
    // Fills `record` with the next record; false after the last one.
    bool Next(TRecord& record);

   private:
    const TDXFCompactItems& items_;
    std::size_t chunk_ = 0;
    std::size_t offset_ = 0;
  };

  TDXFCompactItems();
  ~TDXFCompactItems();
  TDXFCompactItems(const TDXFCompactItems&) = delete;
  TDXFCompactItems& operator=(const TDXFCompactItems&) = delete;

  void AddCircle(std::string_view layer, bool is3D, double x, double y, double z, double radius);
  void AddInsert(std::string_view layer, bool is3D, std::string_view blockName, double x, double y,
                 double z, double angle);
  void AddText(std::string_view layer, bool is3D, double height, double x, double y, double z,
               double angle, std::string_view text);
  void AddPoint(std::string_view layer, bool is3D, double x, double y, double z);
  // Keeps `item` as it is; returns it.
  TDXFItem& AddObject(std::unique_ptr<TDXFItem> item);

  // The number of records.
  std::size_t Count() const { return count_; }
  // Bytes held by the records and the name table (not by objects), for measurements.
  std::size_t BytesReserved() const;

 private:
  struct TChunk {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  struct TNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // The index of `name` in the name table, added when new.
  std::uint32_t Intern(std::string_view name);
  // Room for a record of at most `size` bytes; Commit tells how many were used.
  char* Reserve(std::size_t size);
  void Commit(const char* end);

  std::vector<TChunk> chunks_;
  std::unordered_map<std::string, std::uint32_t, TNameHash, std::equal_to<>> nameIds_;
  std::vector<const std::string*> names_;  // keys of nameIds_, by index
  std::array<std::uint32_t, 4> recent_{};  // the names used last, looked at first
  std::size_t recentCount_ = 0;
  std::size_t recentNext_ = 0;
  std::vector<std::unique_ptr<TDXFItem>> objects_;
  std::size_t count_ = 0;
};

}  // namespace korvel
