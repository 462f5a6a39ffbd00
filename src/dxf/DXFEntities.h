// TDXFEntities: an ordered list of draw items, the content of the ENTITIES section and of
// every block.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "dxf/DXFCompactItems.h"
#include "dxf/DXFItem.h"

namespace korvel {

// Entities that the drawing does not keep: a source hands them out as records each time
// they are needed, when the ENTITIES section is written and when the list is walked
// (ForEach, EntitiesExtents). A drawing of a million points thus holds no copy of them;
// whatever the source reads from must stay unchanged until the drawing is written.
class TDXFEntitySource {
 public:
  using TRecord = TDXFCompactItems::TRecord;
  virtual ~TDXFEntitySource() = default;
  // Hands every entity, in order, to `take`; a record and the text its views point to need
  // to live only during that call. Records of kind Object are not allowed.
  virtual void Records(const std::function<void(const TRecord&)>& take) const = 0;
};

// The draw items of a drawing or a block, written in the order they were added.
//
// New items take the layer that DrawInfo names at the moment they are added; to put items
// on another layer, assign DrawInfo's layer between the calls. Items added through
// AddCircle, AddText, AddText3D, AddInsert, AddInsert3D, AddPoint and AddPoint3D are kept in
// compact form (see TDXFCompactItems); ForEach shows them as temporary TDXFCircle, TDXFText,
// TDXFInsBlock and TDXFPoint objects. The entities of a source (AddSource) are written and
// shown in the same way, at the place where the source was added.
class TDXFEntities : public TDXFItem {
 public:
  // DrawInfo starts as a copy of `info` (empty layer and no 3D without one).
  explicit TDXFEntities(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);
  ~TDXFEntities() override;

  // The layer (and 3D flag) of the current position; the layer is the one new items take.
  TDXFDrawInfo& DrawInfo() { return drawInfo_; }
  const TDXFDrawInfo& DrawInfo() const { return drawInfo_; }
  // The rotation AddText and AddText3D give new texts, degrees (0 when new).
  double TextAngle() const { return textAngle_; }
  void SetTextAngle(double angle) { textAngle_ = angle; }

  // A circle centred at X, Y on the current layer, not 3D.
  void AddCircle(double x, double y, double radius);
  // A text at X, Y on the current layer, not 3D, rotated by TextAngle.
  void AddText(std::string_view text, double x, double y, double height);
  // A text at X, Y, Z on the current layer, 3D, rotated by TextAngle.
  void AddText3D(std::string_view text, double x, double y, double z, double height);
  // A reference to the block named `blockName` at X, Y (Z 0) on the current layer, not 3D,
  // rotated by `angle` degrees.
  void AddInsert(std::string_view blockName, double x, double y, double angle);
  // The same at X, Y, Z, 3D.
  void AddInsert3D(std::string_view blockName, double x, double y, double z, double angle);
  // A point entity at X, Y (Z 0) on the current layer, not 3D.
  void AddPoint(double x, double y);
  // A point entity at X, Y, Z on the current layer, 3D.
  void AddPoint3D(double x, double y, double z);

  // Entities that `source` hands out whenever they are needed, after the items added so far.
  void AddSource(std::unique_ptr<TDXFEntitySource> source);

  // The number of items kept; a source counts as one.
  std::size_t Count() const override { return items_.Count(); }
  // Children added as compact items are shown as temporary objects that live only during
  // the call of `visit`; their Owner is this list.
  void ForEach(const std::function<void(const TDXFItem&)>& visit) const override;
  // Keeps any item, as it is, after the items added so far.
  TDXFItem& Add(std::unique_ptr<TDXFItem> child) override;

  // The WriteTo of every child, in order.
  void WriteTo(TMDXFile& file) const override;

  using TRecord = TDXFCompactItems::TRecord;
  // Hands every entity to `take` in order, those of the sources included: the compact items
  // and the sources' entities as records, other items as records of kind Object.
  void Records(const std::function<void(const TRecord&)>& take) const;
  // The children as stored, a source as one item of kind Object (see
  // TDXFCompactItems::TReader).
  const TDXFCompactItems& Items() const { return items_; }
  // Bytes held by the compact items, for measurements.
  std::size_t BytesReserved() const { return items_.BytesReserved(); }

 private:
  TDXFDrawInfo drawInfo_;
  double textAngle_ = 0;
  TDXFCompactItems items_;
};

}  // namespace korvel
