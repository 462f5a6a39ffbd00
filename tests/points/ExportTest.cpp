// The export of a project to DXF: the drawing's lines for the worked point, the two options,
// layer and block names, duplicate block names, empty and failing inputs, the file written
// only when complete, and progress.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/CodePage1251.h"
#include "base/Errors.h"
#include "dxf/MDXFile.h"
#include "points/KV_Data.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kData = KORVEL_TEST_DATA "/export/";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from) + "<no CR LF>");
  return lines;
}

// The file an empty drawing makes (header, tables, empty sections; its bytes are checked
// with the writer) with `blocks` and `entities` as the bodies of its two sections.
std::string Frame(const std::string& blocks, const std::string& entities) {
  TMDXFile empty;
  TDXFStringSink sink;
  empty.SaveTo(sink);
  std::string text = sink.Text();
  for (const auto& [name, body] :
       {std::pair{"ENTITIES", &entities}, std::pair{"BLOCKS", &blocks}}) {
    const std::string start = CrLf({"2", name});
    text.insert(text.find(start) + start.size(), *body);
  }
  return text;
}

// The values of every group with code `code` ("8": the layers), in file order.
std::vector<std::string> Values(const std::string& file, std::string_view code) {
  const std::vector<std::string> lines = Lines(file);
  std::vector<std::string> values;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] == code) values.push_back(lines[i + 1]);
  return values;
}

TKV_DxfLayer* AddLayer(TKV_Project& project, const std::string& name) {
  auto* layer = static_cast<TKV_DxfLayer*>(project.AddNew());
  layer->SetName(name);
  return layer;
}

// A point file in `layer` read from `path` and named after it, as the main window adds one.
TKV_PointFile* AddFile(TKV_DxfLayer& layer, const std::string& path) {
  auto* file = static_cast<TKV_PointFile*>(layer.AddNew());
  file->OpenFile(path);
  file->SetNameFromFile();
  return file;
}

// The drawing of the project's layers as written.
std::string Drawn(const TKV_Project& project) {
  const TDXFDrawInfo info("", project.Use3D());
  TMDXFile dxf(&info);
  dxf.SetIs3D(project.Use3D());
  TKV_DxfExport job(dxf, project.Use3D(), project.SwapXY());
  for (std::int32_t i = 0; i < project.Count(); ++i)
    project.Layer(i)->ExportLayer(job);
  TDXFStringSink sink;
  dxf.SaveTo(sink);
  return sink.Text();
}

}  // namespace

// One layer L1 with the point file pts holding "P1 100 200 15.3", X and Y swapped: the whole
// file, line by line, flat and in 3D.
TEST(Export, TheWorkedPointLineByLine) {
  const std::string blocks =
      CrLf({"0", "BLOCK", "8", "L1", "2", "pts", "70", "0", "10", "0", "20", "0", "30", "0.0", "3",
            "pts"}) +
      CrLf({"0", "CIRCLE", "8", "L1", "10", "0", "20", "0", "30", "0.0", "40", "0.25"}) +
      CrLf({"0", "ENDBLK"});
  for (const bool use3D : {false, true}) {
    SCOPED_TRACE(use3D ? "3D" : "flat");
    const std::string_view z = use3D ? "15.3" : "0.0";
    const std::string entities = CrLf({"  0", "INSERT", "  8", "L1", "  2", "pts", " 10", "200",
                                       " 20", "100", "30", "0.0", " 50", "0"}) +
                                 CrLf({"0", "TEXT", "8", "L1_Name", "10", "201", "20", "100.5",
                                       "30", z, "40", "2", "50", "0", "1", "P1"}) +
                                 CrLf({"0", "TEXT", "8", "L1_Height", "10", "201", "20", "97.5",
                                       "30", z, "40", "2", "50", "0", "1", "15.30"});

    TempDir dir;
    auto project = NewObject<TKV_Project>();
    project->SetUse3D(use3D);
    AddFile(*AddLayer(*project, "L1"), kData + "pts.txt");
    const std::string path = dir.Path("out.dxf");
    project->ExportToDxf(path);

    const std::string file = ReadBytes(path);
    EXPECT_EQ(Lines(file), Lines(Frame(blocks, entities)));
    EXPECT_EQ(file, Frame(blocks, entities));  // and byte for byte
  }
}

