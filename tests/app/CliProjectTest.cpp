// korvel-cli project create / project show / export PROJECT.krv, end to end: the built
// program on fixture point files. A project written by create opens with show and exports
// to the very DXF that the equivalent export --layer call writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Runs the command-line program as a child process and compares its exit status, standard output
// and standard error with exact expectations. A test usually copies or writes point files into its
// temporary folder, builds a project from them with "project create", then reads that project back
// through "project show" or "export". Nothing is passed between the runs except the files on disk,
// so whatever a later command reports must come from the saved project and the point files it
// names. The damaged projects are made by altering the bytes of a good one.
const std::string kData = KORVEL_TEST_DATA "/points/";
const std::string kPython = "/usr/bin/python3";

Result Cli(const std::vector<std::string>& args) { return RunProgram(kCli, args); }

// GoogleTest builds a new fixture object for each test, so each has its own dir_ and may overwrite
// or delete files there without touching the shared test data or another test.
class CliProject : public ::testing::Test {
 protected:
  void SetUp() override {
    // FAIL() is a fatal failure, and after one in SetUp GoogleTest does not run the test body, so
    // a missing program gives this one message instead of a series of failed runs.
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
  // Copies a fixture point file into the test's folder (so that it can be changed).
  std::string Fixture(const std::string& name) { return dir_.Write(name, ReadBytes(kData + name)); }
  TempDir dir_;
};

// The number after "!-" counts the failed lines only: three errors and one notice give "2 !-3".
// The tree of "project show" indents the same text four spaces deeper, which is why it is spelled
// out again there.
const std::string kErrorsReport =
    "errors (2 !-3)\n"
    "  Ошибка в строке 3 - нет имени точки\n"
    "  Ошибка в строке 4 - ошибка считывания значения X: 1.000,5\n"
    "  Ошибка в строке 5 - ошибка считывания значения Z: 15.3 7\n"
    "  замечание: Строка 6: полей больше, чем столбцов (пробел в имени точки?): укажите "
    "разделитель или столбцы\n";

// Builds one drawing by way of a saved project and one directly from the command line, then
// compares their bytes. Status 1 is expected throughout because the bad lines are met again on
// each reading, yet the output files are still written.
TEST_F(CliProject, CreateShowAndExportAsTheEquivalentLayerExport) {
  const std::string stations = Fixture("stations.txt");
  const std::string errors = Fixture("errors.txt");
  const std::string crlf = Fixture("bom-crlf.txt");
  const std::string project = dir_.Path("survey.krv");
  // Shared by "create" and the direct export, so the two cannot drift apart. A layer takes all the
  // files after its name: the first gets two, the second one.
  const std::vector<std::string> layers{"--layer", "Опорные",  stations, crlf,
                                        "--layer", "Контроль", errors};

  std::vector<std::string> create{"project", "create", project};
  create.insert(create.end(), layers.begin(), layers.end());
  // Given here but not to the later export of the project, while the direct export gets it itself.
  // The drawings can therefore match only if the project carries the setting.
  create.push_back("--3d");
  const Result created = Cli(create);
  EXPECT_EQ(1, created.status) << created.err;  // errors.txt has bad lines
  EXPECT_EQ("stations (3)\nbom-crlf (2)\n" + kErrorsReport, created.err);
  EXPECT_EQ("", created.out);
  ASSERT_TRUE(std::filesystem::exists(project));

  // Here the tree and its messages are the result and go to standard output; "create" wrote its
  // report to standard error.
  const Result shown = Cli({"project", "show", project});
  EXPECT_EQ(1, shown.status) << shown.err;
  EXPECT_EQ(
      "Проект 1\n"
      "  Опорные\n"
      "    stations (3)\n"
      "    bom-crlf (2)\n"
      "  Контроль\n"
      "    errors (2 !-3)\n"
      "      Ошибка в строке 3 - нет имени точки\n"
      "      Ошибка в строке 4 - ошибка считывания значения X: 1.000,5\n"
      "      Ошибка в строке 5 - ошибка считывания значения Z: 15.3 7\n"
      "      замечание: Строка 6: полей больше, чем столбцов (пробел в имени точки?): укажите "
      "разделитель или столбцы\n",
      shown.out);
  EXPECT_EQ("", shown.err);

  const std::string fromProject = dir_.Path("project.dxf");
  const std::string fromLayers = dir_.Path("layers.dxf");
  const Result exported = Cli({"export", project, "-o", fromProject});
  EXPECT_EQ(1, exported.status) << exported.err;
  std::vector<std::string> direct{"export", "-o", fromLayers, "--3d"};
  direct.insert(direct.end(), layers.begin(), layers.end());
  const Result layered = Cli(direct);
  EXPECT_EQ(1, layered.status) << layered.err;
  const std::string dxf = ReadBytes(fromProject);
  // Without this check two empty results would compare as equal and the test would pass.
  EXPECT_FALSE(dxf.empty());
  // A plain == inside EXPECT_TRUE keeps a mismatch from printing both whole drawings.
  EXPECT_TRUE(dxf == ReadBytes(fromLayers)) << "the two drawings differ";
}

TEST_F(CliProject, ThePointFilesAreReadAgainWhenTheProjectOpens) {
  const std::string stations = Fixture("stations.txt");
  const std::string project = dir_.Path("p.krv");
  ASSERT_EQ(0, Cli({"project", "create", project, "--layer", "A", stations}).status);
  // Overwrites the file under the path the project refers to. The original holds 3 points, so
  // "stations (1)" can only come from a new reading; points kept in the project would still give
  // 3.
  dir_.Write("stations.txt", "1\nP1 10 20\n");
  EXPECT_EQ("Проект 1\n  A\n    stations (1)\n", Cli({"project", "show", project}).out);

  // A point file that is gone: reported, the others shown, status 3.
  std::filesystem::remove(stations);
  const Result missing = Cli({"project", "show", project});
  EXPECT_EQ(3, missing.status);
  EXPECT_EQ("Проект 1\n  A\n    stations (0)\n", missing.out);
  EXPECT_NE(std::string::npos, missing.err.find(stations)) << missing.err;
}

TEST_F(CliProject, RelativePointFilePathsAreStoredInFull) {
  Fixture("stations.txt");
  const std::string project = dir_.Path("p.krv");
  // Run in the fixtures' folder: the child starts in the current folder of this process.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(ToPath(dir_.Path("")));
  const Result made = Cli({"project", "create", "p.krv", "--layer", "A", "stations.txt"});
  // The current folder belongs to the whole process, so it is put back before the ASSERT below,
  // which returns from the test when it fails.
  std::filesystem::current_path(cwd);
  ASSERT_EQ(0, made.status) << made.err;
  // Run from the original folder, where the bare name "stations.txt" would not lead to the
  // fixture.
  const Result shown = Cli({"project", "show", project, "--json"});
  EXPECT_EQ(0, shown.status) << shown.err;
  std::string stations;  // as a JSON string: a Windows path's "\" doubled
  // The inner += returns the string itself, so the outer one appends to it again: a backslash is
  // added twice, any other character once. For example, C:\a becomes C:\\a.
  for (const char c : dir_.Path("stations.txt"))
    (stations += c) += c == '\\' ? "\\" : "";
  // The surrounding quotes make the match cover a whole JSON string, not a piece of a longer path.
  EXPECT_NE(std::string::npos, shown.out.find("\"" + stations + "\"")) << shown.out;
}

TEST_F(CliProject, JsonTreeAsPythonReadsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "the JSON is read by Linux's Python, which a Windows program cannot start";
#else
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "no " << kPython;
  const std::string errors = Fixture("errors.txt");
  const std::string project = dir_.Path("p.krv");
  // The option is passed explicitly so that the False expected for SwapXY below is a value the
  // command set; status 1 comes from the bad lines in the point file.
  ASSERT_EQ(
      1, Cli({"project", "create", project, "--layer", "Слой 001", errors, "--no-swap-xy"}).status);
  const Result shown = Cli({"project", "show", project, "--json"});
  EXPECT_EQ(1, shown.status);
  const std::string json = dir_.Write("tree.json", shown.out);
  // One line per object: depth, class, name, display, the number of messages, then the
  // project's two export options and the point file's bound path.
  const std::string script =
      "import json, sys\n"
      "root = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
      "def walk(node, depth):\n"
      "    assert set(node) >= {'class', 'name', 'display', 'properties', 'children', "
      "'messages'}, node.keys()\n"
      "    print(depth, node['class'], node['name'], node['display'], len(node['messages']))\n"
      "    for child in node['children']: walk(child, depth + 1)\n"
      "walk(root, 0)\n"
      "def props(node): return {p['code']: (p['name'], p['value']) for p in node['properties']}\n"
      "print(props(root)[65537], props(root)[65538])\n"
      "print(props(root['children'][0]['children'][0])[6] == ('FileName', sys.argv[2]))\n";
  // With -c, sys.argv[0] is "-c" itself, so the JSON file is argv[1] and the point file's path
  // argv[2]. Invalid UTF-8, broken JSON or a missing key raises an exception in the script, which
  // shows up as a non-zero status.
  const Result parsed = RunProgram(kPython, {"-c", script, json, errors});
  EXPECT_EQ(0, parsed.status) << parsed.err;
  // The point file has 3 messages, one per failed line; the notice seen in the text report is not
  // among them.
  EXPECT_EQ(
      "0 TKV_Project Проект 1 Проект 1 0\n"
      "1 TKV_DxfLayer Слой 001 Слой 001 0\n"
      "2 TKV_PointFile errors errors (2 !-3) 3\n"
      "('SwapXY', False) ('Use3D', False)\n"
      "True\n",
      parsed.out);
#endif
}

// Status 5 is expected when the project file itself cannot be read or written, 3 when a point file
// cannot be read, and 2 when the command line is incomplete.
TEST_F(CliProject, ExitStatuses) {
  const std::string stations = Fixture("stations.txt");
  const std::string good = dir_.Path("good.krv");
  ASSERT_EQ(0, Cli({"project", "create", good, "--layer", "A", stations}).status);
  // Taken from a project that was created successfully, so the cut and the extended copies differ
  // from a valid file only in the damage done to them.
  const std::string bytes = ReadBytes(good);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string inErr;  // a part of the reason on standard error
  };
  const std::string cut = dir_.Write("cut.krv", bytes.substr(0, bytes.size() / 2));
  const std::string other = dir_.Write("other.krv", ReadBytes(stations));
  const std::string missing = dir_.Path("missing.krv");
  const std::string junk = dir_.Write("junk.krv", bytes + "junk");
  // The length 6 is needed because the header contains zero bytes: built from the literal alone,
  // the string would end after 3 bytes. With the filler the file is 4102 bytes long.
  const std::string ffs =
      dir_.Write("ff.krv", std::string("SO\x01\x00\x01\x00", 6) + std::string(4096, '\xFF'));
  const Case cases[] = {
      {"show a file with junk after the end", {"project", "show", junk}, 5, junk},
      {"show a header and 4 KiB of FF", {"project", "show", ffs}, 5, ffs},
      {"export a file with junk after the end",
       {"export", junk, "-o", dir_.Path("x.dxf")},
       5,
       junk},
      {"show a cut file", {"project", "show", cut}, 5, cut},
      {"show a point file", {"project", "show", other}, 5, "это похоже на файл точек"},
      {"show a missing file", {"project", "show", missing}, 5, missing},
      {"export a cut file", {"export", cut, "-o", dir_.Path("x.dxf")}, 5, cut},
      {"create into a missing folder",
       {"project", "create", dir_.Path("no/p.krv"), "--layer", "A", stations},
       5,
       dir_.Path("no/p.krv")},
      {"create with an unreadable point file",
       {"project", "create", dir_.Path("q.krv"), "--layer", "A", dir_.Path("none.txt")},
       3,
       dir_.Path("none.txt")},
      {"show without a file", {"project", "show"}, 2, "FILE"},
      {"project without a command", {"project"}, 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(c.status, r.status) << c.name << "\n" << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.inErr)) << c.name << "\n" << r.err;
    // A command that fails on the project file must not leave a partial tree on standard output.
    if (c.status == 5) {
      EXPECT_EQ("", r.out) << c.name;
    }
  }
  // Both failing exports name this same path, so one check after the loop covers them.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("x.dxf")));
}

}  // namespace

