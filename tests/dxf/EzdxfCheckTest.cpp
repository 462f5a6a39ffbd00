// An independent reader's view: ezdxf (Python) reads and audits a drawing written by
// SaveToFile, with Cyrillic names and texts, and must find exactly what was put in.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "NeedEzdxf.h"
#include "base/FileTime.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

// Writes a small drawing through TMDXFile, has ezdxf read the saved file in a Python process, and
// compares the script's dump with an expected list, line by line. The list is filled alongside the
// drawing, so additions and expected lines must stay in the same order. Point formats coordinates
// with six decimals, the form the dump uses.
std::string Point(double x, double y, double z) { return test::DumpPoint(x, y, z); }

struct Label {
  const char* layer;
  const char* text;  // as given (UTF-8)
  const char* read;  // as it reads back from code page 1251
  double x, y, z;
  // When false the text goes through AddText, which takes no z, so the row's z must be 0 to match
  // the dump.
  bool in3D;
};

TEST(Ezdxf, ReadsTheDrawingWithoutAuditErrors) {
  // Must stand in the test body itself, because the skip and failure macros inside it return from
  // the enclosing function.
  KORVEL_NEED_EZDXF();

  const TDXFDrawInfo info("", true);
  TMDXFile dxf(&info);
  const std::string layer = TMDXFile::CleanName("Слой 1.Север");
  // The expected lines show the cleaning: "-" and "." become "_", giving "Пункты_2024_txt", while
  // the space in the layer name stays.
  const std::string blockA = TMDXFile::CleanName("Пункты-2024.txt");
  const std::string blockB = "Ёлки";
  std::vector<std::string> expected = {"audit errors=0"};

  TDXFBlock& a = dxf.Blocks().AddBlock(layer, blockA, 0, 0);
  a.Entities().AddCircle(0, 0, 0.25);
  TDXFBlock& b = dxf.Blocks().AddBlock("Прочее", blockB, 1.5, -2.5);
  b.Entities().AddCircle(0, 0, 0.25);
  expected.push_back("block Пункты_2024_txt layer=Слой 1_Север base=" + Point(0, 0, 0));
  expected.push_back("  CIRCLE layer=Слой 1_Север center=" + Point(0, 0, 0) + " radius=0.250000");
  // The base point belongs to the block alone: the circle inside stays at 0,0,0 although the base
  // is 1.5,-2.5.
  expected.push_back("block Ёлки layer=Прочее base=" + Point(1.5, -2.5, 0));
  expected.push_back("  CIRCLE layer=Прочее center=" + Point(0, 0, 0) + " radius=0.250000");

  TDXFEntities& entities = dxf.Entities();
  entities.DrawInfo().SetLayer(layer);
  entities.AddInsert(blockA, 5432109.875, 7312345.125, 0);
  entities.AddInsert(blockB, -12.5, 0.001, 45);
  expected.push_back("INSERT layer=Слой 1_Север block=Пункты_2024_txt at=" +
                     Point(5432109.875, 7312345.125, 0) + " rotation=0.000000");
  expected.push_back("INSERT layer=Слой 1_Север block=Ёлки at=" + Point(-12.5, 0.001, 0) +
                     " rotation=45.000000");

  // "é" has no place in code page 1251 and comes back as "?". A y of -1e20 must survive at full
  // length, while an x of 1e-7 prints as 0.000000. In "%%c12" both percent signs are written as
  // "%%%", hence six, but the single signs in "5% и %d" stay single.
  const Label labels[] = {
      {"Слой 1_Север_Name", "Пункт №17", "Пункт №17", 5432110.875, 7312345.625, 150.25, true},
      {"Слой 1_Север_Height", "150.25", "150.25", 5432110.875, 7312342.625, 150.25, true},
      {"Слой 1_Север_Name", "ёж «Ё»", "ёж «Ё»", -11.5, 0.501, 0, false},
      {"Слой 1_Север_Name", "café", "caf?", 1e-7, -1e20, 0, false},
      // Percent runs as written for CAD ("%%%" is one "%"), read back byte for byte.
      {"Слой 1_Север_Name", "%%c12", "%%%%%%c12", 1, 2, 0, false},
      {"Слой 1_Север_Name", "Т%%p5 %%u", "Т%%%%%%p5 %%%%%%u", 1, 2, 0, false},
      {"Слой 1_Север_Name", "5% и %d", "5% и %d", 1, 2, 0, false},
  };
  for (const Label& l : labels) {
    entities.DrawInfo().SetLayer(l.layer);
    if (l.in3D)
      entities.AddText3D(l.text, l.x, l.y, l.z, 2.0);
    else
      entities.AddText(l.text, l.x, l.y, 2.0);
    expected.push_back(std::string("TEXT layer=") + l.layer + " at=" + Point(l.x, l.y, l.z) +
                       " height=2.000000 rotation=0.000000 text=" + l.read);
  }

  test::TempDir dir;
  const auto path = dir / "проверка.dxf";
  dxf.SaveToFile(FromPath(path));

  int status = 0;
  // Error output is merged into the dump so that a Python traceback appears in the failure
  // message.
  const std::string dump =
      test::RunCommand(std::string(test::kPython) + " '" KORVEL_TEST_DATA "/dxf/dump_dxf.py' '" +
                           path.string() + "' 2>&1",
                       status);
  ASSERT_EQ(status, 0) << dump;
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  EXPECT_EQ(lines, expected) << dump;
}

}  // namespace
}  // namespace korvel
