// The SQLite registry store: where it lives, its transactions, files it must not touch,
// folders it may not write, and other programs using it at the same time (real processes).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryFixture.h"

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class RegistryStore : public RegistryFixture {
 protected:
  static std::string UserStore() { return TRegistry::StoreLocation(TRegistryRoot::CurrentUser); }
  static std::string MachineStore() {
    return TRegistry::StoreLocation(TRegistryRoot::LocalMachine);
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Runs SQL on a database file directly, past the registry layer.
  static void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error))
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  static std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
      result = sqlite3_step(stmt) == SQLITE_ROW
                   ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                   : sqlite3_errmsg(db);
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
  }

  // One value of the user store, read by a fresh read-only access object.
  static std::optional<std::uint32_t> UserDWord(const std::string& key, const std::string& name,
                                                TRegistryRoot root = TRegistryRoot::CurrentUser) {
    TRegistry reg(TRegAccess::ReadOnly);
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, false) || !reg.ValueExists(name)) return std::nullopt;
    return reg.ReadDWord(name);
  }
};

// A one-way signal between processes: a pipe that carries one byte per Send.
class Signal {
 public:
  Signal() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe");
  }
  ~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Send() const {
    const char byte = 1;
    if (::write(fds_[1], &byte, 1) != 1) throw std::runtime_error("write");
  }
  void Wait() const {
    char byte;
    if (::read(fds_[0], &byte, 1) != 1) throw std::runtime_error("read");
  }

 private:
  int fds_[2];
};

// Exit codes of a child whose body raised instead of answering.
constexpr int kChildRegistryError = 90;
constexpr int kChildOtherError = 91;

// Runs `body` in a child process and answers its pid. The child exits with what the body
// answers, without running this process's exit handlers.
pid_t Spawn(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code;
    try {
      code = body();
    } catch (const ERegistryError&) {
      code = kChildRegistryError;
    } catch (...) {
      code = kChildOtherError;
    }
    ::_exit(code);
  }
  return pid;
}

// The child's exit code, or minus the signal that ended it.
int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST_F(RegistryStore, LivesInTheXdgConfigurationFolders) {
  struct Case {
    std::optional<std::string> configHome, home, configDirs;
    std::string user, machine;
  };
  const std::string tail = "/korvel/registry.sqlite";
  const Case cases[] = {
      {"/cfg", "/home/u", "/etc/a:/etc/b", "/cfg" + tail, "/etc/a" + tail},
      {std::nullopt, "/home/u", std::nullopt, "/home/u/.config" + tail, "/etc/xdg" + tail},
      {"", "/home/u", "", "/home/u/.config" + tail, "/etc/xdg" + tail},
      // Relative folders do not count, as the XDG rules say.
      {"cfg", "/home/u", "etc/a:/etc/b", "/home/u/.config" + tail, "/etc/b" + tail},
      {"/cfg", "/home/u", ":/etc/c", "/cfg" + tail, "/etc/c" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " " + c.machine);
    EnvGuard env;
    env.Set("XDG_CONFIG_HOME", c.configHome);
    env.Set("HOME", c.home);
    env.Set("XDG_CONFIG_DIRS", c.configDirs);
    EXPECT_EQ(c.user, TRegistry::StoreLocation(TRegistryRoot::CurrentUser));
    EXPECT_EQ(c.machine, TRegistry::StoreLocation(TRegistryRoot::LocalMachine));
  }
}

TEST_F(RegistryStore, ReadingCreatesNoStore) {
  {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kTestKey));
    EXPECT_FALSE(reg.OpenKey(kTestKey, false));
    EXPECT_TRUE(reg.GetKeyNames().empty());
    EXPECT_FALSE(reg.ValueExists("Count"));
    const ERegistryError error = ErrorOf([&] { reg.ReadDWord("Count"); });
    EXPECT_NE(std::string::npos, std::string(error.what()).find("значение отсутствует"));
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    EXPECT_FALSE(reg.KeyExists(kTestKey));
    TRegistry readOnly(TRegAccess::ReadOnly);
    EXPECT_FALSE(readOnly.OpenKey(kTestKey, true));
  }
  EXPECT_FALSE(fs::exists(UserFolder()));
  EXPECT_FALSE(fs::exists(MachineFolder()));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  EXPECT_TRUE(fs::exists(UserStore()));
  EXPECT_FALSE(fs::exists(MachineFolder()));
}

