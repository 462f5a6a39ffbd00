// The DXF drawing and its file: the fixed frame byte for byte, every item kind's lines,
// the Z rule, layers taken at creation, order, ownership and names.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DxfTestUtil.h"
#include "base/CodePage1251.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

using test::CrLf;
using test::SectionBody;
using test::Written;

// The file of an empty drawing, line by line as the format prescribes: header, the VIEW, UCS
// and APPID tables, empty BLOCKS and ENTITIES sections, EOF.
// clang-format off
const std::string kEmptyDrawing = CrLf({
    // header
    "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$DWGCODEPAGE", "3",
    "ANSI_1251", "0", "ENDSEC",
    // tables
    "0", "SECTION", "2", "TABLES",
    "  0", "TABLE", "  2", "VIEW", " 70", "0", "  0", "ENDTAB",
    "  0", "TABLE", "  2", "UCS", " 70", "0", "  0", "ENDTAB",
    "  0", "TABLE", "  2", "APPID", " 70", "11",
    "  0", "APPID", "  2", "ACAD", " 70", "0",
    "  0", "APPID", "  2", "ACAD_MLEADERVER", " 70", "0",
    "  0", "APPID", "  2", "ACAD_EXEMPT_FROM_CAD_STANDARDS", " 70", "0",
    "  0", "APPID", "  2", "ACAD_PSEXT", " 70", "0",
    "  0", "APPID", "  2", "AcAecLayerStandard", " 70", "0",
    "  0", "APPID", "  2", "ACAD_DSTYLE_DIMJOGGED_JOGA", " 70", "0",
    "  0", "APPID", "  2", "DCO15", " 70", "0",
    "  0", "APPID", "  2", "ACAUTHENVIRON", " 70", "0",
    "  0", "APPID", "  2", "AcDbDynamicBlockTrueName", " 70", "0",
    "  0", "APPID", "  2", "AcDbDynamicBlockGUID", " 70", "0",
    "  0", "APPID", "  2", "CONTENTBLOCKICON", " 70", "0",
    "0", "ENDTAB",
    "0", "ENDSEC",
    // blocks, entities, end of file
    "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC",
    "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC",
    "0", "EOF",
});
// clang-format on

TEST(DXFFile, EmptyDrawingIsTheFixedFrameByteForByte) {
  // Built without draw info, the drawing is 3D; the second one below is flat and has a layer name,
  // which must not show up in the file.
  TMDXFile dxf;
  EXPECT_EQ(Written(dxf), kEmptyDrawing);

  // The frame does not depend on the 3D flag or the draw info.
  const TDXFDrawInfo info("Layer", false);
  TMDXFile flat(&info);
  EXPECT_EQ(Written(flat), kEmptyDrawing);
}

