// korvel-cli and the point formats: column orders of any fields through check --json, named
// formats saved, listed, used, overridden and deleted, and a project made with a format that
// reads the same where that format does not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "platform/Registry.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Args = std::vector<std::string>;

// A spreadsheet's export: name, code, Y, X, height, separated by semicolons, no count line;
// the second point has no code and no height.
const std::string kSheet = "П1;опора;200;100;15.5\nП2;;201;101;\n";
// Y, X and a height between blanks, with a count line.
const std::string kYXH = "2\n200 100 15.5\n201 101\n";

class CliFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    UseStore("config");
    sheet_ = dir_.Write("лист.csv", kSheet);
    yxh_ = dir_.Write("yxh.txt", kYXH);
  }
  void TearDown() override {
    SetEnv("XDG_CONFIG_HOME", std::nullopt);
    SetEnv("XDG_CONFIG_DIRS", std::nullopt);
    FreshSettings::DeleteProgramKeys();
  }

  // The settings of another computer (or user): a store of their own (on Windows, where the
  // registry is one, the programs' keys start empty again).
  void UseStore(const std::string& name) {
    SetEnv("XDG_CONFIG_HOME", dir_.Path(name));
    SetEnv("XDG_CONFIG_DIRS", dir_.Path(name + "-machine"));
    FreshSettings::DeleteProgramKeys();
  }

  static Result Cli(const Args& args) { return RunProgram(kCli, args); }

  // The "points_list" of check --json --points of `file` with `options`.
  static Result Points(const Args& options, const std::string& file) {
    Args args{"check", "--json", "--points"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(file);
    return Cli(args);
  }

  TempDir dir_;
  std::string sheet_, yxh_;
};

// What a JSON report holds from "points_list" on, without the closing brackets.
std::string PointsList(const std::string& json) {
  const auto at = json.find("\"points_list\": ");
  if (at == std::string::npos) return "<no points_list in " + json + ">";
  std::string list = json.substr(at + 15);
  return list.substr(0, list.rfind("]}") + 1);
}

}  // namespace

