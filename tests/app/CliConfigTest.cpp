// korvel-cli and the settings store, end to end: language codes, and stores that are not
// files, are locked by another program, are damaged or cannot be written. Nothing may hang,
// wait longer than it says, or report a language as stored that is not.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CliRun.h"
#include "common/Env.h"
#include "common/Portable.h"
#include "platform/Registry.h"

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The language key of the tool's options (the user options' key, the language's below it).
const std::string kLocaleKey = "\\/Software/DOM_QRT/Korvel\\/Software/DOM_QRT/Korvel/Locale";
// How errors and "config show" name it.
const std::string kLocaleKeyName = "HKEY_CURRENT_USER\\Software\\DOM_QRT\\Korvel\\Locale";

#ifndef _WIN32
// Holds a store in an exclusive transaction from another process, as long as it lives.
class StoreHolder {
 public:
  explicit StoreHolder(const std::string& store) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe");
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      sqlite3* db = nullptr;
      char byte = 1;
      if (sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK &&
          ::write(ready_[1], &byte, 1) == 1)
        (void)!::read(release_[0], &byte, 1);
      ::_exit(0);
    }
    char byte = 0;
    held_ = ::read(ready_[0], &byte, 1) == 1;
  }
  ~StoreHolder() {
    const char byte = 1;
    (void)!::write(release_[1], &byte, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
      ::close(fd);
  }
  StoreHolder(const StoreHolder&) = delete;
  StoreHolder& operator=(const StoreHolder&) = delete;
  bool Held() const { return held_; }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};
#endif

class CliConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    good_ = dir_.Write("good.txt", "2\nP1 100 200 10.5\nP2 101 201\n");
  }

  static std::string Store() { return TRegistry::StoreLocation(TRegistryRoot::CurrentUser); }

  // korvel-cli with a time limit: a run that blocks ends with status 124 (on Linux, where the
  // store is a file that another program may hold).
  static Result Cli(const std::vector<std::string>& args, const std::string& environment = {}) {
#ifdef _WIN32
    return RunProgram(kCli, args, environment);
#else
    std::vector<std::string> limited{"20", kCli};
    limited.insert(limited.end(), args.begin(), args.end());
    return RunProgram("timeout", limited, environment);
#endif
  }

  // The stored language, read past the tool; none when there is no language key.
  static std::optional<std::string> StoredLanguage() {
    TRegistry reg(TRegAccess::ReadOnly);
    if (!reg.OpenKey(kLocaleKey, false) || !reg.ValueExists("LocaleStr")) return std::nullopt;
    return reg.ReadString("LocaleStr");
  }

  TempDir dir_;
  FreshSettings settings_{dir_.Path("")};
  std::string good_;
};

// How long a run took.
template <class Run>
std::chrono::steady_clock::duration Timed(Run run) {
  const auto started = std::chrono::steady_clock::now();
  run();
  return std::chrono::steady_clock::now() - started;
}

}  // namespace

TEST_F(CliConfig, LanguageCodesAreACataloguesCodeOrItsStandardForms) {
  struct Case {
    std::string code;
    int status;
    std::string stored;  // for status 0
  };
  const Case cases[] = {
      {"en", 0, "en"},   {"en_GB", 0, "en"},      {"en-GB", 0, "en"}, {"en_US.UTF-8", 0, "en"},
      {"EN", 0, "en"},   {"en_gb@euro", 0, "en"}, {"ru", 0, "ru"},    {"ru_RU.UTF-8", 0, "ru"},
      {"engl", 2, ""},   {"en_", 2, ""},          {"russian", 2, ""}, {"e", 2, ""},
      {"en_GBR", 2, ""}, {"en.", 2, ""},          {"../en", 2, ""},   {"de", 2, ""},
      {"", 2, ""},
  };
  ASSERT_EQ(0, Cli({"config", "language", "ru"}).status);
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.code + "\"");
    const Result r = Cli({"config", "language", c.code});
    EXPECT_EQ(c.status, r.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(c.stored, StoredLanguage());
      EXPECT_EQ("", r.err);
      ASSERT_EQ(0, Cli({"config", "language", "ru"}).status);
    } else {
      EXPECT_EQ("ru", StoredLanguage()) << "nothing stored";
      EXPECT_EQ("", r.out);
      // The refusal lists what can be chosen.
      EXPECT_NE(std::string::npos, r.err.find("en (Английский), ru (Русский)")) << r.err;
    }
  }
  const Result english = Cli({"config", "language", "russian", "--lang", "en"});
  EXPECT_NE(std::string::npos, english.err.find("\"russian\"")) << english.err;
  EXPECT_NE(std::string::npos, english.err.find("en (English), ru (Russian)")) << english.err;
}