TEST(DXFFile, FilledDrawingKeepsTheFrameAroundItsSections) {
  TMDXFile dxf;
  dxf.Blocks().AddBlock("L", "B", 0, 0);
  dxf.Entities().AddInsert("B", 1, 2, 0);
  const std::string file = Written(dxf);
  // Both bodies are taken from the file under test, so this test says nothing about the items'
  // lines, only that everything around them equals the empty drawing.
  const std::string blocks = SectionBody(file, "BLOCKS");
  const std::string entities = SectionBody(file, "ENTITIES");
  std::string expected = kEmptyDrawing;
  // "0 ENDSEC" also closes the header and the tables, so the search includes the start of the
  // ENTITIES section to find the end of BLOCKS.
  expected.insert(expected.find(CrLf({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"})), blocks);
  // This position is looked up after the first insertion, in the string that has already grown; an
  // earlier found one would point too far forward.
  expected.insert(expected.rfind(CrLf({"0", "ENDSEC", "0", "EOF"})), entities);
  EXPECT_EQ(file, expected);
}

TEST(DXFFile, EveryLineEndsWithCrLf) {
  TMDXFile dxf;
  TDXFBlock& block = dxf.Blocks().AddBlock("Слой", "Блок", 1.5, -2);
  block.Entities().AddCircle(0, 0, 0.25);
  dxf.Entities().AddInsert("Блок", 10, 20, 0);
  dxf.Entities().AddText3D("Пункт №1", 11, 20.5, 3.25, 2);
  const std::string file = Written(dxf);
  // On a file shorter than two bytes, size() - 2 would wrap round and substr would throw.
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  // Both directions are needed: an LF must have a CR before it, and a CR must have an LF after it.
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      ASSERT_TRUE(i > 0 && file[i - 1] == '\r') << "LF alone at " << i;
    }
    if (file[i] == '\r') {
      ASSERT_TRUE(i + 1 < file.size() && file[i + 1] == '\n') << "CR alone at " << i;
    }
  }
}

// --- the worked drawing: one block with its marker circle, one point with two labels

class WorkedDrawing : public ::testing::Test {
 protected:
  // A block "pts" on L1 holding a circle, and a point at drawing 200, 100 with height 15.3:
  // its insert on L1, its name label on L1_Name and its height label on L1_Height.
  void Fill(TMDXFile& dxf, bool textsIn3D) {
    // The circle gets no layer of its own here: the entities of a block made by AddBlock start on
    // the block's layer, L1.
    TDXFBlock& block = dxf.Blocks().AddBlock("L1", "pts", 0, 0);
    block.Entities().AddCircle(0, 0, 0.25);
    TDXFEntities& entities = dxf.Entities();
    // An item takes the layer that is current when it is added, so each switch has to come before
    // its Add call.
    entities.DrawInfo().SetLayer("L1");
    entities.AddInsert("pts", 200, 100, 0);
    entities.DrawInfo().SetLayer("L1_Name");
    if (textsIn3D)
      entities.AddText3D("P1", 201, 100.5, 15.3, 2.0);
    else
      entities.AddText("P1", 201, 100.5, 2.0);
    entities.DrawInfo().SetLayer("L1_Height");
    if (textsIn3D)
      entities.AddText3D("15.30", 201, 97.5, 15.3, 2.0);
    else
      entities.AddText("15.30", 201, 97.5, 2.0);
  }

  static std::string Blocks() {
    // The block's name is written twice, under codes 2 and 3.
    return CrLf({"0", "BLOCK", "8", "L1", "2", "pts", "70", "0", "10", "0", "20", "0", "30", "0.0",
                 "3", "pts"}) +
           CrLf({"0", "CIRCLE", "8", "L1", "10", "0", "20", "0", "30", "0.0", "40", "0.25"}) +
           CrLf({"0", "ENDBLK"});
  }
  // z is the expected value of code 30 in the two labels; the insert is added flat and has "0.0"
  // in both drawings.
  static std::string Entities(std::string_view z) {
    // Codes are compared with their padding: an insert's codes are three characters wide, except
    // for its "30", and a text's codes have no blanks before them.
    return CrLf({"  0", "INSERT", "  8", "L1", "  2", "pts", " 10", "200", " 20", "100", "30",
                 "0.0", " 50", "0"}) +
           CrLf({"0", "TEXT", "8", "L1_Name", "10", "201", "20", "100.5", "30", z, "40", "2", "50",
                 "0", "1", "P1"}) +
           CrLf({"0", "TEXT", "8", "L1_Height", "10", "201", "20", "97.5", "30", z, "40", "2", "50",
                 "0", "1", "15.30"});
  }
};

TEST_F(WorkedDrawing, FlatDrawing) {
  const TDXFDrawInfo info("", false);
  TMDXFile dxf(&info);
  dxf.SetIs3D(false);
  Fill(dxf, false);
  const std::string file = Written(dxf);
  EXPECT_EQ(SectionBody(file, "BLOCKS"), Blocks());
  EXPECT_EQ(SectionBody(file, "ENTITIES"), Entities("0.0"));
}

TEST_F(WorkedDrawing, DrawingIn3DGivesTheTextsTheirZ) {
  const TDXFDrawInfo info("", true);
  TMDXFile dxf(&info);
  // The file's flag and the texts' flag must both be set for 15.3 to appear, so the drawing is 3D
  // and the labels go in through AddText3D.
  Fill(dxf, true);
  const std::string file = Written(dxf);
  EXPECT_EQ(SectionBody(file, "BLOCKS"), Blocks());  // block, circle and insert stay at 0.0
  EXPECT_EQ(SectionBody(file, "ENTITIES"), Entities("15.3"));
}

// --- each item kind's lines, added through the lists and as objects

struct ItemCase {
  const char* name;
  // Goes into the drawing's draw info. Whether an item is 3D itself depends on how fill adds it.
  bool fileIs3D;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*fill)(TMDXFile&);
  std::string entities;  // the lines of the ENTITIES section
};

// The drawing starts with an empty layer name, so list items of cases that set no layer have an
// empty line after code 8. Objects built without draw info have the layer "0" instead, and keep it
// when they are added.
const ItemCase kItemCases[] = {
    {"circle", true,
     [](TMDXFile& f) {
       f.Entities().DrawInfo().SetLayer("C");
       f.Entities().AddCircle(-1.5, 2.25, 0.125);
     },
     CrLf({"0", "CIRCLE", "8", "C", "10", "-1.5", "20", "2.25", "30", "0.0", "40", "0.125"})},
    {"text", true,
     [](TMDXFile& f) {
       f.Entities().DrawInfo().SetLayer("T");
       // The file is 3D but the text is not, so its Z is the fixed "0.0".
       f.Entities().AddText("abc", 1, -2, 3.5);
     },
     CrLf({"0", "TEXT", "8", "T", "10", "1", "20", "-2", "30", "0.0", "40", "3.5", "50", "0", "1",
           "abc"})},
    {"text3d", true, [](TMDXFile& f) { f.Entities().AddText3D("z", 1, 2, -7.75, 1); },
     CrLf({"0", "TEXT", "8", "", "10", "1", "20", "2", "30", "-7.75", "40", "1", "50", "0", "1",
           "z"})},
    {"text3d_in_flat_file", false, [](TMDXFile& f) { f.Entities().AddText3D("z", 1, 2, -7.75, 1); },
     CrLf({"0", "TEXT", "8", "", "10", "1", "20", "2", "30", "0.0", "40", "1", "50", "0", "1",
           "z"})},
    {"text_angle", true,
     [](TMDXFile& f) {
       // The angle holds for the texts added after it until it is set again: "a" gets 45, and "b"
       // gets 0 after the reset.
       f.Entities().SetTextAngle(45);
       f.Entities().AddText("a", 0, 0, 1);
       f.Entities().SetTextAngle(0);
       f.Entities().AddText3D("b", 0, 0, 1, 1);
     },
     CrLf({"0", "TEXT", "8", "", "10", "0", "20", "0", "30", "0.0", "40", "1", "50", "45", "1",
           "a"}) +
         CrLf({"0", "TEXT", "8", "", "10", "0", "20", "0", "30", "1", "40", "1", "50", "0", "1",
               "b"})},
    {"insert", true,
     [](TMDXFile& f) {
       f.Entities().DrawInfo().SetLayer("I");
       // Very large and very small numbers get an exponent with a capital E, without a plus sign
       // or leading zeros: 1E20 and -1E-7.
       f.Entities().AddInsert("blk", 1e20, -1e-7, -90.5);
     },
     CrLf({"  0", "INSERT", "  8", "I", "  2", "blk", " 10", "1E20", " 20", "-1E-7", "30", "0.0",
           " 50", "-90.5"})},
    {"circle_object_3d", true,
     [](TMDXFile& f) {
       // What is not set keeps its default, and the expected lines show it: layer "0", centre 0, 0
       // and radius 1.
       auto circle = std::make_unique<TDXFCircle>();
       circle->SetIs3D(true);
       circle->SetZ(4.5);
       f.Entities().Add(std::move(circle));
     },
     CrLf({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "30", "4.5", "40", "1"})},
    {"insert_object_3d", true,
     [](TMDXFile& f) {
       // info ends with this lambda, before the drawing is written, so the insert must have taken
       // "Ins" and the 3D flag when it was built.
       const TDXFDrawInfo info("Ins", true);
       auto insert = std::make_unique<TDXFInsBlock>(nullptr, &info);
       insert->SetBlockName("b");
       insert->SetX(1);
       insert->SetZ(0.5);
       f.Entities().Add(std::move(insert));
     },
     CrLf({"  0", "INSERT", "  8", "Ins", "  2", "b", " 10", "1", " 20", "0", "30", "0.5", " 50",
           "0"})},
    {"text_object_flat_item", true,
     [](TMDXFile& f) {
       auto text = std::make_unique<TDXFText>();
       text->SetText("t");
       // The item is not set to 3D, so this Z is stored but "0.0" is written, even in a 3D file.
       text->SetZ(9);
       text->SetHeight(2.5);
       text->SetAngle(30);
       f.Entities().Add(std::move(text));
     },
     CrLf({"0", "TEXT", "8", "0", "10", "0", "20", "0", "30", "0.0", "40", "2.5", "50", "30", "1",
           "t"})},
    {"block_object_in_entities", true,
     [](TMDXFile& f) {
       // A block added as an entity is written whole, from BLOCK to ENDBLK, with its own entities
       // between.
       auto block = std::make_unique<TDXFBlock>();
       block->SetName("nb");
       block->SetFlags(2);
       block->SetX(1.5);
       block->SetY(-2);
       block->SetIs3D(true);
       block->SetZ(3);
       // The expected layer of this text is empty although the block's is "0": the entities of a
       // block built on its own do not start on its layer, unlike those of a block from AddBlock.
       block->Entities().AddText3D("in", 0, 0, 8, 1);
       f.Entities().Add(std::move(block));
     },
     CrLf({"0", "BLOCK", "8", "0", "2", "nb", "70", "2", "10", "1.5", "20", "-2", "30", "3", "3",
           "nb"}) +
         CrLf({"0", "TEXT", "8", "", "10", "0", "20", "0", "30", "8", "40", "1", "50", "0", "1",
               "in"}) +
         CrLf({"0", "ENDBLK"})},
};

// GoogleTest calls this to show the parameter in its messages; without it, it would print the
// bytes of the struct. It is found through the type of its argument and so must stay in the
// namespace of ItemCase.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

// Needs no members: the fixture is there only to carry the parameter.
class ItemLines : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemLines, AreWrittenExactly) {
  const ItemCase& c = GetParam();
  const TDXFDrawInfo info("", c.fileIs3D);
  TMDXFile dxf(&info);
  // The case fills the drawing only after it was built with the wanted flag.
  c.fill(dxf);
  EXPECT_EQ(SectionBody(Written(dxf), "ENTITIES"), c.entities);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemLines, ::testing::ValuesIn(kItemCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The Z group of every item kind under the four combinations of file and item flag.
TEST(DXFFile, ZIsWrittenOnlyWhenFileAndItemAre3D) {
  for (const bool fileIs3D : {false, true}) {
    for (const bool itemIs3D : {false, true}) {
      TMDXFile dxf;
      dxf.SetIs3D(fileIs3D);
      // A generic lambda, since each call passes a unique_ptr to another class; the setters are
      // called on the concrete type before Add takes the item over.
      auto add = [&](auto item) {
        item->SetIs3D(itemIs3D);
        item->SetZ(-2.5);
        dxf.Entities().Add(std::move(item));
      };
      add(std::make_unique<TDXFCircle>());
      add(std::make_unique<TDXFText>());
      add(std::make_unique<TDXFInsBlock>());
      add(std::make_unique<TDXFBlock>());
      const std::string body = SectionBody(Written(dxf), "ENTITIES");
      // One condition settles it: with both flags set the value is -2.5, and in the other three
      // combinations it is the fixed "0.0".
      const std::string expected = fileIs3D && itemIs3D ? "30\r\n-2.5\r\n" : "30\r\n0.0\r\n";
      std::size_t count = 0;
      // Looks for code 30 as a whole line. Each search starts one character after the last hit, so
      // hits that are skipped do not stop the loop.
      for (auto at = body.find("30\r\n"); at != std::string::npos;
           at = body.find("30\r\n", at + 1)) {
        if (at > 0 && body[at - 1] != '\n') continue;  // " 30" or a value ending in 30
        EXPECT_EQ(body.substr(at, expected.size()), expected) << fileIs3D << itemIs3D;
        ++count;
      }
      // One Z for each of the four items. Without the count, a body with no code 30 at all would
      // pass.
      EXPECT_EQ(count, 4u);
    }
  }
}

TEST(DXFFile, WholeNumbersHaveNoPointOnlyTheFixedZDoes) {
  TMDXFile dxf;
  dxf.Entities().AddInsert("b", 100, -100, 180);
  // 1e14 is still written out with all its digits, while the 1e20 of the insert case above has an
  // exponent.
  dxf.Entities().AddCircle(0, 1e14, 2);
  EXPECT_EQ(SectionBody(Written(dxf), "ENTITIES"), CrLf({"  0", "INSERT",
                                                         "  8", "",
                                                         "  2", "b",
                                                         " 10", "100",
                                                         " 20", "-100",
                                                         "30",  "0.0",
                                                         " 50", "180",
                                                         "0",   "CIRCLE",
                                                         "8",   "",
                                                         "10",  "0",
                                                         "20",  "100000000000000",
                                                         "30",  "0.0",
                                                         "40",  "2"}));
}

// --- names and texts in code page 1251

TEST(DXFFile, NamesAndTextsAreWrittenInCodePage1251) {
  TMDXFile dxf;
  TDXFBlock& block = dxf.Blocks().AddBlock("Слой", "Ёж", 0, 0);
  // The circle has no layer name of its own to convert; it repeats the block's, so the same bytes
  // are expected in both places.
  block.Entities().AddCircle(0, 0, 1);
  dxf.Entities().DrawInfo().SetLayer("Слой_Name");
  dxf.Entities().AddInsert("Ёж", 0, 0, 0);
  dxf.Entities().AddText("№ 5 ё", 0, 0, 1);
  const std::string file = Written(dxf);
  // The source is UTF-8, so the expected code page bytes are spelled as escapes, one for each
  // letter.
  const std::string layer = "\xD1\xEB\xEE\xE9";  // Слой
  const std::string name = "\xA8\xE6";           // Ёж
  EXPECT_EQ(SectionBody(file, "BLOCKS"),
            CrLf({"0", "BLOCK", "8", layer, "2", name, "70", "0", "10", "0", "20", "0", "30", "0.0",
                  "3", name}) +
                CrLf({"0", "CIRCLE", "8", layer, "10", "0", "20", "0", "30", "0.0", "40", "1"}) +
                CrLf({"0", "ENDBLK"}));
  EXPECT_EQ(SectionBody(file, "ENTITIES"),
            CrLf({"  0", "INSERT", "  8", layer + "_Name", "  2", name, " 10", "0", " 20", "0",
                  "30", "0.0", " 50", "0"}) +
                CrLf({"0", "TEXT", "8", layer + "_Name", "10", "0", "20", "0", "30", "0.0", "40",
                      "1", "50", "0", "1", "\xB9 5 \xB8"}));  // № 5 ё
}

// Readers cut or refuse values over 255 bytes: the writer cuts them itself, between two
// characters of the code page, and the texts around them stay in order.
TEST(DXFFile, TextsOfAnyLengthAreCutTo255Bytes) {
  // Over 1 MB in one value, so a single text is far longer than what may reach the file.
  const std::string longText((std::size_t{1} << 20) + 77, 'w');
  std::string cyrillic;
  for (int i = 0; i < 600000; ++i)
    cyrillic += "ж";  // 1.2 MB of UTF-8, 600 KB written
  TMDXFile dxf;
  dxf.Entities().AddText("before", 0, 0, 1);
  dxf.Entities().AddText(longText, 0, 0, 1);
  dxf.Entities().AddText(cyrillic, 0, 0, 1);
  dxf.Entities().AddText("after", 0, 0, 1);
  const std::string body = SectionBody(Written(dxf), "ENTITIES");
  // The value is searched with the lines before it and its line end, so only a line of exactly
  // this length matches: 254 or 256 letters would not be found.
  const auto text = [](std::string_view t) {
    return CrLf({"50", "0", "1"}) + std::string(t) + "\r\n";
  };
  const auto before = body.find(text("before"));
  const auto inLong = body.find(text(std::string(255, 'w')));
  // The limit counts written bytes. "ж" is two bytes in UTF-8 but one in the file, so 255 letters
  // stay, taken from 510 bytes of input.
  const auto inCyrillic = body.find(text(std::string(255, '\xE6')));
  const auto after = body.find(text("after"));
  // These checks must come before the comparisons: npos is the largest value, so a text that is
  // missing would otherwise pass as standing after the one before it.
  ASSERT_NE(before, std::string::npos);
  ASSERT_NE(inLong, std::string::npos);
  ASSERT_NE(inCyrillic, std::string::npos);
  ASSERT_NE(after, std::string::npos);
  EXPECT_LT(before, inLong);
  EXPECT_LT(inLong, inCyrillic);
  EXPECT_LT(inCyrillic, after);
}

TEST(DXFFile, AsciiTextsAreWrittenAsGiven) {
  // The lone "%" in here is not part of a run, so it is written as it is.
  const std::string text = "Point-7 / h=15.30 (ok) ~`!@#$%^&*_{}[]|;'\"<>?";
  TMDXFile dxf;
  dxf.Entities().AddText(text, 0, 0, 1);
  // The line ends on both sides pin the value down as the whole line after code 1.
  EXPECT_NE(SectionBody(Written(dxf), "ENTITIES").find("\r\n1\r\n" + text + "\r\n"),
            std::string::npos);
}

// A control character inside a value would break the file's lines apart: in a name it
// becomes "_", in a text a blank, whatever the code page conversion makes of the rest.
TEST(DXFWriter, ControlCharactersNeverReachTheFile) {
  struct Case {
    std::string value;
    std::string name;  // as written, code page 1251
    std::string text;
  };
  // Each control character is replaced by one character, so CR LF becomes two. 0x7F counts as one
  // too, although the code page conversion lets it through. The case with a zero byte gives its
  // length, as the literal would otherwise end there.
  const Case cases[] = {
      {"a\r\nb", "a__b", "a  b"},
      {"\tЖ\x01\x1F\x7F", "_\xC6___", " \xC6   "},
      {std::string("a\0b", 3), "a_b", "a b"},
      {"plain", "plain", "plain"},
  };
  for (const Case& c : cases) {
    TDXFStringSink sink;
    {
      TDXFWriter out(sink);
      // The same value goes through both calls, so one output holds the name line and the text
      // line.
      out.Name(c.value);
      out.Text(c.value);
      // The writer must hand its lines on before the sink is read.
      out.Flush();
    }
    EXPECT_EQ(sink.Text(), CrLf({c.name, c.text})) << c.value;
  }
}

// Names repeat from one entity to the next and are converted only once: every name written
// again, after any others, comes out as it did the first time, also where more names are in
// use than the writer keeps converted.
TEST(DXFWriter, NamesWrittenAgainComeOutAsTheFirstTime) {
  // The list mixes names that begin alike, differ only in case, are empty, hold a control
  // character or letters the code page lacks. The two of 300 and 301 bytes are different names
  // that are both cut to the same 255 bytes.
  const std::vector<std::string> names = {"Пункты",
                                          "Пункты_Name",
                                          "Пункты_Height",
                                          "points1",
                                          "",
                                          "a\tb",
                                          "Қ.é",
                                          std::string(300, 'n'),
                                          std::string(300, 'n') + "x",
                                          "Пункт",
                                          "L",
                                          "l",
                                          "%%c"};
  // What a writer of its own makes of one name or text.
  const auto alone = [](const std::string& value, bool text = false) {
    // A fresh writer has converted nothing before, so its line serves as the reference for the
    // shared writer.
    TDXFStringSink sink;
    {
      TDXFWriter out(sink);
      text ? out.Text(value) : out.Name(value);
      out.Flush();
    }
    return sink.Text();
  };
  std::string expected;
  TDXFStringSink sink;
  {
    TDXFWriter out(sink);
    // The rounds step through the 13 names by 1, 2 and 3. As 13 is prime, each round still reaches
    // every name once, but in another order: in round 1, i = 7 takes 14 % 13 = 1.
    for (int round = 0; round < 3; ++round)
      for (std::size_t i = 0; i < names.size(); ++i) {
        // Now and then a name twice in a row, and a text between names.
        const std::string& name = names[(i * (round + 1)) % names.size()];
        // Every third step, from i = 0 on, writes its name twice in a row.
        for (int twice = 0; twice < (i % 3 == 0 ? 2 : 1); ++twice) {
          out.Name(name);
          expected += alone(name);
        }
        // The text has the same value as the name just written but follows other rules: "%%c"
        // stays as it is in a name and becomes "%%%%%%c" in a text.
        out.Text(name);
        expected += alone(name, true);
      }
    out.Flush();
  }
  EXPECT_EQ(sink.Text(), expected);
}

// What CAD shows of an R12 text: "%%%" is one "%", "%%c", "%%d", "%%p" are symbols and
// "%%u", "%%o", "%%k" switch lines on and off (shown here as "<u>" and so on).
std::string ShownByCad(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code needs a character after the two signs, so "%%" at the very end is copied as it
    // stands.
    if (text.substr(i, 2) != "%%" || i + 2 >= text.size()) {
      shown += text[i];
      continue;
    }
    const char code = text[i + 2];
    if (code == '%')
      shown += '%';
    else
      shown += std::string("<") + code + ">";
    // Skips the two signs; the loop's own step skips the character after them. "%%%%%%c12" is read
    // as "%%%", "%%%" and "c12", which shows "%%c12".
    i += 2;
  }
  return shown;
}

// A run of two or more percent signs would start a control code ("%%c12" shows as "⌀12"):
// in a text each of its signs is written "%%%"; a lone "%" and every name stay as they are.
TEST(DXFWriter, PercentRunsOfTextsAreWrittenSoCadShowsThemAsTheyAre) {
  struct Case {
    std::string value;
    std::string text;  // as written
  };
  // A written "%%%" is never split by the cut. After one "a", 84 signs make 1 + 252 = 253 bytes
  // and the next would need 256. After 254 letters not even one fits, so that text ends before its
  // percent signs.
  const Case cases[] = {
      {"%%c12", "%%%%%%c12"},
      {"%%d", "%%%%%%d"},
      {"%%p5", "%%%%%%p5"},
      {"a%%u b", "a%%%%%%u b"},
      {"%%%", std::string(9, '%')},
      {"x%%", "x%%%%%%"},
      {"Ж%%C", "\xC6%%%%%%C"},
      {"5%", "5%"},
      {"%d %c a%b", "%d %c a%b"},
      {"%", "%"},
      {"plain", "plain"},
      // Cut to 255 bytes between whole "%%%": 84 of them after the "a".
      {"a" + std::string(100, '%'), "a" + std::string(252, '%')},
      {std::string(254, 'w') + "%%", std::string(254, 'w')},
  };
  for (const Case& c : cases) {
    TDXFStringSink sink;
    {
      TDXFWriter out(sink);
      out.Name(c.value);
      out.Text(c.value);
      out.Flush();
    }
    // A name keeps its percent signs and is cut at 255 bytes wherever that falls: 254 letters and
    // "%%" leave the letters and one sign, while the text loses both.
    EXPECT_EQ(sink.Text(), CrLf({Utf8ToCp1251(c.value).substr(0, 255), c.text})) << c.value;
    const std::string shown = ShownByCad(c.text);
    // The two cut cases, 253 and 254 bytes long, cannot show their whole value and are left out
    // here.
    if (c.text.size() < 250) {
      EXPECT_EQ(shown, Utf8ToCp1251(c.value)) << c.value;
    }
  }
}

// text is the name as given, clean what CleanName must return for it.
struct CleanNameCase {
  const char* text;
  const char* clean;
};

TEST(DXFFile, CleanNameReplacesTheSevenCharacters) {
  const CleanNameCase cases[] = {
      {"1.2-3/4", "1_2_3_4"},
      {"1.2/A", "1_2_A"},
      {"a,b\\c:d+e", "a_b_c_d_e"},
      {",/\\.:-+", "_______"},
      {"L1", "L1"},
      {"Слой 1 (север)", "Слой 1 (север)"},  // blanks, brackets and Cyrillic stay
      {"Точка.Ёж-2", "Точка_Ёж_2"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TMDXFile::CleanName(c.text), c.clean) << c.text;
}

// --- the model: layers at creation, order, construction, ownership

TEST(DXFEntities, AnItemKeepsTheLayerCurrentAtItsCreation) {
  TMDXFile dxf;
  TDXFEntities& entities = dxf.Entities();
  // Changing the layer touches only what is added later. "A" is used again after "B" to show that
  // an item takes the name current at its own call, and not the last one set.
  entities.DrawInfo().SetLayer("A");
  entities.AddCircle(0, 0, 1);
  entities.DrawInfo().SetLayer("B");
  entities.AddText("t", 0, 0, 1);
  entities.DrawInfo().SetLayer("A");
  entities.AddInsert("x", 0, 0, 0);
  entities.DrawInfo().SetLayer("C");
  entities.AddText3D("u", 0, 0, 0, 1);
  entities.DrawInfo().SetLayer("D");  // switched after the last item

  std::vector<std::string> layers;
  entities.ForEach([&](const TDXFItem& item) {
    // The cast to a reference throws if an item is not a TDXFDrawItem, so a wrong class cannot
    // pass unnoticed.
    layers.push_back(dynamic_cast<const TDXFDrawItem&>(item).Layer());
  });
  EXPECT_EQ(layers, (std::vector<std::string>{"A", "B", "A", "C"}));

  const std::string body = SectionBody(Written(dxf), "ENTITIES");
  // The first lines of an entity are searched together, which ties the layer to its kind. Code 8
  // is padded with two blanks in an insert only.
  EXPECT_NE(body.find(CrLf({"CIRCLE", "8", "A"})), std::string::npos);
  EXPECT_NE(body.find(CrLf({"TEXT", "8", "B"})), std::string::npos);
  EXPECT_NE(body.find(CrLf({"INSERT", "  8", "A"})), std::string::npos);
  EXPECT_NE(body.find(CrLf({"TEXT", "8", "C"})), std::string::npos);
  // No item was added after the switch to "D", so the name must not appear as a line.
  EXPECT_EQ(body.find("\r\nD\r\n"), std::string::npos);
}

TEST(DXFEntities, ItemsAreWrittenInTheOrderAdded) {
  TMDXFile dxf;
  TDXFEntities& entities = dxf.Entities();
  // Each item carries its place in the order as a value: the text of the labels, the X of the
  // circle, the block name of the insert. The searches below look for that value behind its code.
  entities.AddText("1", 0, 0, 1);
  entities.AddCircle(2, 0, 1);
  auto object = std::make_unique<TDXFText>();
  object->SetText("3");
  // A ready-made object must keep its place between the items that were added by their values.
  entities.Add(std::move(object));
  entities.AddInsert("4", 0, 0, 0);
  entities.AddText3D("5", 0, 0, 0, 1);
  EXPECT_EQ(entities.Count(), 5u);

  const std::string body = SectionBody(Written(dxf), "ENTITIES");
  std::vector<std::size_t> at = {body.find("1\r\n1\r\n"), body.find("10\r\n2\r\n"),
                                 body.find("1\r\n3\r\n"), body.find("  2\r\n4\r\n"),
                                 body.find("1\r\n5\r\n")};
  for (std::size_t i = 0; i < at.size(); ++i) {
    // A value that was not found would be npos and compare as later than any real position, so
    // this is checked first.
    ASSERT_NE(at[i], std::string::npos) << i;
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]) << i;
    }
  }
}

