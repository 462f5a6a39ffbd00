// Entities handed out by a source instead of being kept: written, walked and measured
// exactly as the same entities added item by item, at the place the source was added.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

using TKind = TDXFCompactItems::TKind;
using TRecord = TDXFCompactItems::TRecord;

// Every kind a source may hand out, flat and 3D, with angles, a negative zero and a
// Cyrillic text whose storage ends with the call.
const std::vector<TRecord> kRecords = {
    {TKind::Circle, false, "A", {}, 1, 2, 0, 0.25},
    {TKind::Insert, false, "A", "blk", 200.5, -100, 0, 0, 30},
    {TKind::Insert, true, "A", "blk", 1e20, 2, -0.0, 0, 0},
    {TKind::Text, false, "A_Name", "P1", 201, 100.5, 0, 2, 0},
    {TKind::Text, true, "A_Height", "Высота", 201, 97.5, 15.25, 2, 45},
    {TKind::Point, true, "A_Node", {}, 200, 100, 15.25},
};

class TRecordsSource : public TDXFEntitySource {
 public:
  explicit TRecordsSource(int* calls) : calls_(calls) {}
  void Records(const std::function<void(const TRecord&)>& take) const override {
    ++*calls_;
    for (const TRecord& r : kRecords) {
      TRecord copy = r;
      const std::string text(r.Name);  // gone after the call
      copy.Name = text;
      take(copy);
    }
  }

 private:
  int* calls_;
};

// The same entities added item by item.
void AddItems(TDXFEntities& entities) {
  for (const TRecord& r : kRecords) {
    entities.DrawInfo().SetLayer(std::string(r.Layer));
    entities.SetTextAngle(r.Angle);
    switch (r.Kind) {
      case TKind::Circle:
        entities.AddCircle(r.X, r.Y, r.Size);
        break;
      case TKind::Insert:
        if (r.Is3D)
          entities.AddInsert3D(r.Name, r.X, r.Y, r.Z, r.Angle);
        else
          entities.AddInsert(r.Name, r.X, r.Y, r.Angle);
        break;
      case TKind::Text:
        if (r.Is3D)
          entities.AddText3D(r.Name, r.X, r.Y, r.Z, r.Size);
        else
          entities.AddText(r.Name, r.X, r.Y, r.Size);
        break;
      case TKind::Point:
        entities.AddPoint3D(r.X, r.Y, r.Z);
        break;
      case TKind::Object:
        break;
    }
  }
  entities.SetTextAngle(0);
}

// A drawing with a text before and after the entities, which come from a source or not.
void Fill(TMDXFile& dxf, bool fromSource, int* calls) {
  dxf.Blocks().AddBlock("A", "blk", 0, 0).Entities().AddCircle(0, 0, 0.25);
  dxf.Entities().DrawInfo().SetLayer("0");
  dxf.Entities().AddText("before", 0, 0, 1);
  if (fromSource)
    dxf.Entities().AddSource(std::make_unique<TRecordsSource>(calls));
  else
    AddItems(dxf.Entities());
  dxf.Entities().DrawInfo().SetLayer("0");
  dxf.Entities().AddText("after", 0, 0, 1);
}

// The lines of every item ForEach shows; each must name the list as its owner.
std::string Walked(TMDXFile& dxf) {
  TDXFStringSink sink;
  dxf.WriteUsing(sink, [&] {
    dxf.Entities().ForEach([&](const TDXFItem& item) {
      EXPECT_EQ(item.Owner(), &dxf.Entities());
      item.WriteTo(dxf);
    });
  });
  return sink.Text();
}

TEST(DXFEntitySource, WrittenWalkedAndMeasuredAsTheSameItems) {
  for (const bool is3D : {false, true}) {
    SCOPED_TRACE(is3D ? "3D drawing" : "flat drawing");
    int calls = 0;
    TMDXFile streamed;
    TMDXFile kept;
    streamed.SetIs3D(is3D);
    kept.SetIs3D(is3D);
    Fill(streamed, true, &calls);
    Fill(kept, false, nullptr);

    EXPECT_EQ(test::Written(streamed), test::Written(kept));
    EXPECT_EQ(Walked(streamed), Walked(kept));
    const TDXFExtents a = EntitiesExtents(streamed);
    const TDXFExtents b = EntitiesExtents(kept);
    EXPECT_EQ(std::vector<double>({a.MinX, a.MinY, a.MinZ, a.MaxX, a.MaxY, a.MaxZ}),
              std::vector<double>({b.MinX, b.MinY, b.MinZ, b.MaxX, b.MaxY, b.MaxZ}));
    // Asked once per use: the file, the walk, the extents.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(streamed.Entities().Count(), 3u);
  }
}

}  // namespace
}  // namespace korvel
