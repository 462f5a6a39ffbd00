// Drawings that readers of DXF must all take the same way: control characters in names and
// texts, empty and blank names, names and texts over 255 bytes, reals next to the largest
// double. Each case is exported as a project and read back by ezdxf and, where it is
// installed, by GDAL (ogrinfo).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliRun.h"
#include "base/Numbers.h"
#include "dxf/NeedEzdxf.h"
#include "points/KV_Data.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Strings = std::vector<std::string>;

std::string At(double x, double y, double z) { return DumpPoint(x, y, z, /*exact=*/true); }

// A point file of a project: its name and its content.
struct FileCase {
  std::string name;
  std::string content;
  // Names given to its points after the read, as an XML document or the editor may give
  // them (empty: as read).
  Strings pointNames;
};

struct LayerCase {
  std::string name;
  std::vector<FileCase> files;
};

// What ezdxf reads of one point: marker, name label, height label (swap X and Y on, 2D).
Strings PointRead(const std::string& layer, const std::string& block, double x, double y,
                  const std::string& name, const std::string& height) {
  const double dx = y;
  const double dy = x;
  return {"INSERT layer=" + layer + " block=" + block + " at=" + At(dx, dy, 0) + " rotation=0",
          "TEXT layer=" + layer + "_Name at=" + At(dx + 1, dy + 0.5, 0) +
              " height=2 rotation=0 text=" + name,
          "TEXT layer=" + layer + "_Height at=" + At(dx + 1, dy - 2.5, 0) +
              " height=2 rotation=0 text=" + height};
}

Strings BlockRead(const std::string& block, const std::string& layer) {
  return {"block " + block + " layer=" + layer + " base=0,0,0",
          "  CIRCLE layer=" + layer + " center=0,0,0 radius=0.25"};
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

struct Case {
  const char* what;
  std::vector<LayerCase> layers;
  Strings blocks;    // what ezdxf reads of the BLOCKS section
  Strings entities;  // and of the ENTITIES section
};

Strings Join(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Case> Cases() {
  constexpr double max = std::numeric_limits<double>::max();
  const std::string maxText = "1.7976931348623157E308";
  const std::string longLayer = Repeat("Ж", 248);  // room left for "_Height"
  return {
      {"control characters: blanks in texts, _ in names",
       {{"L\x01"
         "a\tb",
         {{"f\x02\x7F", "2\nP\x01Q\tR 1 2\nS 3 4\n", {"", "S\r\n\x1Fx\x7F"}}}}},
       BlockRead("f__", "L_a_b"),
       Join({PointRead("L_a_b", "f__", 1, 2, "P Q R", "0.00"),
             PointRead("L_a_b", "f__", 3, 4, "S   x ", "0.00")})},
      {"empty and blank names become _, unique as blocks",
       {{"", {{"", "1\nP 1 2\n", {}}}}, {"  ", {{" ", "1\nQ 3 4\n", {}}, {"\t", "0\n\n", {}}}}},
       Join({BlockRead("_", "_"), BlockRead("__2", "_"), BlockRead("__3", "_")}),
       Join({PointRead("_", "_", 1, 2, "P", "0.00"), PointRead("_", "__2", 3, 4, "Q", "0.00")})},
      {"names and texts cut to 255 bytes between characters, names kept unique",
       {{Repeat("Ж", 300),
         {{Repeat("ф", 300), "1\nP 1 2\n", {Repeat("ё", 100) + Repeat("a", 200)}},
          {Repeat("Ф", 300), "1\nQ 3 4\n", {Repeat("b", 300)}}}}},
       Join(
           {BlockRead(Repeat("ф", 255), longLayer), BlockRead(Repeat("Ф", 253) + "_2", longLayer)}),
       Join({PointRead(longLayer, Repeat("ф", 255), 1, 2, Repeat("ё", 100) + Repeat("a", 155),
                       "0.00"),
             PointRead(longLayer, Repeat("Ф", 253) + "_2", 3, 4, Repeat("b", 255), "0.00")})},
      {"the largest doubles read back finite",
       {{"L", {{"f", "2\nP " + maxText + " -" + maxText + "\nQ -" + maxText + " 1e308\n", {}}}}},
       BlockRead("f", "L"),
       Join({PointRead("L", "f", max, -max, "P", "0.00"),
             PointRead("L", "f", -max, 1e308, "Q", "0.00")})},
  };
}

// The project of a case, its point files written into `dir`.
std::unique_ptr<TKV_Project> Build(const Case& c, const TempDir& dir) {
  auto project = NewObject<TKV_Project>();
  int n = 0;
  for (const LayerCase& layerCase : c.layers) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName(layerCase.name);
    for (const FileCase& fileCase : layerCase.files) {
      auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
      file->OpenFile(dir.Write("f" + std::to_string(n++) + ".txt", fileCase.content));
      file->SetName(fileCase.name);
      for (std::size_t i = 0; i < fileCase.pointNames.size(); ++i)
        if (!fileCase.pointNames[i].empty())
          file->Points().Point(static_cast<std::int32_t>(i))->SetName(fileCase.pointNames[i]);
    }
  }
  return project;
}

Strings SplitLines(const std::string& text, const std::string& brk) {
  Strings lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(brk, from)) != std::string::npos; from = at + brk.size())
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

}  // namespace