TEST_F(RegistryStore, OneTransactionPerAccessObject) {
  // Released normally: committed, in both roots.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Released", true));
    reg.WriteDWord("A", 1);
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Released", true));
    reg.WriteDWord("A", 2);
  }
  EXPECT_EQ(1u, UserDWord(kTestKey + "\\Released", "A"));
  EXPECT_EQ(2u, UserDWord(kTestKey + "\\Released", "A", TRegistryRoot::LocalMachine));

  // Left by an error: rolled back, in both roots, also what was committed never.
  try {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Released", true));
    reg.WriteDWord("A", 10);
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Lost", true));
    throw std::runtime_error("the save failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(1u, UserDWord(kTestKey + "\\Released", "A"));
  EXPECT_FALSE(TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey + "\\Lost"));
  {
    TRegistry machine(TRegAccess::ReadOnly);
    machine.SetRootKey(TRegistryRoot::LocalMachine);
    EXPECT_FALSE(machine.KeyExists(kTestKey + "\\Lost"));
  }

  // An error caught while the object lives does not undo its work.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Caught", true));
    reg.WriteDWord("A", 3);
    EXPECT_THROW(reg.ReadString("A"), ERegistryError);
  }
  EXPECT_EQ(3u, UserDWord(kTestKey + "\\Caught", "A"));

  // Close commits; what follows is a new transaction, rolled back on its own.
  try {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\First", true));
    reg.WriteDWord("A", 4);
    reg.Close();
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_EQ(4u, UserDWord(kTestKey + "\\First", "A")) << "visible to others after Close";
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\First", false));
    reg.WriteDWord("A", 5);
    throw std::runtime_error("later failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(4u, UserDWord(kTestKey + "\\First", "A"));
}

TEST_F(RegistryStore, ObjectsMadeWhileAnErrorUnwindsStillCommit) {
  // A destructor that saves while an exception passes through it: the exception is not
  // leaving the access object it makes, so that object commits.
  struct SavesOnDestruction {
    ~SavesOnDestruction() {
      TRegistry reg;
      if (reg.OpenKey(kTestKey + "\\Unwinding", true)) reg.WriteDWord("A", 6);
    }
  };
  try {
    SavesOnDestruction saver;
    throw std::runtime_error("passing through");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(6u, UserDWord(kTestKey + "\\Unwinding", "A"));

  // Made inside a handler: no error is leaving it either.
  try {
    throw std::runtime_error("handled");
  } catch (const std::runtime_error&) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Handler", true));
    reg.WriteDWord("A", 7);
  }
  EXPECT_EQ(7u, UserDWord(kTestKey + "\\Handler", "A"));
}

TEST_F(RegistryStore, FilesThatAreNoStoreFailClearlyAndStayUntouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"text file",
       [](const std::string& path) {
         std::string text;
         for (int i = 0; i < 200; ++i)
           text += "this is no database, line " + std::to_string(i) + "\n";
         WriteFile(path, text);
       },
       "file is not a database"},
      {"file shorter than a database header",
       [](const std::string& path) { WriteFile(path, "garbage\n"); }, "file is not a database"},
      {"database of another program",
       [](const std::string& path) {
         fs::create_directories(fs::path(path).parent_path());
         Sql(path,
             "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
             "INSERT INTO notes(text) VALUES('keep me');");
       },
       "не является хранилищем реестра Korvel"},
      {"store of a newer version",
       [](const std::string& path) {
         {
           TRegistry reg;
           ASSERT_TRUE(reg.OpenKey(kTestKey, true));
         }
         Sql(path, "PRAGMA user_version = 3;");
       },
       "более новой версией программы (версия 3)"},
      {"damaged store",
       [](const std::string& path) {
         {
           TRegistry reg;
           ASSERT_TRUE(reg.OpenKey(kTestKey, true));
           reg.WriteString("Name", std::string(20000, 'x'));
         }
         std::string bytes = ReadFile(path);
         for (std::size_t i = 100; i < 4096; ++i)
           bytes[i] = '\xA5';  // the schema page, past the file header
         WriteFile(path, bytes);
       },
       "malformed"},
  };
  for (const Case& c : cases) {
    for (TRegAccess access : {TRegAccess::AllAccess, TRegAccess::ReadOnly}) {
      SCOPED_TRACE(std::string(c.what) +
                   (access == TRegAccess::ReadOnly ? " (read-only)" : " (all access)"));
      fs::remove_all(UserFolder());
      const std::string path = UserStore();
      c.make(path);
      const std::string before = ReadFile(path);
      {
        TRegistry reg(access);
        const ERegistryError error = ErrorOf([&] { reg.OpenKey(kTestKey, true); });
        const std::string message = error.what();
        EXPECT_NE(std::string::npos, message.find(path)) << message;
        EXPECT_NE(std::string::npos, message.find(c.reason)) << message;
        EXPECT_EQ("HKEY_CURRENT_USER" + kTestKey, error.Key());
        EXPECT_THROW(reg.WriteDWord("A", 1), ERegistryError);
      }
      EXPECT_EQ(before, ReadFile(path)) << "the file must not change";
      EXPECT_FALSE(fs::exists(path + "-journal"));
    }
  }
}

