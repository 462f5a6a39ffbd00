// Point codes in the drawing (the layers of each code, kept apart from every other layer, and
// the code label) and the names two point files of one layer share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "points/KV_Data.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Strings = std::vector<std::string>;

// The names of `layers` in the order they go into the LAYER table.
Strings Names(const TKV_DrawingLayers& drawing, const TKV_PointLayers& layers) {
  Strings names;
  for (const std::string* name : drawing.InOrder(layers))
    names.push_back(*name);
  return names;
}

TKV_DrawOptions CodeLayers(bool label = false) {
  TKV_DrawOptions draw;
  draw.CodeLayers = true;
  draw.CodeLabel = label;
  return draw;
}

}  // namespace

// A code's layers are the tree layer's name and the code's, made fit for the drawing; where
// they would meet another layer of the drawing (also one that differs in letter case only)
// they get the first free suffix.
TEST(CodeLayers, NamesKeptApartFromEveryOtherLayer) {
  TKV_DrawingLayers drawing(CodeLayers(true));
  drawing.Of("A");
  drawing.Of("A_K1");  // a tree layer that a code of A would name
  struct Case {
    const char* layer;
    const char* code;
    const char* markers;
  };
  for (const Case& c : {
           Case{"A", "опора", "A_опора"}, Case{"A", "K.1", "A_K_1"},
           Case{"A", "K/1", "A_K_1_2"},    // cleans to the same name as K.1
           Case{"A", "k.1", "A_k_1_3"},    // and in another letter case
           Case{"A", "K1", "A_K1_2"},      // the tree layer A_K1
           Case{"A", "Name", "A_Name_2"},  // the name labels' layer of A
           // free: the names "Name" would have had, had it not met A_Name, stay free
           Case{"A", "Name_Height", "A_Name_Height"}, Case{"B", "K.1", "B_K_1"},
           Case{"A", "опора", "A_опора"},  // asked again: the same
       }) {
    EXPECT_EQ(c.markers, drawing.Of(c.layer, c.code).markers) << c.layer << " " << c.code;
  }
  const std::string m = "A_опора";
  EXPECT_EQ((Strings{m, m + "_Name", m + "_Height", m + "_Code"}),
            Names(drawing, drawing.Of("A", "опора")));
  // Without a code, or without code layers, the tree layer's own.
  EXPECT_EQ("A", drawing.Of("A", "").markers);
  TKV_DrawingLayers plain{TKV_DrawOptions()};
  EXPECT_EQ("A", plain.Of("A", "K1").markers);
  EXPECT_EQ((Strings{"A", "A_Name", "A_Height"}), Names(plain, plain.Of("A")));
}

TEST(CodeLayers, ALongCodeIsCutBeforeItsSuffixes) {
  TKV_DrawingLayers drawing(CodeLayers());
  const std::string code(300, 'k');
  const TKV_PointLayers& layers = drawing.Of("A", code);
  EXPECT_EQ(kDXFMaxValueBytes, layers.heights.size());
  EXPECT_EQ(layers.markers + "_Height", layers.heights);
  // Another code that cuts to the same name gets a suffix within the room.
  const TKV_PointLayers& other = drawing.Of("A", code + "x");
  EXPECT_NE(layers.markers, other.markers);
  EXPECT_LE(other.heights.size(), kDXFMaxValueBytes);
}

// The code label stands a line below the height label; a point without a code has none.
TEST(CodeLayers, TheCodeLabelBelowTheHeightLabel) {
  auto file = NewObject<TKV_PointFile>();
  TKV_ReadOptions options;
  options.codeColumn = true;
  file->SetReadOptions(options);
  file->ReadText("2\nP1 100 200 15.3 опора\nP2 10 20\n");
  ASSERT_EQ(2, file->Points().Count());
  TKV_DrawOptions draw;
  draw.CodeLabel = true;
  draw.TextHeight = 4;
  const TKV_PointLayout layout(draw, true);
  TKV_PointGeometry g;
  layout.Place(*file->Points().Point(0), g);
  EXPECT_TRUE(g.HasCodeLabel);
  EXPECT_EQ("опора", g.CodeText);
  EXPECT_DOUBLE_EQ(202, g.CodeX);
  EXPECT_DOUBLE_EQ(100 - 11, g.CodeY);  // 11h/4 below the point
  layout.Place(*file->Points().Point(1), g);
  EXPECT_FALSE(g.HasCodeLabel);
  // Without the option there is none.
  TKV_PointLayout(TKV_DrawOptions(), true).Place(*file->Points().Point(0), g);
  EXPECT_FALSE(g.HasCodeLabel);
}