// The file itself: no line longer than 255 bytes, no control character but the line breaks.
TEST(ExportReaders, EveryLineIsShortAndPrintable) {
  TempDir dir;
  for (const Case& c : Cases()) {
    const std::string path = dir.Path("out.dxf");
    Build(c, dir)->ExportToDxf(path);
    const std::string file = ReadBytes(path);
    for (const std::string& line : SplitLines(file, "\r\n")) {
      EXPECT_LE(line.size(), 255u) << c.what;
      for (const char ch : line)
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << c.what << ": " << line;
    }
  }
}

TEST(ExportReaders, EzdxfReadsEveryCase) {
  KORVEL_NEED_EZDXF();
  TempDir dir;
  for (const Case& c : Cases()) {
    const std::string path = dir.Path("out.dxf");
    Build(c, dir)->ExportToDxf(path);
    const Result dump = RunProgram(kEzdxfPython, {kDumpDxfScript, "--exact", path});
    ASSERT_EQ(0, dump.status) << c.what << "\n" << dump.err;
    const Strings expected = Join({{"audit errors=0"}, c.blocks, c.entities});
    EXPECT_EQ(expected, SplitLines(dump.out, "\n")) << c.what;
  }
}

// GDAL takes every insert as the block's circle and every text as a label: three features a
// point, each on its layer, none lost and none at infinity.
TEST(ExportReaders, GdalReadsEveryCase) {
  const std::string ogrinfo = "/usr/bin/ogrinfo";
  if (!std::filesystem::exists(ogrinfo)) GTEST_SKIP() << "GDAL is not installed";
  TempDir dir;
  for (const Case& c : Cases()) {
    const std::string path = dir.Path("out.dxf");
    Build(c, dir)->ExportToDxf(path);
    const Result info = RunProgram(ogrinfo, {"-ro", "-al", "-q", path});
    ASSERT_EQ(0, info.status) << c.what << "\n" << info.err;
    // The layers and texts GDAL must read, from what ezdxf must read.
    Strings expected;
    for (const std::string& entity : c.entities) {
      const auto layer = entity.find("layer=") + 6;
      expected.push_back("Layer " + entity.substr(layer, entity.find(' ', layer) - layer));
      if (const auto text = entity.find(" text="); text != std::string::npos)
        expected.push_back("Text " + entity.substr(text + 6));
    }
    Strings read;
    for (const std::string& line : SplitLines(info.out, "\n")) {
      for (const std::string field : {"Layer", "Text"}) {
        const std::string prefix = "  " + field + " (String) = ";
        if (line.starts_with(prefix)) read.push_back(field + " " + line.substr(prefix.size()));
      }
      EXPECT_EQ(line.find("inf"), std::string::npos) << c.what << ": " << line;
      EXPECT_EQ(line.find("nan"), std::string::npos) << c.what << ": " << line;
    }
    EXPECT_EQ(expected, read) << c.what;
  }
}
