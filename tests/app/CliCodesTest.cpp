// korvel-cli and the points' codes in the drawing, read back with ezdxf (the layers of each
// code, how many entities each layer holds, the code labels); the names two point files of
// one layer share; a point file given twice to project create.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliRun.h"
#include "dxf/NeedEzdxf.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Args = std::vector<std::string>;
using Strings = std::vector<std::string>;
using Counts = std::map<std::string, int>;

// Codes after the heights: two of one code, two whose names clean to the same layer name,
// one point without a code.
const std::string kCodes =
    "5\nP1 100 200 10 опора\nP2 101 201 11\nP3 102 202 12 K.1\nP4 103 203 13 K/1\n"
    "P5 104 204 14 опора\n";

// What ezdxf reads: the layer table (in order), the entities per layer, the code labels.
struct Drawing {
  Strings layers;
  Counts entities;
  Strings codeLabels;  // "layer text"
};

Drawing Read(const std::string& dxf) {
  const Result dump = RunProgram(kEzdxfPython, {kDumpDxfScript, "--tables", dxf});
  EXPECT_EQ(0, dump.status) << dump.err;
  EXPECT_EQ(0u, dump.out.find("audit errors=0\n")) << dump.out;
  Drawing drawing;
  std::size_t from = 0;
  for (std::size_t at; (at = dump.out.find('\n', from)) != std::string::npos; from = at + 1) {
    const std::string line = dump.out.substr(from, at - from);
    auto field = [&line](const std::string& key) {
      const auto start = line.find(key + "=") + key.size() + 1;
      return key == "text" ? line.substr(start) : line.substr(start, line.find(' ', start) - start);
    };
    if (line.starts_with("layer "))
      drawing.layers.push_back(line.substr(6, line.find(" color=") - 6));
    if (line.starts_with("INSERT ") || line.starts_with("TEXT "))
      ++drawing.entities[field("layer")];
    if (line.starts_with("TEXT ") && field("layer").ends_with("_Code"))
      drawing.codeLabels.push_back(field("layer") + " " + field("text"));
  }
  return drawing;
}

class CliCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
  TempDir dir_;
  FreshSettings settings_{dir_.Path("")};
};

}  // namespace