namespace {

// A layer of point files with `texts`, read with the default options unless `options` says.
std::unique_ptr<TKV_Project> LayerOf(const TempDir& dir, const Strings& texts,
                                     const std::vector<TKV_ReadOptions>& options = {}) {
  auto project = NewObject<TKV_Project>();
  auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
    if (i < options.size()) file->SetReadOptions(options[i]);
    file->OpenFile(dir.Write("f" + std::to_string(i) + ".txt", texts[i]));
    file->SetNameFromFile();
  }
  return project;
}

// "file:line=earlierFile:earlierLine name same|other" for every duplicate.
Strings Summary(const TKV_LayerDuplicates& found) {
  Strings out;
  for (const TKV_LayerDuplicate& d : found.found)
    out.push_back(std::to_string(d.file) + ":" + std::to_string(d.line) + "=" +
                  std::to_string(d.earlierFile) + ":" + std::to_string(d.earlierLine) + " " +
                  d.name + (d.sameCoordinates ? " same" : " other"));
  return out;
}

}  // namespace

TEST(LayerDuplicates, NamesAnEarlierFileOfTheLayerHas) {
  TempDir dir;
  TKV_ReadOptions noNames;
  noNames.columns = TKV_Columns::XY;
  struct Case {
    const char* what;
    Strings texts;
    std::vector<TKV_ReadOptions> options;
    Strings found;
  };
  for (const Case& c : {
           Case{"one file: none", {"2\nA 1 2\nA 1 2\n"}, {}, {}},
           Case{"same and other coordinates, lines past a failing one",
                {"3\nA 1 2 5\nB 3 4\nC 5 6\n", "3\nx\nB 3 4\nA 1 2 6\n"},
                {},
                {"1:3=0:3 B same", "1:4=0:2 A other"}},
           Case{"a height missing counts as other coordinates",
                {"1\nA 1 2 5\n", "1\nA 1 2\n"},
                {},
                {"1:2=0:2 A other"}},
           Case{"a name twice in the later file: its first line only",
                {"1\nA 1 2\n", "2\nA 1 2\nA 1 2\n"},
                {},
                {"1:2=0:2 A same"}},
           Case{"three files: each against the first that has it",
                {"1\nA 1 2\n", "1\nA 1 2\n", "1\nA 9 9\n"},
                {},
                {"1:2=0:2 A same", "2:2=0:2 A other"}},
           Case{"points named by their number have no names to share",
                {"1\n1 2\n", "1\n1 2\n"},
                {noNames, noNames},
                {}},
           Case{"letter case tells names apart", {"1\nA 1 2\n", "1\na 1 2\n"}, {}, {}},
           Case{"a name twice in each file: against the first line of the first file",
                {"2\nA 1 2\nA 3 4\n", "2\nA 1 2\nA 1 2\n", "1\nA 3 4\n"},
                {},
                {"1:2=0:2 A same", "2:2=0:2 A other"}},
           Case{"a name that comes first in a middle file",
                {"1\nB 1 2\n", "2\nA 1 2\nA 1 2\n", "1\nA 1 2\n"},
                {},
                {"2:2=1:2 A same"}},
       }) {
    auto project = LayerOf(dir, c.texts, c.options);
    EXPECT_EQ(c.found, Summary(FindLayerDuplicates(*project->Layer(0)))) << c.what;
  }
}

