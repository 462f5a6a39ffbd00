// A fresh registry for every test, on both implementations of the registry access layer.
//
// SQLite store: XDG_CONFIG_HOME and XDG_CONFIG_DIRS point at folders of a new temporary
// folder, so both roots start without a store. Win32 registry: the test key kTestKey is
// deleted under both roots before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Registry.h"

#ifndef _WIN32
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#endif

namespace korvel::test {

// Every test works below this key.
inline const std::string kTestKey = "\\Software\\KorvelTest";

// Runs `work` and answers the registry error it raises; fails the test when it raises none.
inline ERegistryError ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const ERegistryError& e) {
    return e;
  }
  ADD_FAILURE() << "no ERegistryError";
  return ERegistryError("", "", "");
}

class RegistryFixture : public ::testing::Test {
 protected:
#ifdef _WIN32
  void SetUp() override { DeleteTestKeys(); }
  void TearDown() override { DeleteTestKeys(); }

 private:
  static void DeleteTestKeys() {
    for (TRegistryRoot root : {TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine}) {
      TRegistry reg;
      reg.SetRootKey(root);
      reg.DeleteKey(kTestKey);
    }
  }
#else
  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("korvel-registry-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Remember("XDG_CONFIG_HOME", oldHome_);
    Remember("XDG_CONFIG_DIRS", oldDirs_);
    ::setenv("XDG_CONFIG_HOME", UserFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (MachineFolder() + ":/etc/xdg").c_str(), 1);
    oldTimeout_ = TRegistry::BusyTimeout();
  }
  void TearDown() override {
    TRegistry::SetBusyTimeout(oldTimeout_);
    Restore("XDG_CONFIG_HOME", oldHome_);
    Restore("XDG_CONFIG_DIRS", oldDirs_);
    std::error_code ec;
    // Tests may leave folders without write rights behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ec))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder_, ec);
  }

  // The temporary folder of this test, and the configuration folders of the two roots in it.
  std::string Folder() const { return folder_.string(); }
  std::string UserFolder() const { return (folder_ / "user").string(); }
  std::string MachineFolder() const { return (folder_ / "machine").string(); }

 private:
  static void Remember(const char* name, std::optional<std::string>& slot) {
    const char* value = std::getenv(name);
    slot = value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      ::setenv(name, slot->c_str(), 1);
    else
      ::unsetenv(name);
  }

  std::filesystem::path folder_;
  std::optional<std::string> oldHome_;
  std::optional<std::string> oldDirs_;
  std::chrono::milliseconds oldTimeout_{};
#endif
};

}  // namespace korvel::test
