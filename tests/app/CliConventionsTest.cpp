// korvel-cli as scripts and users expect a command-line tool to behave: every text in the
// language asked for, JSON that no language changes, honest exit statuses, standard streams,
// the language stored for both programs, and an installed copy that finds its catalogues.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "common/Env.h"
#include "common/Portable.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Whether UTF-8 text holds a Cyrillic letter (U+0400 to U+04FF).
bool HasCyrillic(const std::string& text) {
  // Comparing i + 1 with the size, not i with size() - 1, keeps an empty text out of the loop:
  // size() is unsigned, and 0 - 1 would wrap to a huge bound. Texts of no bytes or one byte give
  // false.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    // Where char is signed, a byte such as 0xD0 is negative and would fail the range tests below,
    // hence the casts.
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // The pairs D0 80 to D3 BF are exactly U+0400 to U+04FF: "ф" (U+0444) is D1 84. A lead byte
    // cannot be taken for the second byte of another letter, as those lie in 80 to BF, so stepping
    // byte by byte gives no false match in valid UTF-8.
    if (lead >= 0xD0 && lead <= 0xD3 && next >= 0x80 && next <= 0xBF) return true;
  }
  return false;
}

// A settings store of its own and ASCII fixtures, so that every Cyrillic letter seen comes
// from a text of the program.
class CliConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    // FAIL() returns from SetUp, and after a fatal failure there googletest does not run the
    // test's body.
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    // The second point has no height, which is accepted: checking this file gives status 0.
    good_ = dir_.Write("good.txt", "2\nP1 100 200 10.5\nP2 101 201\n");
    // The count line agrees with the three data lines, so the errors come from the points
    // themselves: "1x" is no number, and P3 has no coordinates.
    bad_ = dir_.Write("bad.txt", "3\nP1 100 200\nP2 1x 5\nP3\n");
    // The count line promises three points and one follows, which makes checking this file end
    // with status 1.
    short_ = dir_.Write("short.txt", "3\nP1 1 2\n");
    project_ = dir_.Path("p.krv");
    // Status 1 is wanted here: the errors of bad.txt are reported, yet the project is still
    // created, and later tests read it.
    const Result made = Cli({"--lang", "en", "project", "create", project_, "--layer", "A", good_,
                             "--layer", "B", bad_});
    ASSERT_EQ(1, made.status) << made.err;
    // Well-formed XML that holds no project, for the convert case that must end with status 5.
    notProject_ = dir_.Write("x.xml", "<x/>\n");
  }

  static Result Cli(const std::vector<std::string>& args, const std::string& environment = {}) {
    return RunProgram(kCli, args, environment);
  }

  // Must stay declared before settings_, whose initializer calls dir_.Path(): members are built in
  // the order of declaration and destroyed in reverse, so the folder object also outlives the
  // settings.
  TempDir dir_;
  FreshSettings settings_{dir_.Path("")};
  std::string good_, bad_, short_, project_, notProject_;
};

}  // namespace