TEST_F(CliCodes, CodeLayersAndCodeLabelsReadBackWithEzdxf) {
  KORVEL_NEED_EZDXF();
  const std::string file = dir_.Write("коды.txt", kCodes);
  const std::string L = "Съёмка";
  struct Case {
    Args options;
    Counts entities;
    Strings codeLabels;
  };
  const Case cases[] = {
      {{}, {{L, 5}, {L + "_Name", 5}, {L + "_Height", 5}}, {}},
      {{"--code-label"},
       {{L, 5}, {L + "_Name", 5}, {L + "_Height", 5}, {L + "_Code", 4}},
       {L + "_Code опора", L + "_Code K.1", L + "_Code K/1", L + "_Code опора"}},
      {{"--code-layers"},
       {{L, 1},
        {L + "_Name", 1},
        {L + "_Height", 1},
        {L + "_опора", 2},
        {L + "_опора_Name", 2},
        {L + "_опора_Height", 2},
        {L + "_K_1", 1},
        {L + "_K_1_Name", 1},
        {L + "_K_1_Height", 1},
        {L + "_K_1_2", 1},
        {L + "_K_1_2_Name", 1},
        {L + "_K_1_2_Height", 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    const std::string dxf = dir_.Path("out.dxf");
    Args args{"export", "-o", dxf, "--columns", "name,x,y,h,code", "--layer", L, file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = RunProgram(kCli, args);
    ASSERT_EQ(0, r.status) << r.err;
    const Drawing drawing = Read(dxf);
    EXPECT_EQ(c.entities, drawing.entities);
    EXPECT_EQ(c.codeLabels, drawing.codeLabels);
  }
  // Both at once, with a colour per layer: the layer table names every layer of every code in
  // the order the points first use them.
  const std::string dxf = dir_.Path("all.dxf");
  ASSERT_EQ(0, RunProgram(kCli, {"export", "-o", dxf, "--columns", "name,x,y,h,code", "--layer", L,
                                 file, "--code-layers", "--code-label", "--layer-colours"})
                   .status);
  const Drawing drawing = Read(dxf);
  Strings layers{"0"};
  for (const std::string& set : {L, L + "_опора", L + "_K_1", L + "_K_1_2"})
    for (const char* suffix : {"", "_Name", "_Height", "_Code"})
      layers.push_back(set + suffix);
  EXPECT_EQ(layers, drawing.layers);
  EXPECT_EQ((Strings{L + "_опора_Code опора", L + "_K_1_Code K.1", L + "_K_1_2_Code K/1",
                     L + "_опора_Code опора"}),
            drawing.codeLabels);
  // Kept in the project: a later export draws the same.
  const std::string project = dir_.Path("p.krv");
  ASSERT_EQ(
      0, RunProgram(kCli, {"project", "create", project, "--columns", "name,x,y,h,code", "--layer",
                           L, file, "--code-layers", "--code-label", "--layer-colours"})
             .status);
  const std::string again = dir_.Path("again.dxf");
  ASSERT_EQ(0, RunProgram(kCli, {"export", project, "-o", again}).status);
  EXPECT_EQ(ReadBytes(dxf), ReadBytes(again));
}

// A name two files of one layer share is a notice of the later file, naming both files and
// lines and whether the coordinates are the same; files of other layers, and files checked
// alone, are not compared.
TEST_F(CliCodes, NamesTwoFilesOfALayerShare) {
  const std::string a = dir_.Write("a.txt", "2\nP1 1 2\nP2 3 4\n");
  const std::string b = dir_.Write("b.txt", "2\nP2 3 4\nP1 1 5\n");
  const std::string c = dir_.Write("c.txt", "1\nP1 1 2\n");
  const std::string notices =
      "b (2)\n"
      "  замечание: Строка 2: точка \"P2\" (файл b.txt) есть и в файле a.txt того же слоя, "
      "строка 3; координаты совпадают\n"
      "  замечание: Строка 3: точка \"P1\" (файл b.txt) есть и в файле a.txt того же слоя, "
      "строка 2, с другими координатами\n";
  const Result exported = RunProgram(
      kCli, {"export", "-o", dir_.Path("x.dxf"), "--layer", "A", a, b, "--layer", "B", c});
  EXPECT_EQ(0, exported.status) << "notices alone leave the status";
  EXPECT_EQ("a (2)\n" + notices + "c (1)\n", exported.err);
  const std::string project = dir_.Path("p.krv");
  const Result created =
      RunProgram(kCli, {"project", "create", project, "--layer", "A", a, b, "--layer", "B", c});
  EXPECT_EQ("a (2)\n" + notices + "c (1)\n", created.err);
  const Result shown = RunProgram(kCli, {"project", "show", project});
  EXPECT_NE(std::string::npos,
            shown.out.find("    b (2)\n      замечание: Строка 2: точка \"P2\" (файл b.txt)"))
      << shown.out;
  const Result json = RunProgram(kCli, {"project", "show", "--json", project});
  // The path as a JSON string has it (a Windows path's backslashes doubled).
  std::string aJson;
  for (char ch : a)
    aJson += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  EXPECT_NE(std::string::npos,
            json.out.find("\"notices\": [{\"line\": 2, \"kind\": \"duplicate_in_layer\", "
                          "\"detail\": \"P2\", \"other_file\": " +
                          std::string("\"") + aJson +
                          "\", \"other_line\": 3, \"same_coordinates\": "
                          "true}, {\"line\": 3, \"kind\": "
                          "\"duplicate_in_layer\", \"detail\": \"P1\", "
                          "\"other_file\": \"" +
                          aJson + "\", \"other_line\": 2, \"same_coordinates\": false}]"))
      << json.out;
  EXPECT_EQ("a (2)\nb (2)\n", RunProgram(kCli, {"check", a, b}).out);
}

// A point file given twice (by another path, or through a link) is refused before anything
// is read or written, naming the layer that has it; export takes it twice as before.
TEST_F(CliCodes, APointFileGivenTwiceToProjectCreateIsRefused) {
  const std::string a = dir_.Write("a.txt", "1\nP1 1 2\n");
  std::vector<std::string> agains{a, dir_.Path("./a.txt")};
  // wine makes no symbolic links: there the case is left out.
  std::error_code noLink;
  std::filesystem::create_symlink(ToPath(a), ToPath(dir_.Path("link.txt")), noLink);
  if (!noLink) agains.push_back(dir_.Path("link.txt"));
  const std::string project = dir_.Path("p.krv");
  for (const std::string& again : agains) {
    const Result r = RunProgram(
        kCli, {"project", "create", project, "--layer", "Первый", a, "--layer", "Второй", again});
    EXPECT_EQ(2, r.status) << again;
    EXPECT_EQ("korvel-cli: Файл точек " + again +
                  " уже есть в проекте, в слое \"Первый\"; второй раз он не добавлен\n",
              r.err);
    EXPECT_FALSE(std::filesystem::exists(project));
  }
  EXPECT_EQ(0, RunProgram(
                   kCli, {"export", "-o", dir_.Path("x.dxf"), "--layer", "A", a, "--layer", "B", a})
                   .status);
}
