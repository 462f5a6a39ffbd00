// The password rule: kept in the protected credential store, never written in the clear; a
// plain value of older versions is still read; no reachable store stores nothing and breaks
// nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "platform/CredentialStore.h"
#include "points/KV_ClassFactory.h"
#include "settings/MClassFactory.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kSecretKey = "Korvel/OldPassword";

class Password : public SettingsFixture {
 protected:
  template <class During>
  void Run(During&& during) {
    // Options() is used through this factory, so it must live until SaveAll has returned.
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    during(Options()->UserOptions());
    Options()->SaveAll();
  }
  // Loads without a SaveAll, so looking at the password does not start another save.
  std::string LoadedPassword() {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    return Options()->UserOptions().OldPassword();
  }
  // The value names of the user key.
  std::vector<std::string> UserValues() {
    std::vector<std::string> names;
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
      // The key is opened without being created, so a missing key gives an empty list.
      if (reg.OpenKey(kUserKey, false)) names = reg.GetValueNames();
    });
    return names;
  }
};

}  // namespace

TEST_F(Password, KeptInTheProtectedStoreOnly) {
  Run([](TUserOptions& user) {
    user.SetOldLogin("ann");
    user.SetOldPassword("s3cret");
  });
  // Indexing adds an empty entry when the key is absent, so the comparison then fails; a test for
  // absence has to use contains or empty instead.
  EXPECT_EQ("s3cret", credentials_->secrets[kSecretKey]);
  EXPECT_EQ(std::vector<std::string>{"OldLogin"}, UserValues());
  EXPECT_EQ("s3cret", LoadedPassword());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(Password, APlainValueOfOlderVersionsIsReadAndMovedIntoTheStore) {
  // An empty run creates the user key, which the next step opens without permission to create it.
  Run([](TUserOptions&) {});
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false));
    reg.WriteString("OldPassword", "plain");
  });
  // The load finds the plain value, and the save at the end of this run moves it.
  Run([](TUserOptions& user) { EXPECT_EQ("plain", user.OldPassword()); });
  EXPECT_EQ("plain", credentials_->secrets[kSecretKey]);
  EXPECT_EQ(std::vector<std::string>{"OldLogin"}, UserValues()) << "the plain copy is gone";

  // The protected store wins over a plain value.
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false));
    // Different from the stored "plain", so the result shows which of the two was taken.
    reg.WriteString("OldPassword", "stale");
  });
  EXPECT_EQ("plain", LoadedPassword());
}

TEST_F(Password, WithoutAReachableStoreNothingIsStoredAndTheRestIsSaved) {
  credentials_->available = false;
  Run([](TUserOptions& user) {
    user.SetOldLogin("ann");
    user.SetOldPassword("s3cret");
    user.FileList().AddFile("/a.krv");
  });
  Run([](TUserOptions& user) {
    EXPECT_EQ("ann", user.OldLogin());
    EXPECT_EQ(std::vector<std::string>{"/a.krv"}, user.FileList().Items());
    EXPECT_EQ("", user.OldPassword()) << "it was stored nowhere";
    user.SetOldPassword("again");
  });
  EXPECT_EQ(std::vector<std::string>{"OldLogin"}, UserValues());
  EXPECT_TRUE(credentials_->secrets.empty());
  // Both runs fail to keep a password, yet there is one notice: the limit spans the two factories.
  ASSERT_EQ(1u, notices_.size()) << "said once per run";
  EXPECT_EQ(Str(RS::rspasswordnotstored), notices_[0]);
}

TEST_F(Password, AClearedPasswordIsRemovedButAnUnreadOneIsKept) {
  Run([](TUserOptions& user) { user.SetOldPassword("s3cret"); });
  // A run that could not reach the store read no password, and must not remove it later.
  credentials_->available = false;
  // The password is empty here because it could not be read, not because it was cleared, and the
  // save must tell the two apart.
  Run([](TUserOptions& user) { EXPECT_EQ("", user.OldPassword()); });
  credentials_->available = true;
  Run([](TUserOptions&) {});
  EXPECT_EQ("s3cret", credentials_->secrets[kSecretKey]);

  // This run has read the password first, so setting it to empty is a real change and removes the
  // secret.
  Run([](TUserOptions& user) { user.SetOldPassword(""); });
  EXPECT_FALSE(credentials_->secrets.contains(kSecretKey));
}

TEST_F(Password, TheSystemStoreAnswersUnavailableWhenNoServiceIsReachable) {
#ifdef _WIN32
  GTEST_SKIP() << "the credential vault is always there";
#else
  TCredentialStore::Install(nullptr);  // the system's store
  // No socket exists at this path, and without DISPLAY no session bus can be found through the
  // desktop either.
  env_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Path("no-bus"));
  env_.Set("DISPLAY", std::nullopt);
  TCredentialStore& store = TCredentialStore::Current();
  const auto start = std::chrono::steady_clock::now();
  std::string secret = "untouched";
  EXPECT_EQ(TCredentialStatus::Unavailable, store.Save("KorvelTest", "OldPassword", "x"));
  EXPECT_EQ(TCredentialStatus::Unavailable, store.Load("KorvelTest", "OldPassword", secret));
  EXPECT_EQ("untouched", secret);
  // One limit for both calls, so an attempt that hangs on the missing service fails the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // And the options are saved all the same.
  auto factory = TMClassFactory::Create<TKV_ClassFactory>();
  Options()->UserOptions().SetOldPassword("s3cret");
  EXPECT_NO_THROW(Options()->SaveAll());
  EXPECT_EQ(1u, notices_.size());
#endif
}