// Each case runs twice, with "--lang en" and without a language, and both runs must end with the
// same status.
TEST_F(CliConventions, EveryCommandSpeaksTheLanguageAskedForWithItsStatus) {
  const std::string out = dir_.Path("out.dxf");
  const std::string missing = dir_.Path("missing.txt");
  // Files that give notices (Windows-1251 names "№1", "№2"; tabs without a count line; a
  // header after the count line; a name twice): their texts are translated, the JSON is not.
  const std::string cp1251 = dir_.Write("cp1251.txt",
                                        "2\n\xB9"
                                        "1 100 200\n\xB9"
                                        "2 101 201\n");
  const std::string tabs = dir_.Write("tabs.txt", "P1\t100\t200\t10\nP2\t101\t201\t11\n");
  const std::string header = dir_.Write("header.txt", "2\nName X Y H\nP1 1 2 3\nP2 4 5 6\n");
  const std::string twice = dir_.Write("twice.txt", "2\nP1 1 2\nP1 3 4\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    bool russian;  // without --lang, a Russian text is expected
    bool json;     // the standard output is JSON, the same in both languages
  };
  // The cases run in this order against one folder and one settings store. No case may store a
  // language successfully ("xx" is refused), or the later runs without --lang would no longer be
  // Russian. The statuses also show which trouble wins: bad and short files together give 1, and a
  // missing file added to them raises it to 3.
  const std::vector<Case> cases = {
      {{"--help"}, 0, true, false},
      {{"--version"}, 0, true, false},
      {{}, 2, true, false},
      {{"frobnicate"}, 2, true, false},
      {{"check", "--help"}, 0, true, false},
      {{"check", good_}, 0, false, false},
      {{"check", bad_, short_}, 1, true, false},
      {{"check", missing}, 3, true, false},
      {{"check", "-"}, 1, true, false},
      {{"check", "--json", "--points", good_, bad_, short_, missing}, 3, true, true},
      {{"check", "--json", cp1251, tabs, header, twice}, 1, false, true},
      {{"check", "--json", "--separator", "auto", "--no-count-line", tabs}, 0, false, true},
      {{"check", "--points", good_}, 2, true, false},
      {{"check"}, 2, true, false},
      {{"export", "--help"}, 0, true, false},
      {{"export", "-o", out}, 2, true, false},
      {{"export", "-o", out, "--allow-empty"}, 0, false, false},
      {{"export", "-o", out, "--layer", "A", good_}, 0, false, false},
      {{"export", "-o", "-", "--layer", "A", good_}, 0, false, false},
      {{"export", "-o", out, "--layer", good_, bad_}, 1, true, false},
      {{"export", good_, "-o", out}, 5, true, false},
      {{"export", "-o", out, "--swap-xy", "--no-swap-xy", "--layer", "A", good_}, 2, true, false},
      {{"export", project_, "-o", out, "--3d"}, 1, true, false},
      {{"export", "-o", out, "--layer", "A", good_, "--text-height", "1.5", "--decimals", "1",
        "--no-empty-height", "--point-nodes", "--3d-markers", "--layer-colours", "--extents"},
       0,
       false,
       false},
      {{"export", "-o", out, "--layer", "A", good_, "--text-height", "-1"}, 2, true, false},
      {{"export", "-o", out, "--layer", "A", good_, "--decimals", "x"}, 2, true, false},
      {{"export", "-o", out, "--layer", "A", good_, "--point-nodes=maybe"}, 2, true, false},
      {{"project"}, 2, true, false},
      {{"project", "--help"}, 0, true, false},
      {{"project", "frobnicate"}, 2, true, false},
      {{"project", "show", project_}, 1, true, false},
      {{"project", "show", project_, "--json"}, 1, false, true},
      {{"project", "show", good_}, 5, true, false},
      {{"project", "show", missing}, 5, true, false},
      {{"project", "create", dir_.Path("q.krv"), "--layer", "A", good_}, 0, false, false},
      {{"project", "create", dir_.Path("q.krv"), "--layer", "A", good_, "--decimals", "9"},
       2,
       true,
       false},
      {{"project", "convert", project_, dir_.Path("p.xml")}, 0, false, false},
      {{"project", "convert", notProject_, dir_.Path("y.krv")}, 5, true, false},
      {{"project", "convert", good_, dir_.Path("y.xml")}, 2, true, false},
      {{"registry", "--help"}, 0, true, false},
      {{"registry", "dump", "NoSuchKey"}, 3, true, false},
      {{"config", "show"}, 0, true, false},
      {{"config", "language", "xx"}, 2, true, false},
      {{"config"}, 2, true, false},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& arg : c.args)
      name += " " + arg;
    // --lang at the end: it is accepted anywhere.
    std::vector<std::string> english = c.args;
    // Appended to a copy, since c.args is run again below without the option. The case with no
    // arguments becomes a bare "--lang en" and must still give status 2.
    english.insert(english.end(), {"--lang", "en"});
    const Result en = Cli(english);
    EXPECT_EQ(c.status, en.status) << name << "\n" << en.err;
    // The sign "№" of the Windows-1251 names does not trip this check: it is U+2116, in UTF-8 E2
    // 84 96, outside the Cyrillic block.
    EXPECT_FALSE(HasCyrillic(en.out)) << name << "\n" << en.out;
    EXPECT_FALSE(HasCyrillic(en.err)) << name << "\n" << en.err;

    // Without --lang and with nothing stored, this relies on the fallback to Russian, which
    // LanguageComesFromOptionStoreEnvironmentThenRussian tests by itself.
    const Result ru = Cli(c.args);
    EXPECT_EQ(c.status, ru.status) << name << "\n" << ru.err;
    // Checked one way: false means that Russian text is not demanded, not that it is forbidden.
    // Where both russian and json are set, the Cyrillic has to come from the error stream, because
    // the standard output must equal the English run's, which has none.
    if (c.russian) {
      EXPECT_TRUE(HasCyrillic(ru.out + ru.err)) << name << "\n" << ru.out << ru.err;
    }
    // Nothing of the parser's or the system's English in the Russian texts.
    for (const char* word : {"Usage", "Options", "OPTIONS", "REQUIRED", "Subcommand", "required",
                             "requires", "excludes", "not expected", "Print this", "No such file",
                             "Excludes", "Needs", "Positionals"})
      EXPECT_EQ(std::string::npos, (ru.out + ru.err).find(word)) << name << "\n" << ru.err;
    if (c.json) {
      // The error stream is left out of the comparison, as its messages do follow the language.
      EXPECT_EQ(ru.out, en.out) << name;
    }
  }
  // Nothing was written where a command failed.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("y.krv")));
  // The two targets belong to the refused conversions above: y.krv to the XML that is no project,
  // y.xml to the point file given as a project.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("y.xml")));
}

