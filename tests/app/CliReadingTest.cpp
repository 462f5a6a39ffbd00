// The reading options of korvel-cli end to end, on a realistic project: a Windows-1251 file,
// a tab-separated total-station export, a file with a header line and one whose count line is
// too small. Read as they are, every point that is lost is reported; read with the right
// options (given on the command line or stored with the project), all 24 points arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "dxf/NeedEzdxf.h"
#include "points/KV_Data.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kRealistic = KORVEL_TEST_DATA "/points/realistic/";
const std::string kCp1251 = kRealistic + "пункты.txt";
const std::string kTotalStation = kRealistic + "тахеометр.txt";
const std::string kHeader = kRealistic + "с-заголовком.txt";
const std::string kShortCount = kRealistic + "мало.txt";

class CliReading : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(CliReading, ReadAsTheyAreEveryLossIsReported) {
  const Result r = RunProgram(kCli, {"check", kCp1251, kTotalStation, kHeader, kShortCount});
  EXPECT_EQ(1, r.status) << "the count lines that fail are errors";
  EXPECT_EQ(
      "пункты (6)\n"
      "  замечание: Файл прочитан в кодировке Windows-1251\n"
      "тахеометр (0 !-1)\n"
      "  Ошибка считывания количества точек в первой строке\n"
      "  замечание: Строка 1: похоже, в файле нет строки с количеством точек: укажите это\n"
      "с-заголовком (5 !-1)\n"
      "  Ошибка в строке 1 - ошибка считывания значения X: X\n"
      "  замечание: Строка 2: похоже, это заголовок, а не данные: пропустите первые 2 строк и "
      "укажите, что строки с количеством точек нет\n"
      "  замечание: Строка 8: в первой строке указано точек: 6; эта и следующие строки с данными "
      "не прочитаны (их 1)\n"
      "мало (4)\n"
      "  замечание: Строка 6: в первой строке указано точек: 4; эта и следующие строки с данными "
      "не прочитаны (их 2)\n",
      r.out);
  // Notices alone leave the status as it is.
  EXPECT_EQ(0, RunProgram(kCli, {"check", kCp1251, kShortCount}).status);
}

TEST_F(CliReading, TheRightOptionsReadEveryFile) {
  struct Case {
    std::vector<std::string> options;
    std::string file;
    std::string out;
  };
  const Case cases[] = {
      {{}, kCp1251, "пункты (6)\n  замечание: Файл прочитан в кодировке Windows-1251\n"},
      {{"--encoding", "cp1251"}, kCp1251, "пункты (6)\n"},
      {{"--separator", "auto", "--no-count-line", "--columns", "name,x,y,h,code"},
       kTotalStation,
       "тахеометр (6)\n  замечание: Разделитель полей выбран по первым строкам: табуляция\n"},
      {{"--separator", "tab", "--no-count-line", "--columns", "name x y h code"},
       kTotalStation,
       "тахеометр (6)\n"},
      {{"--no-count-line", "--skip-lines", "2"}, kHeader, "с-заголовком (6)\n"},
      {{"--no-count-line", "--skip-lines", "1"}, kShortCount, "мало (6)\n"},
      {{"--no-count-line", "--comment", "К5"},
       kShortCount,
       "мало (5 !-1)\n  Ошибка в строке 1 - нет имени точки\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"check"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    const Result r = RunProgram(kCli, args);
    EXPECT_EQ(c.out, r.out) << testing::PrintToString(c.options);
    EXPECT_EQ(c.out.find("!-") == std::string::npos ? 0 : 1, r.status) << r.err;
  }
  // The code column in the JSON point list.
  const Result json =
      RunProgram(kCli, {"check", "--json", "--points", "--separator", "tab", "--no-count-line",
                        "--columns", "name,x,y,h,code", kTotalStation});
  EXPECT_NE(std::string::npos, json.out.find("[\"Т1\", 6001401.112, 402001.334, 150.21, \"КР\"]"))
      << json.out;
}

TEST_F(CliReading, ValuesTheOptionsDoNotKnowAreUsageErrors) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--encoding", "koi8-r"},
                                               {"--separator", "pipe"},
                                               {"--columns", "y,y"},
                                               {"--skip-lines", "-1"},
                                               {"--skip-lines", "many"}}) {
    std::vector<std::string> all{"check"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(kShortCount);
    const Result r = RunProgram(kCli, all);
    EXPECT_EQ(2, r.status) << testing::PrintToString(args);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find(args[0])) << r.err;
  }
}