TEST(DXFBlocks, BlocksAreWrittenInOrderEachWithItsOwnEntities) {
  TMDXFile dxf;
  // The reference must stay valid when the next block is added, as it is used again afterwards.
  TDXFBlock& a = dxf.Blocks().AddBlock("LA", "A", 1, 2);
  TDXFBlock& b = dxf.Blocks().AddBlock("LB", "B", 0, 0);
  // "B" gets its entities before "A" does; the file must follow the order of the AddBlock calls,
  // not the order of filling.
  b.Entities().AddCircle(0, 0, 0.5);
  a.Entities().AddText("in a", 0, 0, 1);
  const std::string blockA = CrLf({"0", "BLOCK", "8", "LA", "2", "A", "70", "0", "10", "1", "20",
                                   "2", "30", "0.0", "3", "A"}) +
                             CrLf({"0", "TEXT", "8", "LA", "10", "0", "20", "0", "30", "0.0", "40",
                                   "1", "50", "0", "1", "in a"}) +
                             CrLf({"0", "ENDBLK"});
  const std::string blockB =
      CrLf({"0", "BLOCK", "8", "LB", "2", "B", "70", "0", "10", "0", "20", "0", "30", "0.0", "3",
            "B"}) +
      CrLf({"0", "CIRCLE", "8", "LB", "10", "0", "20", "0", "30", "0.0", "40", "0.5"}) +
      CrLf({"0", "ENDBLK"});
  EXPECT_EQ(SectionBody(Written(dxf), "BLOCKS"), blockA + blockB);
}

