// A fresh registry for every test, on both implementations of the registry access layer,
// and a temporary folder of its own.
//
// SQLite store: XDG_CONFIG_HOME and XDG_CONFIG_DIRS point at folders of a new temporary
// folder, so both roots start without a store; the fixture's end puts them back and removes
// the folder, also what a test left without rights. Win32 registry: the test key kTestKey is
// deleted under both roots before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/Files.h"
#include "platform/Registry.h"

#ifndef _WIN32
#include <chrono>

#include "common/Env.h"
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
  // The temporary folder of this test.
  std::string Folder() const { return FromPath(folder_.Path()); }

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
    env_.Set("XDG_CONFIG_HOME", UserFolder());
    env_.Set("XDG_CONFIG_DIRS", MachineFolder() + ":/etc/xdg");
    oldTimeout_ = TRegistry::BusyTimeout();
  }
  void TearDown() override { TRegistry::SetBusyTimeout(oldTimeout_); }

  // The configuration folders of the two roots in the test's folder.
  std::string UserFolder() const { return folder_.Path("user"); }
  std::string MachineFolder() const { return folder_.Path("machine"); }

 private:
  EnvGuard env_;
  std::chrono::milliseconds oldTimeout_{};
#endif

 private:
  TempDir folder_;
};

}  // namespace korvel::test
