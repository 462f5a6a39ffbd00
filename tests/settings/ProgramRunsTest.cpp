// Whole programs over the options: two runs of a program that loads and saves them, and
// korvel-cli's language (--lang, or the stored one).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "app/CliRun.h"
#include "common/Programs.h"
#include "platform/LoginName.h"
#include "platform/Registry.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Starts real programs as child processes and checks their output, error text and exit status. The
// probe program loads the options, prints what it found, applies its arguments and saves, so each
// run shows what the one before it left behind. The command-line program is run on a point file
// with known errors, whose report shows which language was chosen. Children inherit the
// environment prepared by the fixture, so the test and the programs agree on where the settings
// are stored.
const std::string kProbe = KORVEL_OPTIONS_PROBE;
const std::string kErrors = KORVEL_TEST_DATA "/points/errors.txt";

class ProgramRuns : public SettingsFixture {
 protected:
  // Runs a program in the test's world (its environment variables are inherited), with no
  // Secret Service to reach.
  // Runs a program in the test's world (its environment variables are inherited), with no
  // Secret Service to reach.
  static Result Run(const std::string& program, const std::vector<std::string>& args) {
    return RunProgram(program, args, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
  }
  // A fatal failure here keeps the test body from running, so a program that was not built is
  // reported by name instead of through puzzling output.
  void SetUp() override {
    SettingsFixture::SetUp();
    for (const std::string& program : {kProbe, kCli})
      if (!std::filesystem::exists(program)) FAIL() << "not built: " << program;
  }
};

// Compared with the whole standard output, so the order of the lines, the spaces and the final
// line break all count.
const std::string kRussianErrors =
    "errors (2 !-3)\n"
    "  Ошибка в строке 3 - нет имени точки\n"
    "  Ошибка в строке 4 - ошибка считывания значения X: 1.000,5\n"
    "  Ошибка в строке 5 - ошибка считывания значения Z: 15.3 7\n"
    "  замечание: Строка 6: полей больше, чем столбцов (пробел в имени точки?): укажите "
    "разделитель или столбцы\n";
const std::string kEnglishErrors =
    "errors (2 !-3)\n"
    "  Error in line 3 - no point name\n"
    "  Error in line 4 - error reading the X value: 1.000,5\n"
    "  Error in line 5 - error reading the Z value: 15.3 7\n"
    "  notice: Line 6: more fields than columns (a space in the point name?): set the separator or "
    "the columns\n";

}  // namespace

TEST_F(ProgramRuns, ASecondRunSeesWhatTheFirstStored) {
  const Result first = Run(kProbe, {"--recent", "/survey/north.krv", "--recent",
                                    R"(C:\Survey\South.krv)", "--lang", "en"});
  // The later runs build on what this one stored, so there is no point in going on without it.
  ASSERT_EQ(0, first.status) << first.err;
  // Printed before the arguments take effect: --lang en was given, yet the language is still
  // empty.
  EXPECT_EQ("lang=\nlogin=\n", first.out) << "an empty store";

  const Result second = Run(kProbe, {"--recent", "/survey/north.krv"});
  ASSERT_EQ(0, second.status) << second.err;
  // The newest file comes first. The login was empty in the first run and is now the system's
  // login name, stored by that run's save.
  EXPECT_EQ("lang=en\nlogin=" + LoginName() +
                "\nrecent=C:\\Survey\\South.krv\nrecent=/survey/north.krv\n",
            second.out);

  // The second run opened north.krv again: it has moved to the front and is not listed twice, so
  // two files remain.
  const Result third = Run(kProbe, {});
  EXPECT_EQ("lang=en\nlogin=" + LoginName() +
                "\nrecent=/survey/north.krv\nrecent=C:\\Survey\\South.krv\n",
            third.out);
}