TEST(DXFModel, ConstructionTakesTheDrawInfo) {
  // Without an owner and draw info an item has the layer "0", is flat and belongs to nobody.
  TDXFCircle bare;
  EXPECT_EQ(bare.Layer(), "0");
  EXPECT_FALSE(bare.Is3D());
  EXPECT_EQ(bare.Radius(), 1.0);
  EXPECT_EQ(bare.Owner(), nullptr);

  TDXFDrawInfo info("Layer 7", true);
  TDXFText text(nullptr, &info);
  // The item took its layer when it was built, so a later change of the draw info must not reach
  // it.
  info.SetLayer("changed later");
  EXPECT_EQ(text.Layer(), "Layer 7");
  EXPECT_TRUE(text.Is3D());

  TMDXFile without;
  // A drawing without draw info is 3D, unlike a single item built without it.
  EXPECT_TRUE(without.Is3D());
  const TDXFDrawInfo flat("F", false);
  TMDXFile with(&flat);
  EXPECT_FALSE(with.Is3D());
  // The entity list starts with the draw info the drawing was given, so its first items lie on "F"
  // without a SetLayer call.
  EXPECT_EQ(with.Entities().DrawInfo().Layer(), "F");
  EXPECT_EQ(with.Entities().TextAngle(), 0);

  // A block is never 3D whatever the file's draw info; its entities start on its layer.
  const TDXFDrawInfo solid("S", true);
  TMDXFile dxf(&solid);
  TDXFBlock& block = dxf.Blocks().AddBlock("BL", "name", 3, 4);
  EXPECT_EQ(block.Layer(), "BL");
  EXPECT_FALSE(block.Is3D());
  EXPECT_EQ(block.Entities().DrawInfo().Layer(), "BL");
  EXPECT_FALSE(block.Entities().DrawInfo().Is3D());
  EXPECT_EQ(block.Name(), "name");
  EXPECT_EQ(block.Flags(), 0);
  EXPECT_EQ(block.Z(), 0);

  TDXFDrawInfo copy;
  // Takes over both the layer and the 3D flag.
  copy.Assign(solid);
  EXPECT_EQ(copy.Layer(), "S");
  EXPECT_TRUE(copy.Is3D());
}