TEST_F(CliConventions, RefusedCommandsWriteNothingAndSayWhy) {
  // The target exists beforehand with known bytes, so the comparison below shows a refused export
  // leaving an older drawing untouched.
  const std::string drawing = dir_.Write("old.dxf", "the drawing of yesterday");
  const Result empty = Cli({"export", "-o", drawing, "--lang", "en"});
  EXPECT_EQ(2, empty.status);
  EXPECT_NE(std::string::npos, empty.err.find("--allow-empty")) << empty.err;
  EXPECT_EQ("the drawing of yesterday", ReadBytes(drawing));

  // A point file given as a project is recognised, and the message has to show the form of command
  // that takes one.
  const Result asProject = Cli({"project", "show", good_, "--lang", "en"});
  EXPECT_NE(std::string::npos, asProject.err.find("looks like a point file")) << asProject.err;
  EXPECT_NE(std::string::npos, asProject.err.find("--layer NAME FILE")) << asProject.err;

  // The layer's name is left out, so the path of good.txt is taken as the name and bad.txt as the
  // layer's file. The message must quote that path for the user to notice the slip.
  const Result forgotten = Cli({"export", "-o", dir_.Path("f.dxf"), "--layer", good_, bad_});
  EXPECT_NE(std::string::npos, forgotten.err.find(good_)) << forgotten.err;

  // A file error names its path once.
  const Result missing = Cli({"project", "convert", dir_.Path("none.krv"), dir_.Path("n.xml")});
  EXPECT_EQ(5, missing.status);
  const std::string path = dir_.Path("none.krv");
  const std::size_t first = missing.err.find(path);
  // Has to stop the test: with first at npos, first + 1 wraps to 0, and the search below would
  // find nothing and pass although the path is not named at all.
  ASSERT_NE(std::string::npos, first) << missing.err;
  EXPECT_EQ(std::string::npos, missing.err.find(path, first + 1)) << missing.err;

  const Result unknown = Cli({"frobnicate", "--lang", "en"});
  EXPECT_NE(std::string::npos, unknown.err.find("\"frobnicate\"")) << unknown.err;
  const Result version = Cli({"--version"});
  EXPECT_EQ(0, version.status);
  // The prefix alone is compared, so new 0.x versions pass, while a major version of 1 needs this
  // line changed.
  EXPECT_TRUE(version.out.starts_with("korvel-cli 0.")) << version.out;
  EXPECT_EQ("", version.err);
}