// A FIFO, a folder or a link loop where the store belongs: the commands that need the store
// say so at once, naming it; the others run as if there were none; nothing blocks.
TEST_F(CliConfig, AStoreThatIsNoFileIsNamedAndNothingHangs) {
#ifdef _WIN32
  GTEST_SKIP()
      << "the store is a file on Linux only: on Windows the settings are in the Win32 registry";
#else
  struct Kind {
    const char* what;
    void (*make)(const std::string& path);
    const char* reason;
  };
  const Kind kinds[] = {
      {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, "не обычный файл"},
      {"folder", [](const std::string& path) { fs::create_directory(path); }, "Это каталог"},
      {"link loop",
       [](const std::string& path) {
         fs::create_symlink(path + ".b", path);
         fs::create_symlink(path, path + ".b");
       },
       "символических ссылок"},
  };
  struct Command {
    std::vector<std::string> args;
    int status;
  };
  const Command commands[] = {
      {{"check", good_}, 0},     {{"--version"}, 0},
      {{"config", "show"}, 3},   {{"config", "language", "en"}, 3},
      {{"registry", "dump"}, 3},
  };
  for (const Kind& kind : kinds) {
    fs::remove_all(dir_.Path("config"));
    fs::create_directories(fs::path(Store()).parent_path());
    kind.make(Store());
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(kind.what) + ": " + testing::PrintToString(command.args));
      const Result r = Cli(command.args);
      EXPECT_EQ(command.status, r.status) << r.err;
      if (command.status == 3) {
        EXPECT_NE(std::string::npos, r.err.find(Store())) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(kind.reason)) << r.err;
      } else {
        EXPECT_EQ("", r.err);
      }
    }
  }
#endif
}

// Another program holds the store: the commands that do not need it do not wait for it; those
// that do wait the time they state, once, and say so.
TEST_F(CliConfig, ALockedStoreHoldsUpOnlyWhatNeedsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "another program holding the store is the SQLite store's case: the Win32 "
                  "registry is not held so";
#else
  ASSERT_EQ(0, Cli({"config", "language", "en"}).status);
  auto holder = std::make_unique<StoreHolder>(Store());
  ASSERT_TRUE(holder->Held());

  // Commands that do not need it: far within a timeout they never wait for.
  const std::string longWait = "KORVEL_REGISTRY_TIMEOUT_MS=3000";
  const std::vector<std::string> quick[] = {
      {"--version"},
      {"--help"},
      {"check", good_},
      {"export", "-o", dir_.Path("a.dxf"), "--layer", "A", good_},
      {"export", "-o", dir_.Path("b.dxf"), "--layer", "A", good_, "--lang", "en"},
  };
  for (const auto& args : quick) {
    SCOPED_TRACE(testing::PrintToString(args));
    Result r;
    EXPECT_LT(Timed([&] { r = Cli(args, longWait); }), 2500ms);
    EXPECT_EQ(0, r.status) << r.err;
  }

  // Commands that need it: one wait of the time they state.
  const std::string shortWait = "KORVEL_REGISTRY_TIMEOUT_MS=700";
  const std::vector<std::string> waiting[] = {
      {"config", "language", "ru"},
      {"config", "show"},
  };
  for (const auto& args : waiting) {
    SCOPED_TRACE(testing::PrintToString(args));
    Result r;
    const auto took = Timed([&] { r = Cli(args, shortWait); });
    EXPECT_GE(took, 650ms);
    EXPECT_LT(took, 1350ms) << "waited more than once";
    EXPECT_EQ(3, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find("занято другой программой дольше 700 мс")) << r.err;
  }
  holder.reset();
  EXPECT_EQ("en", StoredLanguage().value_or("?")) << "nothing changed";
#endif
}