// Swap and 3D in all four combinations, on a point with a height and one without.
TEST(Export, SwapAndHeightOptions) {
  // The three entities of a point: insert at x, y; labels at x+1, y+0.5 and x+1, y-2.5.
  auto point = [](std::string_view x, std::string_view y, std::string_view nameX,
                  std::string_view nameY, std::string_view heightY, std::string_view z,
                  std::string_view name, std::string_view height) {
    return CrLf({"  0", "INSERT", "  8", "L", "  2", "f", " 10", x, " 20", y, "30", "0.0", " 50",
                 "0"}) +
           CrLf({"0", "TEXT", "8", "L_Name", "10", nameX, "20", nameY, "30", z, "40", "2", "50",
                 "0", "1", name}) +
           CrLf({"0", "TEXT", "8", "L_Height", "10", nameX, "20", heightY, "30", z, "40", "2", "50",
                 "0", "1", height});
  };
  struct Case {
    bool swapXY;
    bool use3D;
    std::string entities;
  };
  // The file: A at X 100, Y 200, height 15.25; B at X -3.5, Y 7 without a height.
  const Case cases[] = {
      {true, false,
       point("200", "100", "201", "100.5", "97.5", "0.0", "A", "15.25") +
           point("7", "-3.5", "8", "-3", "-6", "0.0", "B", "0.00")},
      {false, false,
       point("100", "200", "101", "200.5", "197.5", "0.0", "A", "15.25") +
           point("-3.5", "7", "-2.5", "7.5", "4.5", "0.0", "B", "0.00")},
      {true, true,
       point("200", "100", "201", "100.5", "97.5", "15.25", "A", "15.25") +
           point("7", "-3.5", "8", "-3", "-6", "0", "B", "0.00")},
      {false, true,
       point("100", "200", "101", "200.5", "197.5", "15.25", "A", "15.25") +
           point("-3.5", "7", "-2.5", "7.5", "4.5", "0", "B", "0.00")},
  };
  TempDir dir;
  const std::string path = dir.Write("f.txt", "2\nA 100 200 15.25\nB -3.5 7\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "swap " << c.swapXY << ", 3D " << c.use3D);
    auto project = NewObject<TKV_Project>();
    project->SetSwapXY(c.swapXY);
    project->SetUse3D(c.use3D);
    AddFile(*AddLayer(*project, "L"), path);
    const std::string file = Drawn(*project);
    EXPECT_EQ(Lines(SectionBody(file, "ENTITIES")), Lines(c.entities));
    // The block and its circle stay flat in both modes.
    EXPECT_EQ(Values(SectionBody(file, "BLOCKS"), "30"), (std::vector<std::string>{"0.0", "0.0"}));
  }
}

// Layer names as the drawing carries them: the layer of the block, its circle and the
// markers, then the name and height label layers.
TEST(Export, LayerNames) {
  struct Case {
    std::string layer;
    std::string drawn;  // UTF-8
  };
  const Case cases[] = {
      {"1.2/A", "1_2_A"},
      {"Север-2:участок+3", "Север_2_участок_3"},
      {"Ёлки, палки\\", "Ёлки_ палки_"},
      // Characters CAD programs refuse in names, and a tab.
      {"a<b>\"c;d?e*f|g=h`i\tj", "a_b__c_d_e_f_g_h_i_j"},
      // Characters code page 1251 lacks (the file would hold "?" for them).
      {"Қарағанды café", "_ара_анды caf_"},
  };
  TempDir dir;
  const std::string path = dir.Write("f.txt", "1\nA 1 2\n");
  for (const Case& c : cases) {
    auto project = NewObject<TKV_Project>();
    AddFile(*AddLayer(*project, c.layer), path);
    const std::string l = Utf8ToCp1251(c.drawn);
    const std::string file = Drawn(*project);
    // Block and circle, then the labels; the insert writes its layer group as "  8".
    EXPECT_EQ(Values(file, "8"), (std::vector<std::string>{l, l, l + "_Name", l + "_Height"}))
        << c.layer;
    EXPECT_EQ(Values(file, "  8"), std::vector<std::string>{l}) << c.layer;
  }
}

