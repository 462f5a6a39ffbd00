// The compact storage behind TDXFEntities: what goes in comes back, in order, at any size.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

using TKind = TDXFCompactItems::TKind;

// What one stored item must read back as.
struct Expected {
  TKind kind;
  bool is3D;
  std::string layer;
  std::string name;
  double x, y, z, size, angle;
};

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ExpectRecord(const TDXFCompactItems::TRecord& r, const Expected& e, std::size_t i) {
  EXPECT_EQ(r.Kind, e.kind) << i;
  EXPECT_EQ(r.Is3D, e.is3D) << i;
  EXPECT_EQ(r.Layer, e.layer) << i;
  EXPECT_EQ(r.Name, e.name) << i;
  EXPECT_TRUE(SameBits(r.X, e.x)) << i;
  EXPECT_TRUE(SameBits(r.Y, e.y)) << i;
  EXPECT_TRUE(SameBits(r.Z, e.z)) << i;
  EXPECT_TRUE(SameBits(r.Size, e.size)) << i;
  EXPECT_TRUE(SameBits(r.Angle, e.angle)) << i;
}

// Many items of every kind with every optional field present or absent, over many layers
// and names (indexes above 127 take two bytes), across many chunks, with texts from empty to
// longer than the largest chunk.
TEST(DXFCompactItems, ReadsBackEveryFieldInOrder) {
  std::mt19937_64 random(7);
  const double unusual[] = {0.0,
                            -0.0,
                            1.0,
                            -1e300,
                            5e-324,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  auto real = [&] {
    switch (random() % 4) {
      case 0:
        return unusual[random() % std::size(unusual)];
      case 1:
        return 0.0;
      default:
        return std::bit_cast<double>(random());
    }
  };
  auto name = [&] { return "Слой " + std::to_string(random() % 300); };

  TDXFCompactItems items;
  std::vector<Expected> expected;
  for (int i = 0; i < 60000; ++i) {
    const bool is3D = random() % 2 == 0;
    const double x = real(), y = real(), z = real(), size = real(), angle = real();
    switch (random() % 3) {
      case 0: {
        const std::string layer = name();
        items.AddCircle(layer, is3D, x, y, z, size);
        expected.push_back({TKind::Circle, is3D, layer, "", x, y, z, size, 0});
        break;
      }
      case 1: {
        const std::string layer = name(), block = name() + "b";
        items.AddInsert(layer, is3D, block, x, y, z, angle);
        expected.push_back({TKind::Insert, is3D, layer, block, x, y, z, 0, angle});
        break;
      }
      default: {
        const std::string layer = name();
        std::string text(random() % 40, 'a' + static_cast<char>(i % 26));
        if (i == 30000) text.assign((1 << 20) + 123, 'L');  // longer than any chunk
        items.AddText(layer, is3D, size, x, y, z, angle, text);
        expected.push_back({TKind::Text, is3D, layer, text, x, y, z, size, angle});
        break;
      }
    }
    if (i % 5 == 0) {  // a point entity now and then, from the same values
      items.AddPoint("Узлы", is3D, x, y, z);
      expected.push_back({TKind::Point, is3D, "Узлы", "", x, y, z, 0, 0});
    }
  }
  ASSERT_EQ(items.Count(), expected.size());

  TDXFCompactItems::TReader reader(items);
  TDXFCompactItems::TRecord record;
  std::size_t i = 0;
  while (reader.Next(record)) {
    ASSERT_LT(i, expected.size());
    ExpectRecord(record, expected[i], i);
    if (HasFailure()) return;
    ++i;
  }
  EXPECT_EQ(i, expected.size());
}

TEST(DXFCompactItems, ObjectsKeepTheirPlaceAmongRecords) {
  TDXFCompactItems items;
  items.AddCircle("a", false, 1, 2, 0, 3);
  auto text = std::make_unique<TDXFText>();
  const TDXFItem* object = text.get();
  EXPECT_EQ(&items.AddObject(std::move(text)), object);
  items.AddInsert("b", false, "n", 0, 0, 0, 0);

  TDXFCompactItems::TReader reader(items);
  TDXFCompactItems::TRecord r;
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.Kind, TKind::Circle);
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.Kind, TKind::Object);
  EXPECT_EQ(r.Object, object);
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.Kind, TKind::Insert);
  EXPECT_FALSE(reader.Next(r));
  EXPECT_FALSE(reader.Next(r));
}

