// What the drawing writes beyond blocks, circles, inserts and texts: point entities and
// inserts at a height, the LTYPE and LAYER tables with colours, the extents in the header and
// the box they are computed from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "base/CodePage1251.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

using test::CrLf;
using test::SectionBody;
using test::Written;

// The lines of the header section between its start and its end.
std::string HeaderBody(const std::string& file) { return SectionBody(file, "HEADER"); }

// A point entity and a 3D insert, in a flat and in a 3D drawing: the Z group carries the
// real Z only when both are 3D, exactly as for texts.
TEST(DXFPointsAndInserts, LinesAndTheZRule) {
  struct Case {
    bool fileIs3D;
    const char* z3D;  // the Z line of the 3D items
  };
  for (const Case c : {Case{false, "0.0"}, Case{true, "15.25"}}) {
    SCOPED_TRACE(c.fileIs3D ? "3D drawing" : "flat drawing");
    const TDXFDrawInfo info("L", c.fileIs3D);
    TMDXFile dxf(&info);
    dxf.SetIs3D(c.fileIs3D);
    TDXFEntities& entities = dxf.Entities();
    entities.DrawInfo().SetLayer("Узлы");
    entities.AddPoint3D(200, 100.5, 15.25);
    entities.AddPoint(-3, 4);
    entities.DrawInfo().SetLayer("L");
    entities.AddInsert3D("pts", 200, 100, 15.25, 0);
    const std::string nodes = Utf8ToCp1251("Узлы");
    EXPECT_EQ(SectionBody(Written(dxf), "ENTITIES"),
              CrLf({"0", "POINT", "8", nodes, "10", "200", "20", "100.5", "30", c.z3D}) +
                  CrLf({"0", "POINT", "8", nodes, "10", "-3", "20", "4", "30", "0.0"}) +
                  CrLf({"  0", "INSERT", "  8", "L", "  2", "pts", " 10", "200", " 20", "100", "30",
                        c.z3D, " 50", "0"}));

    // Seen as objects, with their fields as stored.
    std::vector<std::string> seen;
    entities.ForEach([&](const TDXFItem& item) {
      if (const auto* p = dynamic_cast<const TDXFPoint*>(&item))
        seen.push_back("point " + p->Layer() + " " + std::to_string(p->Is3D()) + " " +
                       DXFRealToStr(p->X()) + "," + DXFRealToStr(p->Y()) + "," +
                       DXFRealToStr(p->Z()));
      else if (const auto* i = dynamic_cast<const TDXFInsBlock*>(&item))
        seen.push_back("insert " + std::to_string(i->Is3D()) + " " + DXFRealToStr(i->Z()));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"point Узлы 1 200,100.5,15.25", "point Узлы 0 -3,4,0",
                                              "insert 1 15.25"}));
  }
}

// The LTYPE table with CONTINUOUS, then the LAYER table: layer 0 first unless the drawing
// names it, then the layers in the order added; a name added again (in any letter case) is
// passed over; names are written in code page 1251. The tables come before VIEW.
TEST(DXFLayerTable, LinesBeforeTheFixedTables) {
  const std::string ltype =
      CrLf({"  0", "TABLE",      "  2", "LTYPE", " 70", "1",          "  0", "LTYPE",
            "  2", "CONTINUOUS", " 70", "0",     "  3", "Solid line", " 72", "65",
            " 73", "0",          " 40", "0.0",   "  0", "ENDTAB"});
  auto layer = [](const std::string& name, const char* colour) {
    return CrLf({"  0", "LAYER", "  2", name, " 70", "0", " 62", colour, "  6", "CONTINUOUS"});
  };
  struct Case {
    std::vector<std::pair<std::string, int>> added;
    std::vector<bool> accepted;
    std::string layers;  // the LAYER table as written
  };
  const Case cases[] = {
      {{{"L1", 1}, {"Съёмка_Name", 2}, {"l1", 5}, {"СЪЁМКА_name", 3}},
       {true, true, false, false},
       CrLf({"  0", "TABLE", "  2", "LAYER", " 70", "3"}) + layer("0", "7") + layer("L1", "1") +
           layer(Utf8ToCp1251("Съёмка_Name"), "2") + CrLf({"  0", "ENDTAB"})},
      {{{"A", 30}, {"0", 4}},
       {true, true},
       CrLf({"  0", "TABLE", "  2", "LAYER", " 70", "2"}) + layer("A", "30") + layer("0", "4") +
           CrLf({"  0", "ENDTAB"})},
  };
  for (const Case& c : cases) {
    TMDXFile dxf;
    std::vector<bool> accepted;
    for (const auto& [name, colour] : c.added)
      accepted.push_back(dxf.Layers().AddLayer(name, colour));
    EXPECT_EQ(accepted, c.accepted);
    const std::string tables = SectionBody(Written(dxf), "TABLES");
    const std::string own = ltype + c.layers;
    ASSERT_EQ(tables.substr(0, own.size()), own);
    EXPECT_TRUE(tables.substr(own.size()).starts_with(CrLf({"  0", "TABLE", "  2", "VIEW"})));
  }
}