// Every column order the option takes, and every one it refuses, as check --json reports it.
TEST_F(CliFormats, ColumnOrdersAcceptedAndRefusedThroughCheckJson) {
  const Args sheet{"--separator", "semicolon", "--no-count-line"};
  struct Case {
    std::string columns;
    bool onSheet;  // else on the file of Y, X and heights
    int status;
    std::string got;  // the points list (status 0 or 1), or a part of the message (2)
  };
  const Case cases[] = {
      // Any order of the fields, letter case aside, passing columns over.
      {"name,code,y,x,h", true, 0,
       "[[\"П1\", 100, 200, 15.5, \"опора\"], [\"П2\", 101, 201, null, \"\"]]"},
      {"NAME;CODE;Y;X;H;SKIP", true, 0,
       "[[\"П1\", 100, 200, 15.5, \"опора\"], [\"П2\", 101, 201, null, \"\"]]"},
      {"name,skip,y,x,h", true, 0, "[[\"П1\", 100, 200, 15.5], [\"П2\", 101, 201, null]]"},
      // X the last column: "100;15.5" fails, the line without a height does not.
      {"skip,name,y,x", true, 1, "[[\"\", 101, 201, null]]"},
      {"code name y x h", true, 0,
       "[[\"опора\", 100, 200, 15.5, \"П1\"], [\"\", 101, 201, null, \"П2\"]]"},
      // Without a name column the points are numbered.
      {"y,x,h", false, 0, "[[\"1\", 100, 200, 15.5], [\"2\", 101, 201, null]]"},
      // Today's values keep their meaning: the height optional, the code after it.
      {"x,y", false, 0, "[[\"1\", 200, 100, 15.5], [\"2\", 201, 101, null]]"},
      {"x,y,code", false, 0, "[[\"1\", 200, 100, 15.5, \"\"], [\"2\", 201, 101, null, \"\"]]"},
      {"name,x,y", false, 1, "[[\"200\", 100, 15.5, null]]"},
      // Refused, saying why.
      {"name,x,x,y", true, 2, "поле x указано дважды"},
      {"name,code,y,h,code", true, 2, "поле code указано дважды"},
      {"name,y,h", true, 2, "нет столбца x"},
      {"name,x,h", true, 2, "нет столбца y"},
      {"name,x,y,z", true, 2, "\"z\" не является полем: возможны name, x, y, h, code и skip"},
      {",", true, 2, "не указано ни одного столбца"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    Args options = c.onSheet ? sheet : Args{};
    options.insert(options.end(), {"--columns", c.columns});
    const Result r = Points(options, c.onSheet ? sheet_ : yxh_);
    EXPECT_EQ(c.status, r.status) << r.err;
    if (c.status == 2) {
      EXPECT_EQ("", r.out);
      EXPECT_NE(std::string::npos, r.err.find("--columns")) << r.err;
      EXPECT_NE(std::string::npos, r.err.find(c.got)) << r.err;
    } else {
      EXPECT_EQ(c.got, PointsList(r.out)) << r.out;
    }
  }
  // The last column takes the rest of the line: more fields than columns are said so.
  const Result more =
      Points({"--separator", "semicolon", "--no-count-line", "--columns", "skip,name,y,x"}, sheet_);
  EXPECT_NE(std::string::npos, more.out.find("{\"line\": 1, \"kind\": \"bad_x\", \"text\": "
                                             "\"100;15.5\"}"))
      << more.out;
  EXPECT_NE(std::string::npos, more.out.find("\"kind\": \"fields_hint\"")) << more.out;
  // --code-column stands for a code after the height.
  EXPECT_EQ(PointsList(Points({"--columns", "y,x,h,code"}, yxh_).out),
            PointsList(Points({"--columns", "y,x,h", "--code-column"}, yxh_).out));
  // A line that ends before X: its own kind.
  const Result short_ = Points({"--columns", "name,code,y,x"}, dir_.Write("s.txt", "1\nP1 K 5\n"));
  EXPECT_NE(std::string::npos, short_.out.find("\"kind\": \"no_x\"")) << short_.out;
}

TEST_F(CliFormats, SavedListedUsedOverriddenAndDeleted) {
  // Nothing saved: every use of a name says so.
  EXPECT_EQ("", Cli({"format", "list"}).out);
  const Result none = Cli({"check", "--format", "лист", sheet_});
  EXPECT_EQ(2, none.status);
  EXPECT_NE(std::string::npos, none.err.find("не сохранено ни одного формата")) << none.err;

  const Args sheetOptions{"--separator", "semicolon", "--no-count-line", "--columns",
                          "name,code,y,x,h"};
  Args save{"format", "save", "Лист Excel"};
  save.insert(save.end(), sheetOptions.begin(), sheetOptions.end());
  Result saved = Cli(save);
  ASSERT_EQ(0, saved.status) << saved.err;
  EXPECT_EQ(
      "Формат \"Лист Excel\" сохранён: --separator semicolon --columns name,code,y,x,h "
      "--no-count-line\n",
      saved.out);
  saved = Cli({"format", "save", "Leica", "--encoding", "cp1251", "--comment", "# x"});
  ASSERT_EQ(0, saved.status) << saved.err;

  EXPECT_EQ(
      "Leica\t--encoding cp1251 --comment '# x'\n"
      "Лист Excel\t--separator semicolon --columns name,code,y,x,h --no-count-line\n",
      Cli({"format", "list"}).out);
  EXPECT_EQ(
      "[\n"
      "{\"name\": \"Leica\", \"encoding\": \"cp1251\", \"separator\": \"space\", \"columns\": "
      "\"name,x,y,h\", \"skip_lines\": 0, \"comment\": \"# x\", \"count_line\": true},\n"
      "{\"name\": \"Лист Excel\", \"encoding\": \"auto\", \"separator\": \"semicolon\", "
      "\"columns\": \"name,code,y,x,h\", \"skip_lines\": 0, \"comment\": \"\", \"count_line\": "
      "false}\n"
      "]\n",
      Cli({"format", "list", "--json"}).out);
  EXPECT_EQ(
      "name: Лист Excel\nencoding: auto\nseparator: semicolon\ncolumns: name,code,y,x,h\n"
      "skip_lines: 0\ncomment: \ncount_line: false\n",
      Cli({"format", "show", "лист excel"}).out);

  // Used: as if its options were given (the name in any letter case).
  Args given{"check", "--json", "--points"};
  given.insert(given.end(), sheetOptions.begin(), sheetOptions.end());
  given.push_back(sheet_);
  const Result byOptions = Cli(given);
  const Result byFormat = Cli({"check", "--json", "--points", "--format", "ЛИСТ EXCEL", sheet_});
  EXPECT_EQ(0, byFormat.status) << byFormat.err;
  EXPECT_EQ(byOptions.out, byFormat.out);
  // Options beside it override its own: a count line back, another column order.
  const Result counted = Cli({"check", "--format", "Лист Excel", "--no-count-line=false", sheet_});
  EXPECT_EQ(1, counted.status) << "the first line is no count";
  EXPECT_EQ(
      "[[\"П1\", 100, 200, 15.5], [\"П2\", 101, 201, null]]",
      PointsList(Points({"--format", "Лист Excel", "--columns", "name,skip,y,x,h"}, sheet_).out));
  // A format to start from when saving another.
  saved =
      Cli({"format", "save", "Лист с заголовком", "--format", "лист excel", "--skip-lines", "1"});
  EXPECT_EQ(
      "Формат \"Лист с заголовком\" сохранён: --separator semicolon --columns name,code,y,x,h "
      "--skip-lines 1 --no-count-line\n",
      saved.out);
  // Saved again under a name in other letters: replaced.
  saved = Cli({"format", "save", "LEICA", "--encoding", "utf-8"});
  EXPECT_EQ("Формат \"LEICA\" заменён: --encoding utf-8\n", saved.out);

  // An unknown name: 2 and the formats there are, nothing read.
  for (const Args& args :
       {Args{"check", "--format", "Trimble", sheet_},
        Args{"export", "-o", dir_.Path("x.dxf"), "--format", "Trimble", "--layer", "L", sheet_},
        Args{"project", "create", dir_.Path("x.krv"), "--format", "Trimble", "--layer", "L",
             sheet_},
        Args{"format", "show", "Trimble"}, Args{"format", "delete", "Trimble"}}) {
    const Result r = Cli(args);
    EXPECT_EQ(2, r.status) << testing::PrintToString(args);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(
        "korvel-cli: Формата \"Trimble\" нет; есть форматы: LEICA, Лист Excel, Лист с "
        "заголовком\n",
        r.err);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("x.dxf")));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("x.krv")));

  EXPECT_EQ("Формат \"LEICA\" удалён\n", Cli({"format", "delete", "leica"}).out);
  EXPECT_EQ("Формат \"Лист Excel\" удалён\n", Cli({"format", "delete", "Лист Excel"}).out);
  EXPECT_EQ(
      "Лист с заголовком\t--separator semicolon --columns name,code,y,x,h --skip-lines 1 "
      "--no-count-line\n",
      Cli({"format", "list"}).out);
  // A name that cannot name a format.
  const Result badName = Cli({"format", "save", " "});
  EXPECT_EQ(2, badName.status);
  EXPECT_NE(std::string::npos, badName.err.find("имя формата не может быть пустым")) << badName.err;
}

