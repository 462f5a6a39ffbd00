// Every drawing option through the independent readers: ezdxf reads the drawing without an
// audit error and finds the entities, layers and extents where the option puts them; GDAL
// (ogrinfo, where installed) reads every entity as a feature on its layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/CliRun.h"
#include "dxf/NeedEzdxf.h"
#include "points/KV_Data.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Strings = std::vector<std::string>;

// Exact mode matches the --exact flag the test passes to the dump script, so expected and printed
// coordinates compare as equal text.
std::string At(double x, double y, double z) { return DumpPoint(x, y, z, /*exact=*/true); }

// A (X 100, Y 200, height 15.25) and B (X -3.5, Y 7, no height) on layer "Съёмка", swapped.
const std::string kPoints = "2\nA 100 200 15.25\nB -3.5 7\n";
// A Cyrillic name takes non-ASCII text through the export and both readers; the _Name, _Height and
// _Node layers are built from it.
const std::string kL = "Съёмка";

struct Case {
  const char* what;
  // Edits a default-constructed options struct. The GDAL test applies it a second time to learn
  // which options are on, so it must give the same result on each call.
  std::function<void(TKV_DrawOptions&)> change;
  bool use3D;
  // Present lines must match whole; absent ones are matched as prefixes, so "POINT" alone rules
  // out all point entities.
  Strings present;       // lines ezdxf must print
  Strings absent;        // and must not
  // A and B each draw one INSERT and two TEXTs, which makes 6. Skipping B's empty height label
  // gives 5, point nodes add 2 for 8, and both together give 7.
  std::size_t entities;  // entities in the model space
};

// X and Y are swapped, so A is drawn at (200, 100) and B at (7, -3.5). With text height h the name
// label stands at (+h/2, +h/4) from the marker and the height label at (+h/2, -1.25h): h = 3 puts
// A's labels at (201.5, 100.75) and (201.5, 96.25). The last case fills TKV_DrawOptions by
// position, so reordering its fields changes what that case tests.
std::vector<Case> Cases() {
  // Stops before the coordinates, because A's marker lies at Z 0 or at 15.25 depending on the
  // case.
  const std::string insertA = "INSERT layer=" + kL + " block=f at=";
  return {
      {"defaults",
       [](auto&) {},
       false,
       {"extents none", insertA + At(200, 100, 0) + " rotation=0",
        "TEXT layer=" + kL + "_Height at=" + At(8, -6, 0) + " height=2 rotation=0 text=0.00"},
       {"POINT"},
       6},
      {"text height 3",
       [](auto& o) { o.TextHeight = 3; },
       false,
       {"TEXT layer=" + kL + "_Name at=" + At(201.5, 100.75, 0) + " height=3 rotation=0 text=A",
        "TEXT layer=" + kL + "_Height at=" + At(201.5, 96.25, 0) +
            " height=3 rotation=0 text=15.25"},
       {},
       6},
      {"three decimals",
       [](auto& o) { o.HeightDecimals = 3; },
       false,
       {"TEXT layer=" + kL + "_Height at=" + At(201, 97.5, 0) + " height=2 rotation=0 text=15.250",
        "TEXT layer=" + kL + "_Height at=" + At(8, -6, 0) + " height=2 rotation=0 text=0.000"},
       {},
       6},
      {"no empty height",
       [](auto& o) { o.SkipEmptyHeight = true; },
       false,
       {"TEXT layer=" + kL + "_Height at=" + At(201, 97.5, 0) + " height=2 rotation=0 text=15.25"},
       {"TEXT layer=" + kL + "_Height at=" + At(8, -6, 0) + " height=2 rotation=0 text=0.00"},
       5},
      {"point nodes",
       [](auto& o) { o.PointNodes = true; },
       false,
       {"POINT layer=" + kL + "_Node at=" + At(200, 100, 15.25),
        "POINT layer=" + kL + "_Node at=" + At(7, -3.5, 0),
        insertA + At(200, 100, 0) + " rotation=0"},
       {},
       8},
      {"markers at height in 3D",
       [](auto& o) { o.MarkerAtHeight = true; },
       true,
       {insertA + At(200, 100, 15.25) + " rotation=0",
        "TEXT layer=" + kL + "_Name at=" + At(201, 100.5, 15.25) + " height=2 rotation=0 text=A"},
       {},
       6},
      {"layer colours",
       [](auto& o) { o.LayerColours = true; },
       false,
       {"layer 0 color=7 linetype=CONTINUOUS", "layer " + kL + " color=1 linetype=CONTINUOUS",
        "layer " + kL + "_Name color=2 linetype=CONTINUOUS",
        "layer " + kL + "_Height color=3 linetype=CONTINUOUS"},
       {"layer " + kL + "_Node color=4 linetype=CONTINUOUS"},
       6},
      {"extents",
       [](auto& o) { o.Extents = true; },
       false,
       {"extents min=" + At(6.75, -6, 0) + " max=" + At(211, 102.5, 0)},
       {},
       6},
      {"everything at once, in 3D",
       [](auto& o) { o = TKV_DrawOptions{3, 1, true, true, true, true, true}; },
       true,
       {"extents min=" + At(6.75, -3.75, 0) + " max=" + At(213.5, 103.75, 15.25),
        "layer " + kL + "_Node color=4 linetype=CONTINUOUS",
        insertA + At(200, 100, 15.25) + " rotation=0",
        "TEXT layer=" + kL + "_Height at=" + At(201.5, 96.25, 15.25) +
            " height=3 rotation=0 text=15.2",
        "POINT layer=" + kL + "_Node at=" + At(200, 100, 15.25)},
       {},
       7},
  };
}