TEST(DXFLayerTable, DistinctColoursAreColoursAndDistinct) {
  std::set<std::int32_t> seen;
  for (std::size_t i = 0; i < 246; ++i) {
    const std::int32_t colour = DXFDistinctColour(i);
    EXPECT_TRUE((colour >= 1 && colour <= 6) || (colour >= 10 && colour <= 249)) << colour;
    EXPECT_TRUE(seen.insert(colour).second) << "colour " << colour << " again at " << i;
  }
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(DXFDistinctColour(i), static_cast<std::int32_t>(i + 1));
  EXPECT_EQ(DXFDistinctColour(246), DXFDistinctColour(0));  // then they repeat
}

// $EXTMIN and $EXTMAX after the code page; none for no box or an empty one.
TEST(DXFExtents, HeaderLines) {
  const std::string fixed =
      CrLf({"9", "$ACADVER", "1", "AC1009", "9", "$DWGCODEPAGE", "3", "ANSI_1251"});
  TMDXFile dxf;
  EXPECT_EQ(HeaderBody(Written(dxf)), fixed);
  dxf.SetHeaderExtents(TDXFExtents());
  EXPECT_EQ(HeaderBody(Written(dxf)), fixed);
  TDXFExtents box;
  box.Add(1.75, -2.5, 0);
  box.Add(211, 1e20, 15.25);
  dxf.SetHeaderExtents(box);
  EXPECT_EQ(HeaderBody(Written(dxf)),
            fixed + CrLf({"9", "$EXTMIN", "10", "1.75", "20", "-2.5", "30", "0", "9", "$EXTMAX",
                          "10", "211", "20", "1E20", "30", "15.25"}));
}

// The box around the entities, item kind by item kind.
TEST(DXFExtents, TheBoxAroundTheEntities) {
  struct Box {
    double minX, minY, minZ, maxX, maxY, maxZ;
  };
  struct Case {
    const char* what;
    bool is3D;
    std::function<void(TMDXFile&)> fill;
    Box expected;
  };
  auto block = [](TMDXFile& dxf) {
    // A block with base point 1, 1 holding a circle of radius 0.5 at 2, 1: relative to the
    // base point it spans 0.5..1.5 in X and -0.5..0.5 in Y.
    TDXFBlock& b = dxf.Blocks().AddBlock("L", "B", 1, 1);
    b.Entities().AddCircle(2, 1, 0.5);
  };
  const Case cases[] = {
      {"points, Z only in a 3D drawing",
       false,
       [](TMDXFile& dxf) {
         dxf.Entities().AddPoint3D(1, 2, 7);
         dxf.Entities().AddPoint(-1, 5);
       },
       {-1, 2, 0, 1, 5, 0}},
      {"points in 3D",
       true,
       [](TMDXFile& dxf) {
         dxf.Entities().AddPoint3D(1, 2, 7);
         dxf.Entities().AddPoint(-1, 5);
       },
       {-1, 2, 0, 1, 5, 7}},
      {"a circle with its radius",
       false,
       [](TMDXFile& dxf) { dxf.Entities().AddCircle(10, 20, 2); },
       {8, 18, 0, 12, 22, 0}},
      {"a text: one height per character, Cyrillic counted by characters",
       false,
       [](TMDXFile& dxf) { dxf.Entities().AddText("Ёж1", 10, 20, 2); },
       {10, 20, 0, 16, 22, 0}},
      {"a turned text",
       false,
       [](TMDXFile& dxf) {
         dxf.Entities().SetTextAngle(90);
         dxf.Entities().AddText("ab", 10, 20, 1);
       },
       {9, 20, 0, 10, 22, 0}},
      {"an insert takes its block's box",
       true,
       [&](TMDXFile& dxf) {
         block(dxf);
         dxf.Entities().AddInsert3D("B", 100, 200, 5, 0);
       },
       {100.5, 199.5, 5, 101.5, 200.5, 5}},
      {"turned by its angle",
       false,
       [&](TMDXFile& dxf) {
         block(dxf);
         dxf.Entities().AddInsert("B", 100, 200, 180);
       },
       {98.5, 199.5, 0, 99.5, 200.5, 0}},
      {"an insert of an unknown block counts with its point",
       false,
       [](TMDXFile& dxf) { dxf.Entities().AddInsert("none", 3, 4, 0); },
       {3, 4, 0, 3, 4, 0}},
      {"items kept as objects count too",
       false,
       [](TMDXFile& dxf) {
         auto point = std::make_unique<TDXFPoint>();
         point->SetX(-5);
         point->SetY(6);
         dxf.Entities().Add(std::move(point));
         dxf.Entities().AddPoint(5, -6);
       },
       {-5, -6, 0, 5, 6, 0}},
  };
  for (const Case& c : cases) {
    const TDXFDrawInfo info("", c.is3D);
    TMDXFile dxf(&info);
    c.fill(dxf);
    const TDXFExtents box = EntitiesExtents(dxf);
    ASSERT_FALSE(box.Empty()) << c.what;
    const double got[] = {box.MinX, box.MinY, box.MinZ, box.MaxX, box.MaxY, box.MaxZ};
    const double want[] = {c.expected.minX, c.expected.minY, c.expected.minZ,
                           c.expected.maxX, c.expected.maxY, c.expected.maxZ};
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-9) << c.what << ", value " << i;
  }
  TMDXFile empty;
  empty.Blocks().AddBlock("L", "B", 0, 0).Entities().AddCircle(0, 0, 1);
  EXPECT_TRUE(EntitiesExtents(empty).Empty()) << "blocks alone show nothing";
}

}  // namespace
}  // namespace korvel
