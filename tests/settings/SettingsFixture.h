// A private world for every settings test: the registry roots, the data folder and the
// current folder in a fresh temporary folder, a credential store in memory, and the built-in
// texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Resources.h"
#include "common/Env.h"
#include "common/Files.h"
#include "common/Portable.h"
#include "platform/CredentialStore.h"
#include "platform/Registry.h"
#include "settings/UserOptions.h"

namespace korvel::test {

// The user options' key of the tool, below the current user's root (one key name).
inline const std::string kUserKey = "/Software/DOM_QRT/Korvel";
inline const std::string kListKey = kUserKey + "/OldFileList";
inline const std::string kLocaleKey = kUserKey + "/Locale";

// A credential store in memory that can play an unreachable one.
class TMemoryCredentialStore : public TCredentialStore {
 public:
  std::map<std::string, std::string> secrets;  // "application/item" -> secret
  bool available = true;

  TCredentialStatus Load(std::string_view application, std::string_view item,
                         std::string& secret) override {
    if (!available) return TCredentialStatus::Unavailable;
    auto it = secrets.find(Key(application, item));
    if (it == secrets.end()) return TCredentialStatus::NotFound;
    secret = it->second;
    return TCredentialStatus::Done;
  }
  TCredentialStatus Save(std::string_view application, std::string_view item,
                         std::string_view secret) override {
    if (!available) return TCredentialStatus::Unavailable;
    secrets[Key(application, item)] = std::string(secret);
    return TCredentialStatus::Done;
  }
  TCredentialStatus Remove(std::string_view application, std::string_view item) override {
    if (!available) return TCredentialStatus::Unavailable;
    return secrets.erase(Key(application, item)) ? TCredentialStatus::Done
                                                 : TCredentialStatus::NotFound;
  }

 private:
  static std::string Key(std::string_view application, std::string_view item) {
    return std::string(application) + "/" + std::string(item);
  }
};

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"config", "machine", "data", "cwd"})
      std::filesystem::create_directories(folder_ / sub);
    env_.Set("XDG_CONFIG_HOME", Path("config"));
    env_.Set("XDG_CONFIG_DIRS", Path("machine"));
    env_.Set("XDG_DATA_HOME", Path("data"));
    // On Windows the programs' keys start empty (in the Win32 registry of the wine prefix).
    FreshSettings::DeleteProgramKeys();
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_ / "cwd");
    auto store = std::make_unique<TMemoryCredentialStore>();
    credentials_ = store.get();
    TCredentialStore::Install(std::move(store));
    TUserOptions::SetPasswordNotice(
        [this](const std::string& message) { notices_.push_back(message); });
  }

  void TearDown() override {
    TUserOptions::SetPasswordNotice(nullptr);
    TCredentialStore::Install(nullptr);
    SetTranslations({});
    FreshSettings::DeleteProgramKeys();
    std::filesystem::current_path(oldCwd_);
  }

 public:
  // A path inside the test's folder.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Makes the local machine's root unwritable, also for root: its folder would have to be
  // created below a regular file.
  void BlockMachineRoot() {
    std::ofstream(folder_ / "blocker") << "not a folder";
    env_.Set("XDG_CONFIG_DIRS", Path("blocker/machine"));
  }

  // Runs `work` on an access object at `root` and commits.
  template <class Work>
  static void WithRegistry(TRegistryRoot root, Work&& work) {
    TRegistry registry;
    registry.SetRootKey(root);
    work(registry);
    registry.Close();
  }

  // Opens `key` (one name below the root, "/" an ordinary character) for writing.
  static void OpenUserKey(TRegistry& registry, const std::string& key) {
    ASSERT_TRUE(registry.OpenKey(key, true)) << key;
  }

  TMemoryCredentialStore* credentials_ = nullptr;
  std::vector<std::string> notices_;
  EnvGuard env_;

 private:
  TempDir folder_;
  std::filesystem::path oldCwd_;
};

}  // namespace korvel::test