// Anything but a regular file where the store belongs is refused at once, with the reason,
// and left as it is: SQLite would block for ever on a FIFO (waiting for a writer), and
// through a link loop or a folder it would make a store elsewhere or none. Each case runs in
// a child process with an alarm, so that one that blocks fails instead of hanging the tests.
TEST_F(RegistryStore, ThingsThatAreNoFileFailAtOnceAndStayAsTheyAre) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    fs::file_type kind;  // what the path still is afterwards (links not followed)
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, fs::file_type::fifo,
       "не обычный файл"},
      {"link to a FIFO",
       [](const std::string& path) {
         ::mkfifo((path + ".fifo").c_str(), 0644);
         fs::create_symlink(path + ".fifo", path);
       },
       fs::file_type::symlink, "не обычный файл"},
      {"folder", [](const std::string& path) { fs::create_directory(path); },
       fs::file_type::directory, "Это каталог"},
      {"link loop",
       [](const std::string& path) {
         fs::create_symlink(path + ".b", path);
         fs::create_symlink(path, path + ".b");
       },
       fs::file_type::symlink, "символических ссылок"},
  };
  for (const Case& c : cases) {
    for (TRegAccess access : {TRegAccess::AllAccess, TRegAccess::ReadOnly}) {
      SCOPED_TRACE(std::string(c.what) +
                   (access == TRegAccess::ReadOnly ? " (read-only)" : " (all access)"));
      fs::remove_all(UserFolder());
      const std::string path = UserStore();
      fs::create_directories(fs::path(path).parent_path());
      c.make(path);
      std::error_code ec;
      const fs::file_type before = fs::symlink_status(path, ec).type();
      const pid_t pid = Spawn([&]() -> int {
        ::alarm(20);
        TRegistry reg(access);
        try {
          reg.OpenKey(kTestKey, true);
          return 1;
        } catch (const ERegistryError& e) {
          const std::string message = e.what();
          if (message.find(path) == std::string::npos) return 2;
          if (message.find(c.reason) == std::string::npos) return 3;
          if (e.Key() != "HKEY_CURRENT_USER" + kTestKey) return 4;
        }
        // And again at every access: no half-opened store stays behind.
        try {
          reg.WriteDWord("A", 1);
          return 5;
        } catch (const ERegistryError&) {
        }
        try {
          reg.KeyExists(kTestKey);
          return 6;
        } catch (const ERegistryError&) {
        }
        return 0;
      });
      EXPECT_EQ(0, WaitFor(pid)) << "-14: blocked until the alarm";
      EXPECT_EQ(before, fs::symlink_status(path, ec).type());
      EXPECT_EQ(c.kind, before);
      EXPECT_FALSE(fs::exists(path + "-journal"));
    }
  }
}