// A folder and files named in Cyrillic, with blanks, given as the system spells paths (on
// Windows a drive letter and "\"), and a point file with CR LF lines: create, show and export
// find every file, and the drawing is byte for byte the one of the same file in a plain folder.
TEST_F(CliProject, CyrillicFolderAndFileNames) {
  // The second point has no third number, yet both are expected to count, hence "(2)" below.
  const std::string points =
      "2\r\nпп1 6001234.512 401876.234 152.418\r\nРп2 6001102.745 402317.019\r\n";
  std::string drawings[2];
  // The list holds character pointers; declaring folder as std::string makes the later comparison
  // with "plain" compare text, not addresses.
  for (const std::string folder : {"Съёмка участка", "plain"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directory(ToPath(dir_.Path(folder)));
    const auto in = [&](const std::string& name) {
      return FromPath(ToPath(dir_.Path(folder)) / ToPath(name));  // "\" on Windows
    };
    const std::string file = dir_.Write(in("пункты ОМЗ.txt"), points);
    ASSERT_EQ(0, Cli({"project", "create", in("проект.krv"), "--layer", "Пункты", file}).status);
    const Result shown = Cli({"project", "show", in("проект.krv")});
    EXPECT_EQ(0, shown.status) << shown.err;
    // The same text is expected in both passes, since the tree shows the point file's name without
    // its folder or extension.
    EXPECT_EQ("Проект 1\n  Пункты\n    пункты ОМЗ (2)\n", shown.out);
    const Result exported = Cli({"export", in("проект.krv"), "-o", in("чертёж.dxf")});
    EXPECT_EQ(0, exported.status) << exported.err;
    // The comparison serves as the index: false stores the Cyrillic folder's drawing in 0, true
    // the plain one's in 1.
    drawings[folder == "plain"] = ReadBytes(in("чертёж.dxf"));
  }
  EXPECT_NE("", drawings[0]);
  EXPECT_TRUE(drawings[0] == drawings[1]) << "the drawing depends on the folder";
}
