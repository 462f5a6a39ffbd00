// The process-wide paths: the application-data folder and the INI file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SettingsFixture.h"
#include "platform/AppDataFolder.h"
#include "settings/ProcessPaths.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Sets the environment variables that name the data folder, then checks both the returned path,
// which ends in a separator, and that the folder exists afterwards. The INI file name is worked
// out from the program's path alone and needs no fixture.
class AppDataFolder : public SettingsFixture {};

}  // namespace

TEST_F(AppDataFolder, FollowsTheDataHomeAndIsCreated) {
#ifdef _WIN32
  // LOCALAPPDATA, also in a script outside the ANSI code page (a Cyrillic user name).
  const std::string local = FromPath(ToPath(Path("")) / ToPath("Пользователь Иванов"));
  // With or without a trailing backslash in the variable, the result has exactly one separator
  // before the folder name.
  for (const std::string& data : {local, local + "\\"}) {
    env_.Set("LOCALAPPDATA", data);
    const std::string expected = local + "\\Maltrow\\";
    EXPECT_EQ(expected, ApplicationDataFolder(kAppDataFolderName)) << data;
    EXPECT_TRUE(std::filesystem::is_directory(ToPath(expected))) << data;
  }
#else
  struct Case {
    const char* what;
    std::optional<std::string> dataHome;
    std::string expected;
  };
  const Case cases[] = {
      {"an absolute data home, missing levels created", Path("data/deep/er"),
       Path("data/deep/er") + "/Maltrow/"},
      {"a relative one is ignored", std::string("relative/data"),
       Path("home") + "/.local/share/Maltrow/"},
      {"unset", std::nullopt, Path("home") + "/.local/share/Maltrow/"},
  };
  // Set before the loop, because the relative and the unset case fall back to a folder below HOME.
  env_.Set("HOME", Path("home"));
  for (const Case& c : cases) {
    // An empty optional removes the variable, which is not the same as setting it to "".
    env_.Set("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(c.expected, ApplicationDataFolder(kAppDataFolderName)) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.what;
  }
#endif
}

TEST(IniFileName, TheProgramsNameWithIniWithoutFolder) {
  // The folder is dropped and an extension such as .bin or .exe is replaced, while a name without
  // one gets .ini appended.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/korvel", "korvel.ini"},
      {"/opt/korvel/korvel-cli", "korvel-cli.ini"},
      {"/opt/korvel/korvel.bin", "korvel.ini"},
      {"korvel.exe", "korvel.ini"},
  };
  for (const auto& [program, ini] : cases)
    EXPECT_EQ(ini, IniFileNameFor(program)) << program;
}
