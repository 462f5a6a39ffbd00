/*
 * Keeps entities in the order of adding and hands them out again as records. The adders store
 * plain entities packed in items_, while other items and sources sit in the same sequence as
 * objects. Records is the one walk through the list and opens each source at its place; ForEach
 * and WriteTo both build on it, so what is shown and what is written agree in content and order.
 * ForEach makes a temporary object for each packed record, whereas WriteTo passes the fields
 * straight on.
 */
#include "dxf/DXFEntities.h"

#include "dxf/DXFDrawItems.h"

namespace korvel {

TDXFEntities::TDXFEntities(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFItem(owner, info) {
  if (info != nullptr) drawInfo_.Assign(*info);
}

TDXFEntities::~TDXFEntities() = default;

void TDXFEntities::AddCircle(double x, double y, double radius) {
  // The 3D flag comes from the method called, not from drawInfo_, so a circle stays flat even when
  // drawInfo_ is 3D. The Z of +0 takes no room in the packed record.
  items_.AddCircle(drawInfo_.Layer(), false, x, y, 0, radius);
}

void TDXFEntities::AddText(std::string_view text, double x, double y, double height) {
  // The angle is stored with the text, so a later SetTextAngle changes only the texts added after
  // it.
  items_.AddText(drawInfo_.Layer(), false, height, x, y, 0, textAngle_, text);
}

void TDXFEntities::AddText3D(std::string_view text, double x, double y, double z, double height) {
  items_.AddText(drawInfo_.Layer(), true, height, x, y, z, textAngle_, text);
}

void TDXFEntities::AddInsert(std::string_view blockName, double x, double y, double angle) {
  // An insert is turned by its argument alone; textAngle_ has no part in it.
  items_.AddInsert(drawInfo_.Layer(), false, blockName, x, y, 0, angle);
}

void TDXFEntities::AddInsert3D(std::string_view blockName, double x, double y, double z,
                               double angle) {
  items_.AddInsert(drawInfo_.Layer(), true, blockName, x, y, z, angle);
}

void TDXFEntities::AddPoint(double x, double y) {
  items_.AddPoint(drawInfo_.Layer(), false, x, y, 0);
}

void TDXFEntities::AddPoint3D(double x, double y, double z) {
  items_.AddPoint(drawInfo_.Layer(), true, x, y, z);
}

TDXFItem& TDXFEntities::Add(std::unique_ptr<TDXFItem> child) {
  // `child` is empty after the move, so the owner is set through the reference that the list
  // returns.
  TDXFItem& item = items_.AddObject(std::move(child));
  SetOwner(item, this);
  return item;
}

namespace {

// Keeps a source among the items, at the place where it was added.
class TSourceItem : public TDXFItem {
 public:
  explicit TSourceItem(std::unique_ptr<TDXFEntitySource> source) : source_(std::move(source)) {}
  // Records reads the source through this and hands on its entities, so the wrapper itself never
  // reaches Visit or Write.
  const TDXFEntitySource& Source() const { return *source_; }

 private:
  std::unique_ptr<TDXFEntitySource> source_;
};

// Gives a temporary item the fields of record `r` that every kind has.
template <class T>
void Fill(T& item, const TDXFCompactItems::TRecord& r) {
  item.SetLayer(std::string(r.Layer));
  item.SetIs3D(r.Is3D);
  item.SetX(r.X);
  item.SetY(r.Y);
  item.SetZ(r.Z);
}

// Shows record `r` to `visit` as a temporary item owned by `owner`.
void Visit(TDXFEntities* owner, const TDXFCompactItems::TRecord& r,
           const std::function<void(const TDXFItem&)>& visit) {
  switch (r.Kind) {
    case TDXFCompactItems::TKind::Circle: {
      TDXFCircle circle(owner);
      Fill(circle, r);
      circle.SetRadius(r.Size);
      visit(circle);
      break;
    }
    case TDXFCompactItems::TKind::Insert: {
      TDXFInsBlock insert(owner);
      Fill(insert, r);
      insert.SetBlockName(std::string(r.Name));
      insert.SetAngle(r.Angle);
      visit(insert);
      break;
    }
    case TDXFCompactItems::TKind::Text: {
      TDXFText text(owner);
      Fill(text, r);
      text.SetHeight(r.Size);
      text.SetAngle(r.Angle);
      text.SetText(std::string(r.Name));
      visit(text);
      break;
    }
    case TDXFCompactItems::TKind::Point: {
      TDXFPoint node(owner);
      Fill(node, r);
      visit(node);
      break;
    }
    case TDXFCompactItems::TKind::Object:
      // A kept object is shown itself and not as a copy, so a visitor sees its real class.
      visit(*r.Object);
      break;
  }
}

// Writes record `r` to the output of `file`.
void Write(TMDXFile& file, const TDXFCompactItems::TRecord& r) {
  switch (r.Kind) {
    case TDXFCompactItems::TKind::Circle:
      TDXFCircle::WriteLines(file, r.Layer, r.Is3D, r.X, r.Y, r.Z, r.Size);
      break;
    case TDXFCompactItems::TKind::Insert:
      TDXFInsBlock::WriteLines(file, r.Layer, r.Is3D, r.Name, r.X, r.Y, r.Z, r.Angle);
      break;
    case TDXFCompactItems::TKind::Text:
      TDXFText::WriteLines(file, r.Layer, r.Is3D, r.Size, r.X, r.Y, r.Z, r.Angle, r.Name);
      break;
    case TDXFCompactItems::TKind::Point:
      TDXFPoint::WriteLines(file, r.Layer, r.Is3D, r.X, r.Y, r.Z);
      break;
    case TDXFCompactItems::TKind::Object:
      r.Object->WriteTo(file);
      break;
  }
}

}  // namespace

void TDXFEntities::AddSource(std::unique_ptr<TDXFEntitySource> source) {
  Add(std::make_unique<TSourceItem>(std::move(source)));
}

void TDXFEntities::Records(const std::function<void(const TRecord&)>& take) const {
  TDXFCompactItems::TReader reader(items_);
  TRecord r;
  // The same record is filled again on each turn, so `take` must copy whatever it wants to keep.
  while (reader.Next(r)) {
    // Only kept objects can be sources; checking the kind first spares packed records the cast.
    const auto* source = r.Kind == TDXFCompactItems::TKind::Object
                             ? dynamic_cast<const TSourceItem*>(r.Object)
                             : nullptr;
    if (!source) {
      take(r);
      continue;
    }
    // With a circle, a source of two points and a text in the list, `take` runs four times in that
    // order, although Count is 3.
    source->Source().Records([&take](const TRecord& inner) {
      // Object records from a source are dropped, so those that `take` receives are always items
      // this list itself keeps.
      if (inner.Kind != TDXFCompactItems::TKind::Object) take(inner);
    });
  }
}

void TDXFEntities::ForEach(const std::function<void(const TDXFItem&)>& visit) const {
  // The temporary items name this list as their owner, as a stored child would.
  auto* self = const_cast<TDXFEntities*>(this);
  Records([&](const TRecord& r) { Visit(self, r, visit); });
}

void TDXFEntities::WriteTo(TMDXFile& file) const {
  Records([&file](const TRecord& r) { Write(file, r); });
}

}  // namespace korvel