TEST_F(RegistryStore, AMachineStoreThatCannotBeWrittenRefusesNewKeys) {
  {
    TRegistry reg;
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Existing", true));
    reg.WriteDWord("X", 7);
  }
  const std::string store = MachineStore();
  const std::string before = ReadFile(store);
  const fs::path storeFolder = fs::path(store).parent_path();
  fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(storeFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // A machine folder without a store, where none can be made.
  const fs::path locked = fs::path(Folder()) / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);

  // In a child process, which runs as "nobody" when the tests run as root (root may write
  // anywhere). Each failed check exits with its own code.
  const pid_t pid = Spawn([&]() -> int {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 50;
    TRegistry reg;
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    if (!reg.KeyExists(kTestKey + "\\Existing")) return 1;
    if (reg.OpenKey(kTestKey + "\\New", true)) return 2;
    if (reg.OpenKey("\\Software\\New", true)) return 3;
    if (!reg.OpenKey(kTestKey + "\\Existing", true)) return 4;
    if (reg.ReadDWord("X") != 7) return 5;
    try {
      reg.WriteDWord("X", 8);
      return 6;
    } catch (const ERegistryError& e) {
      if (std::string(e.what()).find("нет прав на запись") == std::string::npos) return 7;
    }
    try {
      reg.DeleteValue("X");
      return 11;
    } catch (const ERegistryError&) {
    }
    reg.Close();

    ::setenv("XDG_CONFIG_DIRS", locked.c_str(), 1);
    TRegistry none;
    none.SetRootKey(TRegistryRoot::LocalMachine);
    if (none.OpenKey(kTestKey, true)) return 8;
    try {
      none.WriteDWord("Y", 1);
      return 9;
    } catch (const ERegistryError&) {
    }
    if (fs::exists(locked / "korvel")) return 10;
    return 0;
  });
  EXPECT_EQ(0, WaitFor(pid));
  EXPECT_EQ(before, ReadFile(store));
}

TEST_F(RegistryStore, TwoProcessesSavingAtOnceBothSucceed) {
  constexpr int kSaves = 20;
  constexpr int kValues = 20;
  Signal start;
  const auto writer = [&](int process) {
    return [&, process]() -> int {
      start.Wait();
      for (int save = 0; save < kSaves; ++save) {
        TRegistry reg;
        const std::string key =
            kTestKey + "\\P" + std::to_string(process) + "\\S" + std::to_string(save);
        if (!reg.OpenKey(key, true)) return 2;
        for (int v = 0; v < kValues; ++v)
          reg.WriteDWord("V" + std::to_string(v),
                         static_cast<std::uint32_t>(process * 10000 + save * 100 + v));
        // Hold the transaction a little, so the other process has to wait for it.
        std::this_thread::sleep_for(2ms);
        reg.Close();
      }
      return 0;
    };
  };
  const pid_t first = Spawn(writer(1));
  const pid_t second = Spawn(writer(2));
  start.Send();
  start.Send();
  EXPECT_EQ(0, WaitFor(first));
  EXPECT_EQ(0, WaitFor(second));

  EXPECT_EQ("ok", IntegrityCheck(UserStore()));
  TRegistry reg(TRegAccess::ReadOnly);
  for (int process = 1; process <= 2; ++process) {
    for (int save = 0; save < kSaves; ++save) {
      const std::string key =
          kTestKey + "\\P" + std::to_string(process) + "\\S" + std::to_string(save);
      ASSERT_TRUE(reg.OpenKey(key, false)) << key;
      ASSERT_EQ(static_cast<std::size_t>(kValues), reg.GetValueNames().size()) << key;
      EXPECT_EQ(static_cast<std::uint32_t>(process * 10000 + save * 100 + kValues - 1),
                reg.ReadDWord("V" + std::to_string(kValues - 1)));
    }
  }
}