// Whole-number options take decimal digits only (the parser alone would read "0x10" as 16 and
// "010" as octal 8), and say their range in words in a message of a line.
TEST_F(CliReading, WholeNumbersInDecimalDigitsWithTheirRangeInWords) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i)
    twelve += "P" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
  const std::string points = dir_.Write("twelve.txt", twelve);
  const std::string dxf = dir_.Path("out.dxf");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string found;  // in the output (status 0) or in the message
  };
  const std::vector<std::string> check{"check", "--no-count-line", "--skip-lines"};
  const std::vector<std::string> exportTo{
      "export", "-o", dxf, "--layer", "A", points, "--no-count-line", "--decimals"};
  const auto with = [](std::vector<std::string> args, std::string value) {
    args.push_back(std::move(value));
    return args;
  };
  const std::string skipRange = "не является целым числом от 0 до 2147483647";
  const Case cases[] = {
      {with(check, "-1"), 2, skipRange},
      {with(check, "0x10"), 2, skipRange},
      {with(check, "1e1"), 2, skipRange},
      {with(check, "+5"), 2, skipRange},
      {with(check, " 5"), 2, skipRange},
      {with(check, "5 "), 2, skipRange},
      {with(check, ""), 2, skipRange},
      {with(check, "2147483648"), 2, skipRange},
      {with(check, "99999999999999999999999999"), 2, skipRange},
      {with(check, "010"), 0, "twelve (2)"},
      {with(check, "0"), 0, "twelve (12)"},
      {with(exportTo, "0x5"), 2, "не является целым числом от 0 до 8"},
      {with(exportTo, "9"), 2, "не является целым числом от 0 до 8"},
      {with(exportTo, "010"), 2, "не является целым числом от 0 до 8"},
      {with(exportTo, "-0"), 2, "не является целым числом от 0 до 8"},
      {with(exportTo, "07"), 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (args.front() == "check") args.push_back(points);
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = RunProgram(kCli, args);
    EXPECT_EQ(c.status, r.status) << r.err;
    if (c.status == 0) {
      EXPECT_NE(std::string::npos, r.out.find(c.found)) << r.out;
    } else {
      EXPECT_NE(std::string::npos, r.err.find(c.found)) << r.err;
      // The option, the value and the range, and the hint to the help: two short lines.
      EXPECT_LT(r.err.size(), 200u + c.args.back().size()) << r.err;
    }
  }
}