// Block names that CAD programs would take for one another get a suffix; the first keeps its
// name, and every insert names the block of its own file.
TEST(Export, DuplicateBlockNamesGetASuffix) {
  struct Case {
    std::vector<std::vector<std::string>> layers;  // the names of each layer's point files
    std::vector<std::string> blocks;               // in tree order
  };
  const Case cases[] = {
      {{{"x", "y"}, {"z"}}, {"x", "y", "z"}},
      {{{"pts"}, {"PTS", "pts_2"}}, {"pts", "PTS_2", "pts_2_2"}},  // case; a suffix taken
      {{{"a.b", "a-b", "a_b"}}, {"a_b", "a_b_2", "a_b_3"}},        // equal once cleaned
      {{{"Ёж", "ёЖ"}, {"ЁЖ"}}, {"Ёж", "ёЖ_2", "ЁЖ_3"}},            // Cyrillic case
      {{{"café", "cafè"}}, {"caf_", "caf__2"}},                    // equal in code page 1251
  };
  TempDir dir;
  const std::string path = dir.Write("f.txt", "1\nA 1 2\n");
  for (const Case& c : cases) {
    auto project = NewObject<TKV_Project>();
    for (const auto& files : c.layers) {
      TKV_DxfLayer* layer = AddLayer(*project, "L");
      for (const std::string& name : files)
        AddFile(*layer, path)->SetName(name);
    }
    std::vector<std::string> expected;
    for (const std::string& block : c.blocks)
      expected.push_back(Utf8ToCp1251(block));
    const std::string file = Drawn(*project);
    EXPECT_EQ(Values(SectionBody(file, "BLOCKS"), "2"), expected) << c.blocks[1];
    EXPECT_EQ(Values(SectionBody(file, "ENTITIES"), "  2"), expected) << c.blocks[1];
  }

  // A point file added on its own to a drawing that holds its name already.
  TMDXFile dxf;
  auto project = NewObject<TKV_Project>();
  TKV_PointFile* file = AddFile(*AddLayer(*project, "L"), path);
  file->ExportPointFile("L", dxf, false, true);
  file->ExportPointFile("L", dxf, false, true);
  TDXFStringSink sink;
  dxf.SaveTo(sink);
  EXPECT_EQ(Values(SectionBody(sink.Text(), "BLOCKS"), "2"),
            (std::vector<std::string>{"f", "f_2"}));
}

// What has no points still makes a valid drawing: no layers, empty layers, a file whose
// lines all fail, a file never read. And the same project always gives the same bytes.
TEST(Export, EmptyAndFailingInputs) {
  TempDir dir;
  auto project = NewObject<TKV_Project>();
  project->ExportToDxf(dir.Path("none.dxf"));
  const std::string none = ReadBytes(dir.Path("none.dxf"));
  EXPECT_EQ(none, Frame("", ""));

  AddLayer(*project, "empty");
  TKV_DxfLayer* layer = AddLayer(*project, "L");
  TKV_PointFile* failing = AddFile(*layer, kData + "failing.txt");
  ASSERT_EQ(failing->Points().Count(), 0);
  ASSERT_EQ(failing->ErrorCount(), 2);
  static_cast<TKV_PointFile*>(layer->AddNew())->SetName("unread");
  project->ExportToDxf(dir.Path("a.dxf"));
  const std::string file = ReadBytes(dir.Path("a.dxf"));
  EXPECT_EQ(Values(SectionBody(file, "BLOCKS"), "2"),
            (std::vector<std::string>{"failing", "unread"}));
  EXPECT_EQ(SectionBody(file, "ENTITIES"), "");

  AddFile(*layer, kData + "пункты.txt");
  project->ExportToDxf(dir.Path("b.dxf"));
  project->ExportToDxf(dir.Path("c.dxf"));
  EXPECT_EQ(ReadBytes(dir.Path("b.dxf")), ReadBytes(dir.Path("c.dxf")));
}