TEST_F(RegistryStore, AStoreBusyLongerThanTheTimeoutFailsClearly) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Committed", true));
  }
  Signal ready, release;
  const pid_t holder = Spawn([&]() -> int {
    TRegistry reg;
    if (!reg.OpenKey(kTestKey + "\\Holder", true)) return 2;
    reg.WriteString("Who", "holder");
    ready.Send();
    release.Wait();
    reg.Close();
    return 0;
  });
  ready.Wait();

  TRegistry::SetBusyTimeout(300ms);
  {
    TRegistry reg;
    const auto started = std::chrono::steady_clock::now();
    const ERegistryError error = ErrorOf([&] { reg.OpenKey(kTestKey + "\\Other", true); });
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    const std::string message = error.what();
    EXPECT_NE(std::string::npos, message.find("занято другой программой дольше 300 мс")) << message;
    EXPECT_NE(std::string::npos, message.find(UserStore())) << message;
  }
  {
    // Readers are not held up, and do not see what is not committed.
    TRegistry reader(TRegAccess::ReadOnly);
    EXPECT_TRUE(reader.KeyExists(kTestKey + "\\Committed"));
    EXPECT_FALSE(reader.KeyExists(kTestKey + "\\Holder"));
  }
  release.Send();
  EXPECT_EQ(0, WaitFor(holder));

  TRegistry reg(TRegAccess::ReadOnly);
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Holder", false));
  EXPECT_EQ("holder", reg.ReadString("Who"));
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\Other"));
}

// A program that holds the store in an exclusive transaction (as another program's commit
// does, briefly) holds up readers and writers alike. The first access waits the timeout; after
// that the process does not wait for the store again until it gets it, so a command that
// touches the store many times still waits once.
TEST_F(RegistryStore, AStoreFoundBusyIsWaitedForOnce) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  }
  // Holds the store exclusively from its signal `ready` until `release`.
  const auto holder = [this](const Signal& ready, const Signal& release) {
    return Spawn([&, store = UserStore()]() -> int {
      sqlite3* db = nullptr;
      if (sqlite3_open(store.c_str(), &db) != SQLITE_OK) return 2;
      if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
      ready.Send();
      release.Wait();
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      return 0;
    });
  };
  constexpr auto kTimeout = 400ms;
  TRegistry::SetBusyTimeout(kTimeout);
  const auto failsAfter = [](const std::function<void()>& access) {
    const auto started = std::chrono::steady_clock::now();
    const ERegistryError error = ErrorOf(access);
    const std::string message = error.what();
    EXPECT_NE(std::string::npos, message.find("занято другой программой дольше 400 мс")) << message;
    return std::chrono::steady_clock::now() - started;
  };
  {
    Signal ready, release;
    const pid_t pid = holder(ready, release);
    ready.Wait();
    EXPECT_GE(failsAfter([] { TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey); }), 350ms);
    // Readers and writers alike: no second wait.
    EXPECT_LT(failsAfter([] { TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey); }), 200ms);
    EXPECT_LT(failsAfter([] { TRegistry().OpenKey(kTestKey + "\\New", true); }), 200ms);
    release.Send();
    EXPECT_EQ(0, WaitFor(pid));
  }
  // Got again: the store is waited for as before.
  EXPECT_TRUE(TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey));
  {
    Signal ready, release;
    const pid_t pid = holder(ready, release);
    ready.Wait();
    EXPECT_GE(failsAfter([] { TRegistry().OpenKey(kTestKey + "\\New", true); }), 350ms);
    release.Send();
    EXPECT_EQ(0, WaitFor(pid));
  }
  EXPECT_FALSE(TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey + "\\New"));
}