TEST(DXFModel, ClassReferencesCreateItemsOfTheirClass) {
  const TDXFDrawInfo info("R", true);
  TDXFEntities owner;
  // DXFItemClass<T> is a value that can be stored and called: given an owner and draw info, it
  // returns a new T. The loop checks that both arguments reach the item.
  for (const TDXFItemClass cls : {DXFItemClass<TDXFCircle>, DXFItemClass<TDXFText>,
                                  DXFItemClass<TDXFInsBlock>, DXFItemClass<TDXFBlock>}) {
    std::unique_ptr<TDXFItem> item = cls(&owner, &info);
    EXPECT_EQ(item->Owner(), &owner);
    EXPECT_EQ(dynamic_cast<TDXFDrawItem&>(*item).Layer(), "R");
  }
  // The class of the result is checked here through a pointer cast, which gives null on a
  // mismatch; the call also shows that an owner and draw info may be left out.
  EXPECT_NE(dynamic_cast<TDXFText*>(DXFItemClass<TDXFText>(nullptr, nullptr).get()), nullptr);
}

// Counts destroyed items, to see that lists destroy what they own.
class CountedItem : public TDXFItem {
 public:
  // Keeps a reference, so the counter must outlive the items that count in it.
  CountedItem(int& destroyed) : destroyed_(destroyed) {}
  ~CountedItem() override { ++destroyed_; }