// A store that cannot be read: 3 and why, nothing else done.
TEST_F(CliFormats, FormatsThatCannotBeReadAreSaid) {
#ifdef _WIN32
  GTEST_SKIP() << "a store file that is a folder is the SQLite store's case; Windows keeps the "
                  "settings in its registry";
#endif
  const std::string store = TRegistry::StoreLocation(TRegistryRoot::CurrentUser);
  std::filesystem::create_directories(store);  // a folder where the file should be
  for (const Args& args : {Args{"format", "list"}, Args{"check", "--format", "Лист", sheet_},
                           Args{"format", "save", "Лист"}}) {
    const Result r = Cli(args);
    EXPECT_EQ(3, r.status) << testing::PrintToString(args) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find("korvel-cli: Формат")) << r.err;
  }
  // Without --format the store is not needed.
  EXPECT_EQ(0, Cli({"check", "--separator", "semicolon", "--no-count-line", "--columns",
                    "name,code,y,x,h", sheet_})
                   .status);
}

// The project stores the options of each file and the format's name only as a hint: opened
// where that format does not exist, it reads the same and keeps the hint.
TEST_F(CliFormats, AProjectMadeWithAFormatReadsTheSameWhereTheFormatIsMissing) {
  ASSERT_EQ(0, Cli({"format", "save", "Лист", "--separator", "semicolon", "--no-count-line",
                    "--columns", "name,code,y,x,h"})
                   .status);
  const std::string project = dir_.Path("съёмка.krv");
  const Result created =
      Cli({"project", "create", project, "--format", "лист", "--layer", "Съёмка", sheet_});
  ASSERT_EQ(0, created.status) << created.err;
  const Result here = Cli({"project", "show", "--json", project});
  ASSERT_EQ(0, here.status) << here.err;
  EXPECT_NE(std::string::npos, here.out.find("{\"code\": 65585, \"name\": \"FormatName\", "
                                             "\"value\": \"Лист\"}"))
      << here.out;
  const std::string dxfHere = dir_.Path("here.dxf");
  ASSERT_EQ(0, Cli({"export", project, "-o", dxfHere}).status);

  UseStore("elsewhere");
  EXPECT_EQ("", Cli({"format", "list"}).out);
  const Result there = Cli({"project", "show", "--json", project});
  EXPECT_EQ(0, there.status) << there.err;
  EXPECT_EQ(here.out, there.out);
  const std::string dxfThere = dir_.Path("there.dxf");
  ASSERT_EQ(0, Cli({"export", project, "-o", dxfThere}).status);
  EXPECT_EQ(ReadBytes(dxfHere), ReadBytes(dxfThere));
  // Its points, as the format read them.
  EXPECT_NE(std::string::npos, here.out.find("\"display\": \"лист (2)\"")) << here.out;
}