TEST_F(RegistryStore, AWriterKilledBeforeItCommitsLeavesNoTrace) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Before", true));
    reg.WriteDWord("A", 1);
  }
  Signal ready;
  const pid_t writer = Spawn([&]() -> int {
    TRegistry reg;
    if (!reg.OpenKey(kTestKey + "\\Killed", true)) return 2;
    // More than SQLite keeps in memory, so pages reach the file before the commit.
    const std::vector<std::uint8_t> block(8192, 0x5A);
    for (int i = 0; i < 1000; ++i)
      reg.WriteBinaryData("B" + std::to_string(i), block);
    if (!reg.OpenKey(kTestKey + "\\Before", false)) return 3;
    reg.WriteDWord("A", 2);
    ready.Send();
    for (;;)
      ::pause();
  });
  ready.Wait();
  ::kill(writer, SIGKILL);
  EXPECT_EQ(-SIGKILL, WaitFor(writer));

  EXPECT_EQ(1u, UserDWord(kTestKey + "\\Before", "A"));
  EXPECT_FALSE(TRegistry(TRegAccess::ReadOnly).KeyExists(kTestKey + "\\Killed"));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\After", true));
    reg.WriteDWord("A", 3);
    reg.Close();
  }
  EXPECT_EQ(3u, UserDWord(kTestKey + "\\After", "A"));
  EXPECT_EQ("ok", IntegrityCheck(UserStore()));
}

TEST_F(RegistryStore, ValuesChangedInManyKeysOfOneTransaction) {
  // More keys than the store keeps in memory at once, values written over (large ones, so
  // that their old bytes are dropped) and deleted: read back before and after the commit.
  constexpr int kKeys = 100;
  const auto key = [](int k) { return kTestKey + "\\K" + std::to_string(k); };
  const auto block = [](int k, int round) {
    return std::vector<std::uint8_t>(8192, static_cast<std::uint8_t>(k + round));
  };
  const auto check = [&](TRegistry& reg) {
    for (int k = 0; k < kKeys; ++k) {
      SCOPED_TRACE(key(k));
      ASSERT_TRUE(reg.OpenKey(key(k), false));
      // Out of the order they were written, and by other spellings.
      EXPECT_EQ("last " + std::to_string(k), reg.ReadString("LAST"));
      EXPECT_FALSE(reg.ValueExists("gone"));
      EXPECT_EQ(block(k, 3), reg.ReadBinary("big"));
      EXPECT_EQ(static_cast<std::uint32_t>(k), reg.ReadDWord("n"));
      EXPECT_EQ((std::vector<std::string>{"N", "Big", "Last"}), reg.GetValueNames());
    }
  };
  {
    TRegistry reg;
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_TRUE(reg.OpenKey(key(k), true));
      reg.WriteDWord("N", static_cast<std::uint32_t>(k));
      for (int round = 0; round <= 3; ++round)
        reg.WriteBinaryData(round == 0 ? "Big" : "BIG", block(k, round));
      reg.WriteString("Gone", "soon");
      EXPECT_TRUE(reg.DeleteValue("GONE"));
      reg.WriteString("Last", "last " + std::to_string(k));
    }
    check(reg);
    EXPECT_FALSE(TRegistry(TRegAccess::ReadOnly).KeyExists(key(0))) << "not committed yet";
    reg.Close();
  }
  TRegistry reader(TRegAccess::ReadOnly);
  check(reader);
  EXPECT_EQ("ok", IntegrityCheck(UserStore()));
}

TEST_F(RegistryStore, ADamagedValueListFailsClearly) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey, true));
    reg.WriteDWord("A", 1);
  }
  Sql(UserStore(), "UPDATE valuelists SET list = substr(list, 1, length(list) - 1)");
  for (TRegAccess access : {TRegAccess::AllAccess, TRegAccess::ReadOnly}) {
    TRegistry reg(access);
    ASSERT_TRUE(reg.OpenKey(kTestKey, false));
    const ERegistryError error = ErrorOf([&] { reg.ReadDWord("A"); });
    EXPECT_NE(std::string::npos, std::string(error.what()).find("malformed")) << error.what();
    EXPECT_NE(std::string::npos, std::string(error.what()).find(UserStore())) << error.what();
  }
}

