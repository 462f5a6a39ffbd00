// The drawing options of a project: where the layout puts a point's marker and labels, what
// each option changes in the drawing, and the options as properties of the project.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/MDXFile.h"
#include "model/Properties.h"
#include "points/KV_Data.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// A point read from one data line.
std::unique_ptr<TKV_Point> ReadPoint(std::string_view line) {
  auto point = NewObject<TKV_Point>();
  std::string error;
  // A failed parse is reported but does not stop the test; the point is returned in whatever state
  // the parse left it.
  EXPECT_TRUE(point->ParseLine(line, error)) << line << ": " << error;
  return point;
}

// A project with one layer "L" holding one point file with `content`, exported with `draw`.
std::string Exported(const TempDir& dir, const std::string& content, const TKV_DrawOptions& draw,
                     bool use3D = false, const std::string& layerName = "L") {
  // The input and the drawing have fixed names in dir, so a second call replaces both files. The
  // result is the drawing's raw bytes, with its CR LF line breaks, which the callers' searches and
  // comparisons rely on.
  auto project = NewObject<TKV_Project>();
  project->SetUse3D(use3D);
  project->SetDrawOptions(draw);
  auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
  layer->SetName(layerName);
  auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
  file->OpenFile(dir.Write("f.txt", content));
  // Names the block "f" after f.txt; the expected INSERT groups carry that name.
  file->SetNameFromFile();
  const std::string path = dir.Path("out.dxf");
  project->ExportToDxf(path);
  return ReadBytes(path);
}

// A with a height, B without one.
const std::string kTwoPoints = "2\nA 100 200 15.25\nB -3.5 7\n";

}  // namespace