TEST_F(CliConventions, TextsReadWell) {
  const Result project = Cli({"project", "--help", "--lang", "en"});
  EXPECT_NE(std::string::npos, project.out.find("convert")) << project.out;
  // English plural forms: a number before a noun.
  const Result counted = Cli({"check", short_, "--lang", "en"});
  // short.txt gives both forms in one run: its count line says 3, a plural, and it holds 1 data
  // line, a singular.
  EXPECT_NE(std::string::npos, counted.out.find("a count of 3 points.")) << counted.out;
  EXPECT_NE(std::string::npos, counted.out.find("only 1 data line.")) << counted.out;
  // The system's reason in the interface language.
  const Result missing = Cli({"check", dir_.Path("missing.txt")});
  EXPECT_NE(std::string::npos, missing.err.find("Нет такого файла или каталога")) << missing.err;
  // The application's properties have titles of their own.
  ASSERT_EQ(0, Cli({"project", "convert", project_, dir_.Path("t.xml")}).status);
  // The project was created with "--lang en", yet the titles are expected in Russian, as the
  // conversion runs without --lang.
  const std::string xml = ReadBytes(dir_.Path("t.xml"));
  EXPECT_NE(std::string::npos, xml.find("PropTitle=\"менять местами X и Y\"")) << xml;
  EXPECT_NE(std::string::npos, xml.find("PropTitle=\"параметр 1 файла точек\"")) << xml;
}

TEST_F(CliConventions, JsonWritesValuesAndStoredNames) {
  // Status 1 comes from the errors of bad.txt; the JSON must be complete all the same.
  const Result shown = Cli({"project", "show", project_, "--json"});
  EXPECT_EQ(1, shown.status) << shown.err;
  // These checks compare raw text, so the order of the keys and the spaces between them count too.
  // Values must be bare JSON, true and 0.25 without quotes, and the names are the stored ones, not
  // the translated titles that the XML shows.
  EXPECT_NE(std::string::npos,
            shown.out.find("{\"code\": 65537, \"name\": \"SwapXY\", \"value\": true}"))
      << shown.out;
  EXPECT_NE(std::string::npos,
            shown.out.find("{\"code\": 65540, \"name\": \"Setting1\", \"value\": 0.25}"))
      << shown.out;
  EXPECT_NE(std::string::npos,
            shown.out.find("\"messages\": [{\"line\": 3, \"kind\": \"bad_x\", \"text\": \"1x\"}"))
      << shown.out;
  // A file that cannot be read is told by a fixed kind, which a script can compare whatever the
  // language.
  const Result missing = Cli({"check", "--json", dir_.Path("missing.txt")});
  EXPECT_NE(std::string::npos, missing.out.find("\"error\": {\"kind\": \"not_found\"}"))
      << missing.out;
}

TEST_F(CliConventions, StandardStreams) {
  // Calls RunProgram directly, because Cli() has no parameter for the file that feeds the standard
  // input. The two points expected below are those of good.txt.
  const Result fromStdin = RunProgram(kCli, {"check", "-", "--json"}, {}, good_);
  ASSERT_EQ(0, fromStdin.status) << fromStdin.err;
  const std::string json = fromStdin.out;
  EXPECT_NE(std::string::npos, json.find("\"file\": \"-\", \"name\": \"stdin\", \"points\": 2"))
      << json;

  const std::string file = dir_.Path("file.dxf");
  ASSERT_EQ(0, Cli({"export", "-o", file, "--layer", "A", good_}).status);
  const Result piped = Cli({"export", "-o", "-", "--layer", "A", good_});
  EXPECT_EQ(0, piped.status) << piped.err;
  // Byte for byte, so a message mixed into the standard output, or a drawing that depends on its
  // own file name, would fail here.
  EXPECT_EQ(ReadBytes(file), piped.out);
}