// A store made by the first layout of the store, one row per value.
class RegistryStoreVersion1 : public RegistryStore {
 protected:
  void SetUp() override {
    RegistryStore::SetUp();
    fs::create_directories(UserFolder() + "/korvel");
    Sql(UserStore(),
        "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
        " folded TEXT NOT NULL, UNIQUE(parent, folded));"
        "CREATE TABLE vals(id INTEGER PRIMARY KEY, keyid INTEGER NOT NULL, name TEXT NOT NULL,"
        " folded TEXT NOT NULL, kind INTEGER NOT NULL, data, UNIQUE(keyid, folded));"
        "PRAGMA application_id = 1263687244;"
        "PRAGMA user_version = 1;"
        "INSERT INTO keys VALUES(1, 0, 'Software', 'software'), (2, 1, 'KorvelTest', 'korveltest'),"
        " (3, 2, 'Проект', 'проект'), (4, 3, 'Empty', 'empty');"
        // Made in another order than their names sort, with rows of other keys between.
        "INSERT INTO vals VALUES(1, 3, 'Zeta', 'zeta', 4, 7), (2, 0, 'Top', 'top', 4, 5),"
        " (3, 3, 'Имя', 'имя', 1, 'Проект 1'), (4, 3, 'Bytes', 'bytes', 3, x'00FF10'),"
        " (5, 3, 'Alpha', 'alpha', 4, 4294967295), (6, 3, 'Nothing', 'nothing', 3, x'');");
  }

  // The layout version and whether the table of version 1 is there.
  static std::pair<int, bool> Layout() {
    sqlite3* db = nullptr;
    std::pair<int, bool> layout{0, false};
    if (sqlite3_open_v2(UserStore().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
      if (sqlite3_step(stmt) == SQLITE_ROW) layout.first = sqlite3_column_int(stmt, 0);
      sqlite3_finalize(stmt);
      sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'vals'", -1, &stmt,
                         nullptr);
      if (sqlite3_step(stmt) == SQLITE_ROW) layout.second = sqlite3_column_int(stmt, 0) > 0;
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return layout;
  }

  // What a reader finds of the values made above; `names` lists the key's values.
  static void ExpectValues(TRegistry& reg, const std::vector<std::string>& names) {
    EXPECT_EQ(5u, reg.ReadDWord("Top"));  // at the root, no key open
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\ПРОЕКТ", false));
    EXPECT_EQ(names, reg.GetValueNames());
    EXPECT_EQ("Проект 1", reg.ReadString("иМЯ"));
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0xFF, 0x10}), reg.ReadBinary("BYTES"));
    EXPECT_TRUE(reg.ReadBinary("nothing").empty());
    EXPECT_EQ(0xFFFFFFFFu, reg.ReadDWord("alpha"));
    EXPECT_THROW(reg.ReadString("Alpha"), ERegistryError);
    EXPECT_EQ((std::vector<std::string>{"Empty"}), reg.GetKeyNames());
  }
};

TEST_F(RegistryStoreVersion1, IsReadAsItIs) {
  const std::string before = ReadFile(UserStore());
  {
    TRegistry reg(TRegAccess::ReadOnly);
    ExpectValues(reg, {"Zeta", "Имя", "Bytes", "Alpha", "Nothing"});
  }
  EXPECT_EQ(before, ReadFile(UserStore()));
}

TEST_F(RegistryStoreVersion1, IsConvertedByAWriterThatCommits) {
  // A writer that fails: the store stays as it was.
  try {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Проект", false));
    reg.WriteDWord("Lost", 1);
    throw std::runtime_error("the save failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ((std::pair<int, bool>{1, true}), Layout());

  {
    TRegistry reg;
    ExpectValues(reg, {"Zeta", "Имя", "Bytes", "Alpha", "Nothing"});
    EXPECT_TRUE(reg.DeleteValue("ZETA"));
    reg.WriteDWord("Zeta", 8);
    reg.Close();
  }
  EXPECT_EQ((std::pair<int, bool>{2, false}), Layout());
  EXPECT_EQ("ok", IntegrityCheck(UserStore()));
  TRegistry reg(TRegAccess::ReadOnly);
  ExpectValues(reg, {"Имя", "Bytes", "Alpha", "Nothing", "Zeta"});
  EXPECT_EQ(8u, reg.ReadDWord("zeta"));
  EXPECT_FALSE(reg.ValueExists("Lost"));
}