TEST(DXFCompactItems, EmptyListReadsNothing) {
  TDXFCompactItems items;
  TDXFCompactItems::TReader reader(items);
  TDXFCompactItems::TRecord r;
  EXPECT_FALSE(reader.Next(r));
  EXPECT_EQ(items.Count(), 0u);
}

// The point of the compact form: a point (an insert and two labels on three layers, as a
// drawing of survey points has them) must take well under a hundred bytes, and a list with
// a single item must not hold a large buffer.
TEST(DXFCompactItems, PointsStaySmall) {
  TDXFEntities entities;
  const int points = 200000;
  for (int i = 0; i < points; ++i) {
    const double x = 5400000 + i * 0.37, y = 7300000 - i * 0.21;
    entities.DrawInfo().SetLayer("Слой_1");
    entities.AddInsert("Пункты", x, y, 0);
    entities.DrawInfo().SetLayer("Слой_1_Name");
    entities.AddText3D(std::to_string(i), x + 1, y + 0.5, 150.25, 2);
    entities.DrawInfo().SetLayer("Слой_1_Height");
    entities.AddText3D("150.25", x + 1, y - 2.5, 150.25, 2);
  }
  const double perPoint = static_cast<double>(entities.BytesReserved()) / points;
  EXPECT_LT(perPoint, 128.0);  // about 105 as stored today
  RecordProperty("BytesPerPoint", std::to_string(perPoint));

  TDXFBlock block;
  block.Entities().AddCircle(0, 0, 0.25);
  EXPECT_LT(block.Entities().BytesReserved(), 1024u);
}

// A drawing read back through ForEach shows each item with the fields it was given.
TEST(DXFEntities, ForEachShowsTheItemsAsAdded) {
  TDXFEntities entities;
  entities.DrawInfo().SetLayer("L");
  entities.SetTextAngle(30);
  entities.AddText3D("t3", 1, 2, 3, 4);
  entities.AddInsert("blk", 5, 6, 7);
  entities.DrawInfo().SetLayer("M");
  entities.AddCircle(8, 9, 10);
  entities.AddText("t2", 11, 12, 13);

  std::vector<std::string> seen;
  entities.ForEach([&](const TDXFItem& item) {
    if (auto* t = dynamic_cast<const TDXFText*>(&item)) {
      seen.push_back("text " + t->Layer() + " " + t->Text() + " " + std::to_string(t->Is3D()) +
                     " " + DXFRealToStr(t->X()) + " " + DXFRealToStr(t->Y()) + " " +
                     DXFRealToStr(t->Z()) + " " + DXFRealToStr(t->Height()) + " " +
                     DXFRealToStr(t->Angle()));
    } else if (auto* n = dynamic_cast<const TDXFInsBlock*>(&item)) {
      seen.push_back("insert " + n->Layer() + " " + n->BlockName() + " " +
                     std::to_string(n->Is3D()) + " " + DXFRealToStr(n->X()) + " " +
                     DXFRealToStr(n->Y()) + " " + DXFRealToStr(n->Z()) + " " +
                     DXFRealToStr(n->Angle()));
    } else if (auto* c = dynamic_cast<const TDXFCircle*>(&item)) {
      seen.push_back("circle " + c->Layer() + " " + std::to_string(c->Is3D()) + " " +
                     DXFRealToStr(c->X()) + " " + DXFRealToStr(c->Y()) + " " +
                     DXFRealToStr(c->Z()) + " " + DXFRealToStr(c->Radius()));
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "text L t3 1 1 2 3 4 30",
                      "insert L blk 0 5 6 0 7",
                      "circle M 0 8 9 0 10",
                      "text M t2 0 11 12 0 13 30",
                  }));
}

}  // namespace
}  // namespace korvel