TEST_F(CliConventions, LanguageComesFromOptionStoreEnvironmentThenRussian) {
  const std::vector<std::string> show{"check", dir_.Path("missing.txt")};
  // The probe is the reason given for a missing file: its English wording on the error stream
  // tells which language the run chose.
  auto english = [](const Result& r) { return r.err.find("No such file") != std::string::npos; };
  EXPECT_FALSE(english(Cli(show)));
  EXPECT_TRUE(english(Cli(show, "LANG=en_US.UTF-8")));
  // LC_ALL goes before LANG, and in the next line the first entry of LANGUAGE does.
  EXPECT_TRUE(english(Cli(show, "LANG=ru_RU.UTF-8 LC_ALL=en_GB.UTF-8")));
  EXPECT_TRUE(english(Cli(show, "LANGUAGE=en:ru LANG=ru_RU.UTF-8")));
  // The C locale names no language and German has no catalogue, so both this and the next run fall
  // back to Russian.
  EXPECT_FALSE(english(Cli(show, "LANG=C.UTF-8")));
  EXPECT_FALSE(english(Cli(show, "LANG=de_DE.UTF-8")));

  // The stored language goes before the environment, --lang before both.
  const Result stored = Cli({"config", "language", "en"});
  EXPECT_EQ(0, stored.status) << stored.err;
  // The run that stores the language already answers in it.
  EXPECT_FALSE(HasCyrillic(stored.out)) << stored.out;
  EXPECT_TRUE(english(Cli(show)));
  EXPECT_TRUE(english(Cli(show, "LANG=ru_RU.UTF-8")));
  EXPECT_FALSE(english(Cli({"check", "--lang", "ru", dir_.Path("missing.txt")})));
  // Where the desktop program keeps it.
  const Result dump = Cli({"registry", "dump"});
  EXPECT_NE(std::string::npos, dump.out.find("LocaleStr = STRING \"en\"")) << dump.out;
  const Result config = Cli({"config", "show"});
  EXPECT_NE(std::string::npos, config.out.find("Chosen language: en")) << config.out;
  EXPECT_NE(std::string::npos, config.out.find("from the stored settings")) << config.out;

  // Now Russian is a stored choice and no longer the fallback, so this also shows that a stored
  // language can be replaced.
  ASSERT_EQ(0, Cli({"config", "language", "ru"}).status);
  EXPECT_FALSE(english(Cli(show)));
}

TEST(CliInstall, InstalledToolFindsItsCataloguesFromAnyFolder) {
  if (!std::filesystem::exists(KORVEL_BINARY_DIR "/src/app/korvel"))
    GTEST_SKIP() << "korvel is not built, so the build cannot be installed";
  TempDir dir;
  const std::string prefix = dir.Path("prefix");
  // Installing under a prefix in the temporary folder puts the tool away from the build folder, as
  // on a user's system.
  const Result installed =
      RunProgram("cmake", {"--install", KORVEL_BINARY_DIR, "--prefix", prefix});
  ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  for (const char* file :
       {"bin/korvel-cli", "bin/korvel", "share/korvel/locale/korvel.en.po",
        "share/man/man1/korvel-cli.1", "share/bash-completion/completions/korvel-cli"})
    EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;
  // Starting in "/" rules out catalogues found relative to the current folder, and unsetting the
  // locale variables leaves --lang as the one request for English. Both streams go to one file, so
  // an error message would appear in the failure text too.
  const std::string command = "cd / && env -u LANG -u LC_ALL -u LANGUAGE -u LC_MESSAGES " +
                              Quote(prefix + "/bin/korvel-cli") + " --lang en --help > " +
                              Quote(dir.Path("help")) + " 2>&1";
  // The parts are joined by &&, so 0 means that both the change of folder and the tool succeeded.
  EXPECT_EQ(0, std::system(command.c_str()));
  const std::string help = ReadBytes(dir.Path("help"));
  // Help that stayed in Russian for want of the catalogue would fail both this check and the next.
  EXPECT_TRUE(help.find("Usage: korvel-cli") != std::string::npos) << help;
  EXPECT_FALSE(HasCyrillic(help)) << help;
}