// Many names, some shared by several files and some repeated within a file, against what
// comparing every pair of points finds.
TEST(LayerDuplicates, ManyNamesAsEveryPairComparedFindsThem) {
  TempDir dir;
  Strings texts;
  std::vector<std::vector<std::string>> names(4);
  for (std::size_t f = 0; f < names.size(); ++f) {
    for (std::size_t i = 0; i < 3000; ++i)
      names[f].push_back("P" + std::to_string((i * (2 * f + 3) + f * 211) % 5000));
    std::string text = std::to_string(names[f].size()) + "\n";
    for (const std::string& name : names[f])
      text += name + " 1 2\n";
    texts.push_back(text);
  }
  Strings expected;
  std::vector<int> perFile(names.size(), 0);
  for (std::size_t f = 1; f < names.size(); ++f)
    for (std::size_t i = 0; i < names[f].size(); ++i) {
      const std::string& name = names[f][i];
      if (std::find(names[f].begin(), names[f].begin() + static_cast<std::ptrdiff_t>(i), name) !=
          names[f].begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      for (std::size_t e = 0; e < f; ++e)
        if (auto at = std::find(names[e].begin(), names[e].end(), name); at != names[e].end()) {
          if (perFile[f]++ < TKV_ReadReport::kMaxMessages)
            expected.push_back(std::to_string(f) + ":" + std::to_string(i + 2) + "=" +
                               std::to_string(e) + ":" + std::to_string(at - names[e].begin() + 2) +
                               " " + name + " same");
          break;
        }
    }
  auto project = LayerOf(dir, texts);
  const TKV_LayerDuplicates found = FindLayerDuplicates(*project->Layer(0));
  EXPECT_EQ(expected, Summary(found));
  for (std::size_t f = 0; f < names.size(); ++f)
    EXPECT_EQ(std::max(0, perFile[f] - TKV_ReadReport::kMaxMessages), found.leftOut[f]) << f;
}

// The notices name both files and lines and say whether the coordinates are the same; the
// file name is the whole path where the other file has the same name.
TEST(LayerDuplicates, TheNoticesOfTheLaterFile) {
  TempDir dir;
  auto project = LayerOf(dir, {"2\nA 1 2\nB 3 4\n", "2\nB 3 4\nA 1 5\n"});
  const TKV_DxfLayer& layer = *project->Layer(0);
  const TKV_LayerDuplicates found = FindLayerDuplicates(layer);
  EXPECT_TRUE(found.NoticesOf(layer, 0).empty());
  const std::vector<TKV_ReadNotice> notices = found.NoticesOf(layer, 1);
  ASSERT_EQ(2u, notices.size());
  EXPECT_EQ(2, notices[0].line);
  EXPECT_EQ(TKV_NoticeKind::DuplicateInLayer, notices[0].kind);
  EXPECT_EQ("B", notices[0].detail);
  EXPECT_EQ(
      "Строка 2: точка \"B\" (файл f1.txt) есть и в файле f0.txt того же слоя, строка 3; "
      "координаты совпадают",
      notices[0].text);
  EXPECT_EQ(
      "Строка 3: точка \"A\" (файл f1.txt) есть и в файле f0.txt того же слоя, строка 2, с "
      "другими координатами",
      notices[1].text);
  auto twin = NewObject<TKV_PointFile>();
  twin->SetFileName("/other/f0.txt");
  EXPECT_EQ("/other/f0.txt", DuplicateFileName(*twin, *layer.PointFile(0)));
  EXPECT_EQ("f1.txt", DuplicateFileName(*layer.PointFile(1), *layer.PointFile(0)));
}

TEST(LayerDuplicates, ManyEndInOneThatCountsTheRest) {
  TempDir dir;
  const int n = TKV_ReadReport::kMaxMessages + 5;
  std::string text = std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i)
    text += "P" + std::to_string(i) + " 1 2\n";
  auto project = LayerOf(dir, {text, text});
  const TKV_DxfLayer& layer = *project->Layer(0);
  const TKV_LayerDuplicates found = FindLayerDuplicates(layer);
  EXPECT_EQ(static_cast<std::size_t>(TKV_ReadReport::kMaxMessages), found.Of(1).size());
  EXPECT_EQ(5, found.leftOut[1]);
  const std::vector<TKV_ReadNotice> notices = found.NoticesOf(layer, 1);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(TKV_NoticeKind::MoreNotices, notices.back().kind);
  EXPECT_EQ("5", notices.back().detail);
}

// The project finds the point file bound to a path: the same path, or the same file once
// links are followed.
TEST(LayerDuplicates, TheProjectFindsAFileItHasAlready) {
  TempDir dir;
  auto project = LayerOf(dir, {"1\nA 1 2\n"});
  const std::string path = dir.Path("f0.txt");
  const TKV_PointFile* file = project->Layer(0)->PointFile(0);
  EXPECT_EQ(file, project->FindPointFile(path));
  EXPECT_EQ(file, project->FindPointFile(dir.Path("./f0.txt")));
#ifndef _WIN32  // links need rights there
  std::filesystem::create_symlink(ToPath(path), ToPath(dir.Path("link.txt")));
  EXPECT_EQ(file, project->FindPointFile(dir.Path("link.txt")));
#endif
  EXPECT_EQ(nullptr, project->FindPointFile(dir.Write("other.txt", "1\nA 1 2\n")));
}