// Label offsets scale with the text height; decimals and heights as the options say;
// unusable values draw as the defaults would.
TEST(PointLayout, PlacesMarkerAndLabels) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    TKV_DrawOptions options;
    bool swapXY;
    // The fields are name, X, Y and an optional height, in file order, before any swap.
    const char* line;
    // x, y, z, name x, name y, height x, height y, text height
    std::vector<double> geometry;
    const char* heightText;  // nullptr: no height label
  };
  // Starts from the defaults, so a case spells out only the option it is about.
  auto with = [](std::function<void(TKV_DrawOptions&)> change) {
    TKV_DrawOptions options;
    change(options);
    return options;
  };
  // Labels are offset from the marker by (h/2, h/4) for the name and (h/2, -1.25h) for the height,
  // where h is the text height in effect. At 10000 that gives 5000, 2500 and -12500. Heights of 0
  // or less, NaN, infinity and anything above 10000 fall back to 2, while 10000 itself is
  // accepted. Next to the largest double an offset of 5000 is lost in rounding, so the labels
  // there coincide with the marker. Decimals are clamped to 0 to 8, and -0.0004 at three decimals
  // prints as "0.000" without a minus sign.
  const Case cases[] = {
      {"the defaults, swapped",
       {},
       true,
       "A 100 200 15.3",
       {200, 100, 15.3, 201, 100.5, 201, 97.5, 2},
       "15.30"},
      {"not swapped",
       {},
       false,
       "A 100 200 15.3",
       {100, 200, 15.3, 101, 200.5, 101, 197.5, 2},
       "15.30"},
      {"height 3",
       with([](auto& o) { o.TextHeight = 3; }),
       true,
       "A 100 200 15.3",
       {200, 100, 15.3, 201.5, 100.75, 201.5, 96.25, 3},
       "15.30"},
      {"height 0.5",
       with([](auto& o) { o.TextHeight = 0.5; }),
       true,
       "A 0 0",
       {0, 0, 0, 0.25, 0.125, 0.25, -0.625, 0.5},
       "0.00"},
      {"a height of 0 draws as 2",
       with([](auto& o) { o.TextHeight = 0; }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"a negative height draws as 2",
       with([](auto& o) { o.TextHeight = -1; }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"NaN draws as 2",
       with([](auto& o) { o.TextHeight = nan; }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"infinity draws as 2",
       with([](auto& o) { o.TextHeight = std::numeric_limits<double>::infinity(); }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"the largest double draws as 2",
       with([](auto& o) { o.TextHeight = std::numeric_limits<double>::max(); }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"above 10000 draws as 2",
       with([](auto& o) { o.TextHeight = 10000.5; }),
       true,
       "A 0 0",
       {0, 0, 0, 1, 0.5, 1, -2.5, 2},
       "0.00"},
      {"10000 draws as it is",
       with([](auto& o) { o.TextHeight = 10000; }),
       true,
       "A 0 0",
       {0, 0, 0, 5000, 2500, 5000, -12500, 10000},
       "0.00"},
      {"the largest height beside the largest coordinates stays finite",
       with([](auto& o) { o.TextHeight = 10000; }),
       false,
       "A 1.7976931348623157e308 -1.7976931348623157e308",
       {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 10000},
       "0.00"},
      {"no decimals",
       with([](auto& o) { o.HeightDecimals = 0; }),
       true,
       "A 1 2 152.6",
       {2, 1, 152.6, 3, 1.5, 3, -1.5, 2},
       "153"},
      {"three decimals",
       with([](auto& o) { o.HeightDecimals = 3; }),
       true,
       "A 1 2 -0.0004",
       {2, 1, -0.0004, 3, 1.5, 3, -1.5, 2},
       "0.000"},
      {"decimals below 0 draw as 0",
       with([](auto& o) { o.HeightDecimals = -4; }),
       true,
       "A 1 2 7.5",
       {2, 1, 7.5, 3, 1.5, 3, -1.5, 2},
       "8"},
      {"decimals above 8 draw as 8",
       with([](auto& o) { o.HeightDecimals = 30; }),
       true,
       "A 1 2 0.125",
       {2, 1, 0.125, 3, 1.5, 3, -1.5, 2},
       "0.12500000"},
      {"no height: 0.00 by default", {}, true, "A 1 2", {2, 1, 0, 3, 1.5, 3, -1.5, 2}, "0.00"},
      {"no height, skipped",
       with([](auto& o) { o.SkipEmptyHeight = true; }),
       true,
       "A 1 2",
       {2, 1, 0, 3, 1.5, 3, -1.5, 2},
       nullptr},
      {"a measured zero is kept",
       with([](auto& o) { o.SkipEmptyHeight = true; }),
       true,
       "A 1 2 0",
       {2, 1, 0, 3, 1.5, 3, -1.5, 2},
       "0.00"},
  };
  // One geometry object serves all the cases, so a field that Place failed to set would still hold
  // the previous case's value and show up as a mismatch.
  TKV_PointGeometry g;
  // Starts with stale text to prove that Place replaces the label and does not append to it.
  g.HeightText = "left from before";
  for (const Case& c : cases) {
    const auto point = ReadPoint(c.line);
    TKV_PointLayout(c.options, c.swapXY).Place(*point, g);
    // Exact equality is possible because the offsets are halves and quarters of the text height,
    // which binary doubles hold without rounding for these inputs.
    EXPECT_EQ(
        (std::vector<double>{g.X, g.Y, g.Z, g.NameX, g.NameY, g.HeightX, g.HeightY, g.TextHeight}),
        c.geometry)
        << c.what;
    EXPECT_EQ(g.Name, "A") << c.what;
    // The flag alone says whether there is a height label; when it is false, the content of
    // HeightText is not checked.
    EXPECT_EQ(g.HasHeightLabel, c.heightText != nullptr) << c.what;
    // A std::string must not be compared with a null pointer, so the text is compared only where a
    // label is expected.
    if (c.heightText) {
      EXPECT_EQ(g.HeightText, c.heightText) << c.what;
    }
  }
}

// No number of the drawing is infinite or NaN, whatever height a project holds and however
// far out its points lie: a height the drawing does not take draws at 2.
TEST(DrawOptions, NoNumberOfTheDrawingIsInfinite) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  // A and B sit at opposite ends of the double range on all three axes. Any width taken as largest
  // minus smallest would overflow to infinity here, as would a label offset large enough to push a
  // coordinate past the limit.
  const std::string edge =
      "3\nA 1.7976931348623157e308 1.7976931348623157e308 1.7976931348623157e308\n"
      "B -1.7976931348623157e308 -1.7976931348623157e308 -1.7976931348623157e308\nC 0 0\n";
  // The first three heights are refused and draw as 2; 10000 is the largest accepted one.
  const double heights[] = {kLargest, 1e300, std::numeric_limits<double>::infinity(), 10000};
  TempDir dir;
  for (const double height : heights)
    for (const bool use3D : {false, true}) {
      // Extents, nodes and raised markers are all switched on to get as many computed numbers into
      // the drawing as possible.
      TKV_DrawOptions draw;
      draw.TextHeight = height;
      draw.Extents = true;
      draw.PointNodes = true;
      draw.MarkerAtHeight = true;
      const std::string dxf = Exported(dir, edge, draw, use3D);
      // The search runs over the whole file, header included, in both letter cases, so the names
      // used here must not contain these letters.
      for (const char* bad : {"INF", "NAN", "inf", "nan"})
        EXPECT_EQ(dxf.find(bad), std::string::npos) << height << " " << use3D << ": " << bad;
      // Makes sure the extents were really written; the search above would also pass if they had
      // been left out.
      EXPECT_NE(dxf.find("$EXTMAX"), std::string::npos);
      const std::string labels = height <= 10000 ? "10000" : "2";
      // Group code 40 carries the text height, so this finds a label drawn at 10000 or, for the
      // refused heights, at 2.
      EXPECT_NE(dxf.find("40\r\n" + labels + "\r\n"), std::string::npos) << height;
    }
}

// Each option on its own: the ENTITIES section of A (height 15.25) and B (no height) on
// layer L, swapped, flat unless said.
TEST(DrawOptions, WhatEachOptionDraws) {
  // The group codes are padded unevenly ("  0" and " 10", but "30"), and the sections are compared
  // byte for byte, so the spacing is part of what is checked.
  auto insert = [](std::string_view x, std::string_view y, std::string_view z) {
    return CrLf({"  0", "INSERT", "  8", "L", "  2", "f", " 10", x, " 20", y, "30", z, " 50", "0"});
  };
  // Group 40 is the text height, 50 the rotation and 1 the string. Unlike those of an insert, the
  // codes of a text have no padding.
  auto text = [](std::string_view layer, std::string_view x, std::string_view y, std::string_view z,
                 std::string_view height, std::string_view value) {
    return CrLf(
        {"0", "TEXT", "8", layer, "10", x, "20", y, "30", z, "40", height, "50", "0", "1", value});
  };
  auto node = [](std::string_view x, std::string_view y, std::string_view z) {
    return CrLf({"0", "POINT", "8", "L_Node", "10", x, "20", y, "30", z});
  };
  // A flat drawing writes the elevation of markers and labels as "0.0", whereas a height of zero
  // written as a number, as in the 3D case or for B's node, comes out as "0".
  const std::string a = insert("200", "100", "0.0");
  const std::string aName = text("L_Name", "201", "100.5", "0.0", "2", "A");
  const std::string aHeight = text("L_Height", "201", "97.5", "0.0", "2", "15.25");
  const std::string b = insert("7", "-3.5", "0.0");
  // B is swapped to (7, -3.5), so its name stands at (7 + 1, -3.5 + 0.5).
  const std::string bName = text("L_Name", "8", "-3", "0.0", "2", "B");
  const std::string bHeight = text("L_Height", "8", "-6", "0.0", "2", "0.00");
  struct Case {
    const char* what;
    std::function<void(TKV_DrawOptions&)> change;
    bool use3D;
    std::string entities;
  };
  // The strings also fix the order: marker, name label, height label and node of A, then the same
  // for B. Text height 4 moves A's labels by (2, 1) and (2, -5), to (202, 101) and (202, 95). One
  // decimal turns 15.25 into 15.2 and not 15.3, because 15.25 is exact in binary and the tie goes
  // to the even digit.
  const Case cases[] = {
      {"defaults", [](auto&) {}, false, a + aName + aHeight + b + bName + bHeight},
      {"text height 4", [](auto& o) { o.TextHeight = 4; }, false,
       a + text("L_Name", "202", "101", "0.0", "4", "A") +
           text("L_Height", "202", "95", "0.0", "4", "15.25") + b +
           text("L_Name", "9", "-2.5", "0.0", "4", "B") +
           text("L_Height", "9", "-8.5", "0.0", "4", "0.00")},
      {"one decimal", [](auto& o) { o.HeightDecimals = 1; }, false,
       a + aName + text("L_Height", "201", "97.5", "0.0", "2", "15.2") + b + bName +
           text("L_Height", "8", "-6", "0.0", "2", "0.0")},
      {"no empty height", [](auto& o) { o.SkipEmptyHeight = true; }, false,
       a + aName + aHeight + b + bName},
      {"point nodes carry the height also in a flat drawing", [](auto& o) { o.PointNodes = true; },
       false,
       a + aName + aHeight + node("200", "100", "15.25") + b + bName + bHeight +
           node("7", "-3.5", "0")},
      {"markers at height: nothing changes in a flat drawing",
       [](auto& o) { o.MarkerAtHeight = true; }, false, a + aName + aHeight + b + bName + bHeight},
      {"markers at height in 3D", [](auto& o) { o.MarkerAtHeight = true; }, true,
       insert("200", "100", "15.25") + text("L_Name", "201", "100.5", "15.25", "2", "A") +
           text("L_Height", "201", "97.5", "15.25", "2", "15.25") + insert("7", "-3.5", "0") +
           text("L_Name", "8", "-3", "0", "2", "B") +
           text("L_Height", "8", "-6", "0", "2", "0.00")},
      {"layer colours and extents leave the entities alone",
       [](auto& o) {
         // Colours belong to the layer table and extents to the header, so the entities must come
         // out byte for byte as with the defaults.
         o.LayerColours = true;
         o.Extents = true;
       },
       false, a + aName + aHeight + b + bName + bHeight},
  };
  TempDir dir;
  for (const Case& c : cases) {
    TKV_DrawOptions draw;
    c.change(draw);
    EXPECT_EQ(SectionBody(Exported(dir, kTwoPoints, draw, c.use3D), "ENTITIES"), c.entities)
        << c.what;
  }
}

// With layer colours every drawing layer gets an entry of its own colour, in the order the
// layers appear; a layer's second point file adds none.
TEST(DrawOptions, LayerColoursGiveEveryDrawingLayerItsOwn) {
  TempDir dir;
  auto project = NewObject<TKV_Project>();
  TKV_DrawOptions draw;
  draw.LayerColours = true;
  draw.PointNodes = true;
  project->SetDrawOptions(draw);
  for (const char* name : {"Север", "Юг"}) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName(name);
    // Both files hold the same two points; the second must reuse the four drawing layers that the
    // first one added.
    for (const char* file : {"a.txt", "b.txt"})
      static_cast<TKV_PointFile*>(layer->AddNew())->OpenFile(dir.Write(file, kTwoPoints));
  }
  // Runs the export job directly on a drawing in memory, so that the layer table can be read
  // without parsing a written file.
  TMDXFile dxf;
  TKV_DxfExport job(dxf, false, true, project->DrawOptions());
  for (std::int32_t i = 0; i < project->Count(); ++i)
    project->Layer(i)->ExportLayer(job);
  std::vector<std::string> layers;
  for (const TDXFLayerTable::TEntry& entry : dxf.Layers().Entries())
    layers.push_back(entry.Name + " " + std::to_string(entry.Colour));
  std::vector<std::string> expected;
  // The counter runs on across both project layers: "Север" takes distinct colours 0 to 3 and "Юг"
  // 4 to 7, so no index is used twice. Within a layer the marker's entry comes first, then those
  // for names, heights and nodes.
  int i = 0;
  for (const std::string name : {"Север", "Юг"})
    for (const std::string suffix : {"", "_Name", "_Height", "_Node"})
      expected.push_back(name + suffix + " " + std::to_string(DXFDistinctColour(i++)));
  EXPECT_EQ(layers, expected);

  // Without point nodes there is no node layer.
  draw.PointNodes = false;
  // Needs a drawing of its own, as the first one already holds eight layer entries.
  TMDXFile flat;
  // The job follows the options handed to it, not those of the project, which still has point
  // nodes switched on.
  TKV_DxfExport flatJob(flat, false, true, draw);
  project->Layer(0)->ExportLayer(flatJob);
  // The three are the marker, name and height layers of the first project layer.
  EXPECT_EQ(flat.Layers().Entries().size(), 3u);
}

// With extents the header holds the box around what the drawing shows: from B's marker
// circle (7 - 0.25, -6 for its height label) to the end of A's height label ("15.25", five
// characters 2 wide from 201) and the top of A's name label (100.5 + 2).
TEST(DrawOptions, ExtentsInTheHeader) {
  TempDir dir;
  TKV_DrawOptions draw;
  draw.Extents = true;
  const std::string header = SectionBody(Exported(dir, kTwoPoints, draw), "HEADER");
  // Searching for one joined string also checks that $EXTMAX directly follows $EXTMIN. Both Z
  // values are 0 because the drawing is flat, although A has a height of 15.25.
  EXPECT_NE(header.find(CrLf({"9", "$EXTMIN", "10", "6.75", "20", "-6", "30", "0", "9", "$EXTMAX",
                              "10", "211", "20", "102.5", "30", "0"})),
            std::string::npos)
      << header;
  // An empty project has nothing to bound.
  auto empty = NewObject<TKV_Project>();
  // Extents stay switched on, so a missing $EXTMIN is due to the lack of points and not to the
  // option.
  empty->SetDrawOptions(draw);
  empty->ExportToDxf(dir.Path("empty.dxf"));
  EXPECT_EQ(ReadBytes(dir.Path("empty.dxf")).find("$EXTMIN"), std::string::npos);
}

// The options as the project keeps them: Modified only on a change, back to the defaults with
// the other defaults and when the project is cleared for loading.
TEST(DrawOptions, InTheProject) {
  auto project = NewObject<TKV_Project>();
  EXPECT_EQ(project->DrawOptions(), TKV_DrawOptions());
  TKV_DrawOptions draw;
  draw.HeightDecimals = 3;
  // Clears the flag first, so that the next check sees only the effect of the call in between.
  project->SetModified(false);
  // Setting the values the project already holds must not mark it as modified.
  project->SetDrawOptions(TKV_DrawOptions());
  EXPECT_FALSE(project->GetModified());
  project->SetDrawOptions(draw);
  EXPECT_TRUE(project->GetModified());
  project->SetModified(false);
  project->SetDrawOptions(draw);
  EXPECT_FALSE(project->GetModified());
  // NaN compares unequal to itself, so setting the same options a second time still looks like a
  // change and marks the project as modified again.
  draw.TextHeight = std::numeric_limits<double>::quiet_NaN();
  project->SetDrawOptions(draw);
  EXPECT_TRUE(project->GetModified());
  project->SetModified(false);
  project->SetDrawOptions(draw);
  EXPECT_TRUE(project->GetModified()) << "a NaN counts as a change";

  project->ResetDefaults();
  // This also proves that the NaN is gone, since options holding one would not compare equal to
  // the defaults.
  EXPECT_EQ(project->DrawOptions(), TKV_DrawOptions());
  // Puts non-default options back, so that Clear has something to reset.
  project->SetDrawOptions(draw);
  project->Clear();
  EXPECT_EQ(project->DrawOptions(), TKV_DrawOptions());
}

// Each option is a property of its own, before SwapXY, Use3D and DxfFileName, and a value
// set through its descriptor reaches the options.
TEST(DrawOptions, PropertiesOfTheProject) {
  struct Case {
    std::uint32_t code;
    std::uint32_t typeCode;
    std::function<void(TPropertyItem&)> set;  // through the descriptor
    std::function<bool(const TKV_DrawOptions&)> took;
  };
  // The order of the rows matters: the first loop below compares them by position with the
  // project's property list.
  const Case cases[] = {
      {pcKV_TextHeight, tcDouble, [](auto& p) { p.Set(2.5); },
       [](const auto& o) { return o.TextHeight == 2.5; }},
      {pcKV_HeightDecimals, tcInt32, [](auto& p) { p.Set(std::int32_t{3}); },
       [](const auto& o) { return o.HeightDecimals == 3; }},
      {pcKV_SkipEmptyHeight, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.SkipEmptyHeight; }},
      {pcKV_PointNodes, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.PointNodes; }},
      {pcKV_MarkerAtHeight, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.MarkerAtHeight; }},
      {pcKV_LayerColours, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.LayerColours; }},
      {pcKV_Extents, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.Extents; }},
      {pcKV_CodeLayers, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.CodeLayers; }},
      {pcKV_CodeLabel, tcBoolean, [](auto& p) { p.Set(true); },
       [](const auto& o) { return o.CodeLabel; }},
  };
  auto project = NewObject<TKV_Project>();
  TPropertyList list;
  project->DefineProperties(1, 0, list);
  const std::size_t n = list.Count();
  // The index below is unsigned and would wrap around if the list were shorter than the nine
  // options plus the three properties after them, so the test stops here.
  ASSERT_GE(n, std::size(cases) + 3);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Counts back from the end, which leaves room for other properties in front. With 14
    // properties the options would take indexes 2 to 10 and the last three 11 to 13.
    const TPropertyItem& item = list.Item(n - 3 - std::size(cases) + i);
    EXPECT_EQ(item.Code, cases[i].code);
    EXPECT_EQ(item.TypeCode, cases[i].typeCode) << item.Code;
  }
  for (const Case& c : cases) {
    // A new project for each option keeps a value set by one case from satisfying the check of
    // another.
    auto fresh = NewObject<TKV_Project>();
    TPropertyList props;
    fresh->DefineProperties(7, 0, props);
    // Cleared just before the change, so that the flag checked at the end comes from applying the
    // properties.
    fresh->SetModified(false);
    // Looks the property up by its code, so this part does not depend on the order checked above.
    c.set(*props.FindByCode(c.code));
    fresh->ApplyProperties(props);
    EXPECT_TRUE(c.took(fresh->DrawOptions())) << c.code;
    // Options that arrive through the property list must mark the project as modified, just as a
    // direct SetDrawOptions with new values does.
    EXPECT_TRUE(fresh->GetModified()) << c.code;
  }
}
