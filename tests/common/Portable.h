// What the tests need of the operating system, written once for Linux and Windows: the exit
// status of a command run by std::system, a file's time put
// back exactly, and the programs' settings starting empty.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileTime.h"
#include "common/Env.h"
#include "platform/Registry.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace korvel::test {

// The exit status of a command run by std::system; -1 when it did not end by itself.
inline int ExitStatus(int systemResult) {
#ifdef _WIN32
  return systemResult;  // the command's exit code as it is
#else
  return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1;
#endif
}

// A file's modification time, taken now and put back by Restore exactly as it was (the
// std::filesystem of mingw-w64 reads and sets whole seconds only).
class SavedFileTime {
 public:
  explicit SavedFileTime(const std::string& path) : path_(ToPath(path)) {
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data))
      time_ = data.ftLastWriteTime;
#else
    time_ = std::filesystem::last_write_time(path_);
#endif
  }
  void Restore() const {
#ifdef _WIN32
    const HANDLE file =
        CreateFileW(path_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFileTime(file, nullptr, nullptr, &time_);
    CloseHandle(file);
#else
    std::filesystem::last_write_time(path_, time_);
#endif
  }

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  FILETIME time_{};
#else
  std::filesystem::file_time_type time_{};
#endif
};

// The settings of the programs, empty for a test and gone after it. On Linux the SQLite
// stores of both roots live below `folder` (XDG_CONFIG_HOME, XDG_CONFIG_DIRS); on Windows
// the programs' keys, and the test's own `keys`, are deleted from the Win32 registry (that
// of the tests' wine prefix, which all tests share).
class FreshSettings {
 public:
  explicit FreshSettings(const std::string& folder, std::vector<std::string> keys = {})
      : keys_(std::move(keys)) {
    env_.Set("XDG_CONFIG_HOME", FromPath(ToPath(folder) / "config"));
    env_.Set("XDG_CONFIG_DIRS", FromPath(ToPath(folder) / "machine"));
    DeleteProgramKeys(keys_);
  }
  ~FreshSettings() { DeleteProgramKeys(keys_); }
  FreshSettings(const FreshSettings&) = delete;
  FreshSettings& operator=(const FreshSettings&) = delete;

  // Whether a key name at a root is one of the programs' ("/Software/DOM_QRT/Korvel": one
  // name, "/" an ordinary character in it).
  static bool IsProgramKey(std::string_view name) { return name.starts_with("/Software/DOM_QRT"); }

  // Deletes the programs' keys, and `keys`, under both roots of the Win32 registry (nothing
  // elsewhere).
  static void DeleteProgramKeys([[maybe_unused]] const std::vector<std::string>& keys = {}) {
#ifdef _WIN32
    for (TRegistryRoot root : {TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine}) {
      TRegistry registry;
      registry.SetRootKey(root);
      std::vector<std::string> doomed = keys;
      doomed.push_back("\\Software\\DOM_QRT");
      for (const std::string& name : registry.GetKeyNames())
        if (IsProgramKey(name)) doomed.push_back("\\" + name);
      for (const std::string& key : doomed)
        registry.DeleteKey(key);
    }
#endif
  }

 private:
  EnvGuard env_;  // puts the variables back as they were
  std::vector<std::string> keys_;
};

}  // namespace korvel::test