TEST_F(ProgramRuns, CliMessagesInTheLanguageAskedFor) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err;  // part of the error output; empty: none at all
  };
  // Status 1 goes with a report of errors in the point file, status 2 with a command line that is
  // refused before anything is printed. An unknown language such as "de" is only named in the
  // error output and the report stays Russian, whereas "../en", which is no plain code, stops the
  // program.
  const Case cases[] = {
      {{"check", kErrors}, kRussianErrors, 1, ""},
      {{"--lang", "en", "check", kErrors}, kEnglishErrors, 1, ""},
      {{"--lang=en", "check", kErrors}, kEnglishErrors, 1, ""},
      {{"--lang", "ru", "check", kErrors}, kRussianErrors, 1, ""},
      {{"--lang", "de", "check", kErrors}, kRussianErrors, 1, "\"de\""},
      {{"--lang", "../en", "check", kErrors}, "", 2, "\"../en\""},
      {{"--lang", "en"}, "", 2, "A command is required"},
  };
  for (const Case& c : cases) {
    const Result r = Run(kCli, c.args);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(c.out, r.out) << what;
    EXPECT_EQ(c.status, r.status) << what;
    if (c.err.empty())
      EXPECT_EQ("", r.err) << what;
    else
      EXPECT_NE(std::string::npos, r.err.find(c.err)) << what << ": " << r.err;
  }
  const Result help = Run(kCli, {"--lang", "en", "--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("checks point files")) << help.out;
  EXPECT_NE(std::string::npos, help.out.find("--lang CODE")) << help.out;
}

TEST_F(ProgramRuns, CliTakesTheStoredLanguageWhenNoneIsGiven) {
  // Asserted, because the next line needs the stored language.
  ASSERT_EQ(0, Run(kProbe, {"--lang", "en"}).status);
  EXPECT_EQ(kEnglishErrors, Run(kCli, {"check", kErrors}).out);
  EXPECT_EQ(kRussianErrors, Run(kCli, {"--lang", "ru", "check", kErrors}).out)
      << "--lang wins over the stored language";
}

TEST_F(ProgramRuns, CliRunsWhenTheStoreIsOutOfReach) {
#ifdef _WIN32
  GTEST_SKIP() << "a store out of reach is a file of the SQLite store: on Windows the settings are "
                  "in the Win32 registry";
#else
  struct Case {
    const char* what;
    void (*spoil)(ProgramRuns&);
  };
  const Case cases[] = {
      {"a store that is no database",
       [](ProgramRuns&) {
         const std::string store = TRegistry::StoreLocation(TRegistryRoot::CurrentUser);
         // No program has run yet in this test, so the store's folder may still be missing, and a
         // stream does not create folders.
         std::filesystem::create_directories(std::filesystem::path(store).parent_path());
         std::ofstream(store) << "no database here, only some text that goes on for a while\n";
       }},
      {"a configuration folder that cannot exist",
       [](ProgramRuns& test) {
         // A regular file stands where a parent folder would be needed, so the path below it
         // cannot be created.
         std::ofstream(test.Path("file")) << "x";
         test.env_.Set("XDG_CONFIG_HOME", test.Path("file/config"));
       }},
  };
  for (const Case& c : cases) {
    // The damage adds up: the second case runs with the first one's store still in place, but
    // points the configuration folder elsewhere.
    c.spoil(*this);
    const Result r = Run(kCli, {"check", kErrors});
    // With no stored language to be had the report is in Russian, and the status is still the one
    // for errors in the point file.
    EXPECT_EQ(kRussianErrors, r.out) << c.what;
    EXPECT_EQ(1, r.status) << c.what;
  }
#endif
}

// The program starts whatever stands where the store belongs: the options are loaded (with
// their defaults) at once, and only saving them fails, naming the store. A FIFO once blocked
// the start for ever.
TEST_F(ProgramRuns, TheOptionsLoadAtOnceWhateverStandsForTheStore) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and links where the store file belongs are the SQLite store's case: on "
                  "Windows the settings are in the Win32 registry";
#else
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"link loop",
       [](const std::string& path) {
         // Each link points at the other, so following either never reaches a file.
         std::filesystem::create_symlink(path + ".b", path);
         std::filesystem::create_symlink(path, path + ".b");
       }},
  };
  // Worked out in the test's own process; the child finds the same path because it inherits the
  // environment.
  const std::string store = TRegistry::StoreLocation(TRegistryRoot::CurrentUser);
  for (const Case& c : cases) {
    // Removes what the case before left, since a FIFO, folder or link cannot be made where
    // something already stands.
    std::filesystem::remove_all(std::filesystem::path(store).parent_path());
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    c.make(store);
    // Opening a FIFO can wait for ever for its other end, so the run is cut off after 20 seconds
    // and timeout then returns 124.
    const Result probe = Run("timeout", {"20", kProbe});
    // Status 1 comes from the failed save. The defaults on standard output show that loading was
    // finished by then, and the error text has to name the store's path.
    EXPECT_EQ(1, probe.status) << c.what << " (124: blocked)";
    EXPECT_EQ("lang=\nlogin=\n", probe.out) << c.what;
    EXPECT_NE(std::string::npos, probe.err.find(store)) << c.what << ": " << probe.err;
  }
#endif
}
