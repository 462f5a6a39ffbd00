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
                                               {"--columns", "y,x"},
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