// "--comment=" gives an empty value, and "--layer=" an empty name: the argument after them is
// no value.
TEST_F(CliReading, AnEmptyValueWrittenWithEqualsIsEmpty) {
  const std::string first = dir_.Write("c1.txt", "1\n#1 1 2\n");
  const std::string second = dir_.Write("c2.txt", "1\nP2 3 4\n");
  const Result checked = RunProgram(kCli, {"check", "--comment=", first, second});
  EXPECT_EQ(0, checked.status) << checked.err;
  EXPECT_EQ("c1 (1)\nc2 (1)\n", checked.out) << "no comment prefix: \"#1\" is a point";

  // The first file is not taken for the layer's name: an empty name is refused.
  const std::string dxf = dir_.Path("empty-name.dxf");
  const Result exported = RunProgram(kCli, {"export", "-o", dxf, "--layer=", first, second});
  EXPECT_EQ(2, exported.status) << exported.err;
  EXPECT_FALSE(std::filesystem::exists(dxf));
  for (const Result& refused :
       {exported, RunProgram(kCli, {"export", "-o", dxf, "--layer", "", first, second}),
        RunProgram(kCli,
                   {"--lang", "en", "project", "create", dir_.Path("p.krv"), "--layer=", first})}) {
    EXPECT_EQ(2, refused.status) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("--layer: ")) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("NAME FILE")) << refused.err;
    EXPECT_EQ(std::string::npos, refused.err.find("c1")) << "the file is no name: " << refused.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("p.krv")));

  // A value after "=" and operands after "--" are as before.
  const Result hashed = RunProgram(kCli, {"check", "--comment=#", first, second});
  EXPECT_EQ(std::string::npos, hashed.out.find("c1 (1)")) << hashed.out;
  EXPECT_NE(std::string::npos, hashed.out.find("c2 (1)")) << hashed.out;
  const Result operand = RunProgram(kCli, {"check", "--", first});
  EXPECT_EQ("c1 (1)\n", operand.out) << operand.err;
}

// The options stored with each point file read the whole project; options given on the
// command line override them for every file.
TEST_F(CliReading, AProjectKeepsEachFilesOptions) {
  auto project = NewObject<TKV_Project>();
  auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
  layer->SetName("Съёмка");
  auto add = [&](const std::string& path, void (*options)(TKV_ReadOptions&)) {
    auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
    file->SetFileName(path);
    file->SetNameFromFile();
    TKV_ReadOptions read;
    options(read);
    file->SetReadOptions(read);
  };
  add(kCp1251, [](TKV_ReadOptions&) {});
  add(kTotalStation, [](TKV_ReadOptions& o) {
    o.separator = TKV_Separator::Tab;
    o.countLine = false;
    o.codeColumn = true;
  });
  add(kHeader, [](TKV_ReadOptions& o) {
    o.countLine = false;
    o.skipLines = 2;
  });
  add(kShortCount, [](TKV_ReadOptions& o) {
    o.countLine = false;
    o.skipLines = 1;
  });
  const std::string krv = dir_.Path("survey.krv");
  project->SaveFile(krv);

  const std::string dxf = dir_.Path("survey.dxf");
  const Result r = RunProgram(kCli, {"export", krv, "-o", dxf});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      "пункты (6)\n"
      "  замечание: Файл прочитан в кодировке Windows-1251\n"
      "тахеометр (6)\n"
      "с-заголовком (6)\n"
      "мало (6)\n",
      r.err);
  const Result shown = RunProgram(kCli, {"project", "show", krv});
  EXPECT_EQ(0, shown.status) << shown.err;
  EXPECT_NE(std::string::npos, shown.out.find("    тахеометр (6)\n    с-заголовком (6)\n"))
      << shown.out;

  // Given options win over the stored ones: without skipped lines the header and the count
  // become failing points.
  const Result overridden =
      RunProgram(kCli, {"export", krv, "-o", dir_.Path("o.dxf"), "--skip-lines", "0"});
  EXPECT_EQ(1, overridden.status);
  EXPECT_NE(std::string::npos, overridden.err.find("тахеометр (6)\nс-заголовком (6 !-2)\n"))
      << overridden.err;

  KORVEL_NEED_EZDXF();
  const std::string script =
      "import ezdxf, sys\n"
      "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
      "names = {t.dxf.text for t in msp.query('TEXT') if t.dxf.layer.endswith('_Name')}\n"
      "print(len(msp.query('INSERT')), len(names), sorted(names)[0], sorted(names)[-1])\n";
  const Result py = RunProgram("/usr/bin/python3", {"-c", script, dxf});
  EXPECT_EQ(0, py.status) << py.err;
  EXPECT_EQ("24 24 H1 пп1022\n", py.out);
}