// The path is remembered before the drawing is written. When writing fails the error
// reaches the caller, the path stays remembered, and the file that stood there is left as
// it was with no temporary file beside it.
TEST(Export, AFailedWriteLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the file-size limit (setrlimit, SIGXFSZ) is a POSIX feature";
#else
  TempDir dir;
  const std::string old = dir.Write("old.dxf", "the old drawing");
  auto project = NewObject<TKV_Project>();
  TKV_DxfLayer* layer = AddLayer(*project, "L");
  for (int i = 0; i < 400; ++i)
    AddFile(*layer, kData + "пункты.txt");  // about 400 KB of DXF

  // A file-size limit refuses the bytes past 64 KB.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  project->SetModified(false);
  std::string error;
  try {
    project->ExportToDxf(old);
  } catch (const EFileError& e) {
    error = e.Path();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, old);
  EXPECT_EQ(ReadBytes(old), "the old drawing");
  EXPECT_EQ(project->DxfFileName(), old);
  EXPECT_TRUE(project->GetModified());
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(ToPath(dir.Path(""))))
    entries.push_back(FromPath(entry.path().filename()));
  EXPECT_EQ(entries, std::vector<std::string>{"old.dxf"});

  // A folder that does not exist.
  const std::string missing = dir.Path("missing/a.dxf");
  EXPECT_THROW(project->ExportToDxf(missing), EFileError);
  EXPECT_EQ(project->DxfFileName(), missing);

  // The next export that succeeds replaces the old file.
  project->ExportToDxf(old);
  EXPECT_EQ(Values(SectionBody(ReadBytes(old), "BLOCKS"), "2").size(), 400u);
#endif
}

// Progress counts the points up to their total, then the bytes up to the file's size.
TEST(Export, ProgressReachesTheTotals) {
  TempDir dir;
  std::string text = "40000\n";
  for (int i = 0; i < 40000; ++i)
    text += "P" + std::to_string(i) + " " + std::to_string(i) + " 5 7\n";
  auto project = NewObject<TKV_Project>();
  TKV_DxfLayer* layer = AddLayer(*project, "L");
  AddFile(*layer, dir.Write("a.txt", text));
  AddFile(*layer, dir.Write("b.txt", text));

  std::vector<std::size_t> done;
  std::vector<std::uint64_t> written;
  TKV_ExportProgress progress;
  progress.pointsAdded = [&](std::size_t d, std::size_t total) {
    EXPECT_EQ(total, 80000u);
    EXPECT_TRUE(written.empty());  // all points come before the writing
    done.push_back(d);
  };
  progress.bytesWritten = [&](std::uint64_t bytes) { written.push_back(bytes); };
  project->ExportToDxf(dir.Path("out.dxf"), &progress);

  // The points of a file count as added when its entities join the drawing, before any of
  // them is placed: they are placed while the file is written.
  EXPECT_EQ(done, (std::vector<std::size_t>{40000u, 80000u}));
  ASSERT_GT(written.size(), 2u);
  EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
  EXPECT_EQ(written.back(), std::filesystem::file_size(ToPath(dir.Path("out.dxf"))));
}