TEST_F(CliConfig, ConfigShowSaysWhyTheStoreCannotBeRead) {
#ifdef _WIN32
  GTEST_SKIP() << "a damaged store file is the SQLite store's case: on Windows the settings are in "
                  "the Win32 registry";
#else
  fs::create_directories(fs::path(Store()).parent_path());
  std::string noise(8192, '\0');
  std::mt19937 random(25);
  for (char& byte : noise)
    byte = static_cast<char>(random());
  dir_.Write("noise", noise);
  fs::copy_file(dir_.Path("noise"), Store());

  const Result r = Cli({"config", "show"});
  EXPECT_EQ(3, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_NE(std::string::npos, r.err.find("Настройки не удалось прочитать")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(Store())) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("file is not a database")) << r.err;

#endif
}

// A store without a language is no error.
TEST_F(CliConfig, ConfigShowWithoutALanguageIsNoError) {
  const Result empty = Cli({"config", "show", "--lang", "en"});
  EXPECT_EQ(0, empty.status) << empty.err;
  EXPECT_NE(std::string::npos, empty.out.find("Chosen language: not set")) << empty.out;
  EXPECT_NE(std::string::npos, empty.out.find(kLocaleKeyName)) << empty.out;
}

// "config language" reads back what it wrote before it says "stored"; a store that cannot take
// it (a configuration folder the user may not write, with or without a store in it) gives
// status 3 and the reason.
TEST_F(CliConfig, ConfigLanguageSaysWhenTheStoreDidNotTakeIt) {
#ifdef _WIN32
  GTEST_SKIP() << "the rights on the store's folder and file are Linux's: in the Win32 registry "
                  "every user may write his own key";
#else
  // Root may write anywhere: the program runs as "nobody" then.
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "running as root without setpriv: no user without write rights to be";
    asUser = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const auto run = [&](const std::vector<std::string>& args) {
    std::vector<std::string> command = asUser;
    command.insert(command.end(), {"timeout", "20", kCli});
    command.insert(command.end(), args.begin(), args.end());
    const std::string program = command.front();
    command.erase(command.begin());
    return RunProgram(program, command);
  };
  const fs::path folder = fs::path(Store()).parent_path();
  const auto readOnly = [](const fs::path& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  };

  // No store yet, in a folder that cannot be written.
  fs::create_directories(folder);
  readOnly(folder);
  const Result none = run({"config", "language", "en"});
  EXPECT_EQ(3, none.status) << none.out << none.err;
  EXPECT_EQ("", none.out);
  EXPECT_NE(std::string::npos, none.err.find("нет прав на запись")) << none.err;
  EXPECT_NE(std::string::npos, none.err.find(kLocaleKeyName)) << none.err;
  EXPECT_FALSE(fs::exists(Store()));

  // A store that cannot be written, in such a folder.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  ASSERT_EQ(0, Cli({"config", "language", "ru"}).status);
  readOnly(Store());
  readOnly(folder);
  const Result kept = run({"config", "language", "en"});
  EXPECT_EQ(3, kept.status) << kept.out << kept.err;
  EXPECT_EQ("", kept.out);
  EXPECT_NE(std::string::npos, kept.err.find("нет прав на запись")) << kept.err;
  // The key named once, in one spelling.
  EXPECT_NE(std::string::npos, kept.err.find("\"" + kLocaleKeyName + "\"")) << kept.err;
  EXPECT_EQ(std::string::npos, kept.err.find("\\/")) << kept.err;
  EXPECT_EQ("ru", StoredLanguage());
  // What can be read is still shown.
  const Result shown = run({"config", "show"});
  EXPECT_EQ(0, shown.status) << shown.err;
  EXPECT_NE(std::string::npos, shown.out.find("ru (Русский)")) << shown.out;
#endif
}