 private:
  int& destroyed_;
};

TEST(DXFModel, ItemsOwnTheirChildren) {
  // Stands outside the inner scope, so it is still there when the drawing destroys its items and
  // can be read afterwards.
  int destroyed = 0;
  {
    TMDXFile dxf;
    EXPECT_EQ(dxf.Owner(), nullptr);
    EXPECT_EQ(dxf.Entities().Owner(), &dxf);
    EXPECT_EQ(dxf.Tables().Owner(), &dxf);
    EXPECT_EQ(dxf.Blocks().Owner(), &dxf);
    // The tables section comes with one child, the block list, which ForEach below must show as
    // the very object BlockList() returns.
    EXPECT_EQ(dxf.Tables().Count(), 1u);
    EXPECT_EQ(dxf.Tables().BlockList().Owner(), &dxf.Tables());
    dxf.Tables().ForEach(
        [&](const TDXFItem& child) { EXPECT_EQ(&child, &dxf.Tables().BlockList()); });

    TDXFBlock& block = dxf.Blocks().AddBlock("L", "B", 0, 0);
    // Ownership goes step by step: the section owns the block, and the block owns its entities.
    EXPECT_EQ(block.Owner(), &dxf.Blocks());
    EXPECT_EQ(block.Entities().Owner(), &block);
    EXPECT_EQ(dxf.Blocks().Count(), 1u);

    // One counted item goes into each of three lists: the drawing's entities, the block's entities
    // and the block list. That makes the 3 expected after the scope.
    TDXFItem& inEntities = dxf.Entities().Add(std::make_unique<CountedItem>(destroyed));
    EXPECT_EQ(inEntities.Owner(), &dxf.Entities());
    block.Entities().Add(std::make_unique<CountedItem>(destroyed));
    dxf.Tables().BlockList().Add(std::make_unique<CountedItem>(destroyed));
    // Added by its values and not as an object, yet ForEach must show it with the list as its
    // owner too.
    dxf.Entities().AddCircle(0, 0, 1);
    dxf.Entities().ForEach(
        [&](const TDXFItem& child) { EXPECT_EQ(child.Owner(), &dxf.Entities()); });
    // Handing items over and walking the list must not destroy them; that happens only with the
    // drawing.
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 3);
}