// Each call overwrites the same f.txt and out.dxf in dir, so a caller must finish reading the
// drawing before it exports the next case.
std::string Export(const Case& c, const TempDir& dir) {
  auto project = NewObject<TKV_Project>();
  project->SetUse3D(c.use3D);
  TKV_DrawOptions draw;
  c.change(draw);
  project->SetDrawOptions(draw);
  auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
  layer->SetName(kL);
  auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
  file->OpenFile(dir.Write("f.txt", kPoints));
  // Gives the block its name "f", taken from f.txt, which the expected INSERT lines refer to.
  file->SetNameFromFile();
  const std::string path = dir.Path("out.dxf");
  project->ExportToDxf(path);
  return path;
}

// Keeps blank lines but drops text after the last line break: "a\n\nb" gives "a" and "".
Strings SplitLines(const std::string& text) {
  Strings lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

bool Has(const Strings& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(DrawOptionsReaders, EzdxfReadsEveryOption) {
  KORVEL_NEED_EZDXF();
  TempDir dir;
  for (const Case& c : Cases()) {
    // The --tables flag adds the layer and extents lines that the cases look for.
    const Result dump =
        RunProgram(kEzdxfPython, {kDumpDxfScript, "--exact", "--tables", Export(c, dir)});
    ASSERT_EQ(dump.status, 0) << c.what << "\n" << dump.err;
    const Strings lines = SplitLines(dump.out);
    // Stops the test here, since lines[0] below needs at least one line.
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_EQ(lines[0], "audit errors=0") << c.what << "\n" << dump.out;
    for (const std::string& line : c.present)
      EXPECT_TRUE(Has(lines, line)) << c.what << ": no " << line << "\n" << dump.out;
    for (const std::string& line : c.absent) {
      const bool found = std::any_of(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.starts_with(line); });
      EXPECT_FALSE(found) << c.what << ": " << line << "\n" << dump.out;
    }
    // Entities inside a block are printed indented, so only those of the model space start with
    // these words.
    const auto entities = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("INSERT ") || l.starts_with("TEXT ") || l.starts_with("POINT ");
    });
    // Catches surplus entities that the present and absent lists do not mention.
    EXPECT_EQ(static_cast<std::size_t>(entities), c.entities) << c.what << "\n" << dump.out;
  }
}

// GDAL gives every entity a feature on its layer; point entities come as points with their Z,
// and with layer colours the features carry their layer's colour.
TEST(DrawOptionsReaders, GdalReadsEveryOption) {
  const std::string ogrinfo = "/usr/bin/ogrinfo";
  if (!std::filesystem::exists(ogrinfo)) GTEST_SKIP() << "GDAL is not installed";
  TempDir dir;
  for (const Case& c : Cases()) {
    const std::string path = Export(c, dir);
    // The -al switch makes ogrinfo print the features of all layers instead of just naming the
    // layers.
    const Result info = RunProgram(ogrinfo, {"-ro", "-al", "-q", path});
    ASSERT_EQ(info.status, 0) << c.what << "\n" << info.err;
    const Strings lines = SplitLines(info.out);
    // Each feature prints its Layer field once, so counting these lines counts features. An insert
    // comes as the one circle of its block and therefore counts once, as it does for ezdxf.
    const auto features = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("  Layer (String) = ");
    });
    EXPECT_EQ(static_cast<std::size_t>(features), c.entities) << c.what << "\n" << info.out;
    // The search covers whole lines, so names and texts in the cases must not contain "inf" or
    // "nan" themselves.
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("inf"), std::string::npos) << c.what << ": " << line;
      EXPECT_EQ(line.find("nan"), std::string::npos) << c.what << ": " << line;
    }
    TKV_DrawOptions draw;
    c.change(draw);
    if (draw.PointNodes) {
      // Holds in the flat case too: a node keeps its measured height even when the marker is drawn
      // at Z 0.
      EXPECT_TRUE(Has(lines, "  POINT Z (200 100 15.25)")) << c.what;
    }
    if (draw.LayerColours) {  // the markers' layer is red
      EXPECT_TRUE(Has(lines, "  Style = PEN(c:#ff0000)")) << c.what << "\n" << info.out;
    }
  }
}