TEST(DXFModel, AddingNoItemIsRefused) {
  TDXFEntities entities;
  EXPECT_THROW(entities.Add(nullptr), std::invalid_argument);
  TDXFBlocksSection blocks;
  // The check holds for the blocks section as well as for the entities, and the refused call
  // leaves the entity list empty.
  EXPECT_THROW(blocks.Add(nullptr), std::invalid_argument);
  EXPECT_EQ(entities.Count(), 0u);
}

// --- writing outside SaveTo

// An entry of the block list: writes one marker line.
class MarkerItem : public TDXFItem {
 public:
  using TDXFItem::TDXFItem;
  // Output() is open only during a write, so this can be called only from within WriteUsing or a
  // save.
  void WriteTo(TMDXFile& file) const override { file.Output().Line("marker"); }
};

TEST(DXFTables, BlockListWritesItsTableWhenAsked) {
  TMDXFile dxf;
  dxf.Tables().BlockList().Add(std::make_unique<MarkerItem>());
  TDXFStringSink sink;
  // WriteUsing opens the drawing's output onto the sink for the time of the callback, so a single
  // part can be written without the frame.
  dxf.WriteUsing(sink, [&] { dxf.Tables().BlockList().WriteTable(dxf); });
  EXPECT_EQ(sink.Text(), CrLf({"  0", "TABLE", "  2", "BLOCK_RECORD", "100", "AcDbSymbolTable",
                               "marker", "  0", "ENDTAB"}));
  // SaveTo leaves the block list out.
  EXPECT_EQ(Written(dxf), kEmptyDrawing);
}

TEST(DXFFile, OutputIsOpenOnlyWhileWriting) {
  TMDXFile dxf;
  EXPECT_THROW(dxf.Output(), std::logic_error);
  TDXFStringSink sink;
  // The exception must reach the caller, and the output must be closed on the way, as the next
  // line checks.
  EXPECT_THROW(dxf.WriteUsing(sink, [] { throw std::runtime_error("stop"); }), std::runtime_error);
  EXPECT_THROW(dxf.Output(), std::logic_error);
  // The same drawing and sink work again after the failed run, which had written nothing, so the
  // sink holds just this one line.
  dxf.WriteUsing(sink, [&] { dxf.Output().Line("x"); });
  EXPECT_EQ(sink.Text(), "x\r\n");
  EXPECT_THROW(dxf.Output(), std::logic_error);
}

}  // namespace
}  // namespace korvel
