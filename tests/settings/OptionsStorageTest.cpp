// The options tree against the registry store: first run, round trips, damaged values, a
// machine root without write rights, a store that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "platform/Registry.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Options.h"
#include "settings/MClassFactory.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Names = std::vector<std::string>;

class OptionsStorage : public SettingsFixture {
 protected:
  // One run of the program: the factory loads the options, `during` works on them, the
  // options are saved and the factory is freed.
  template <class During>
  void Run(During&& during) {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    during(*Options());
    Options()->SaveAll();
  }
  void Run() {
    Run([](TOptions&) {});
  }

  // What a run finds: recent files, language codes and login name.
  struct Seen {
    Names recent;
    std::string locale, fallback, login;
  };
  Seen Look() {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    TUserOptions& user = Options()->UserOptions();
    return {user.FileList().Items(), user.LocaleOptions().LocaleStr(),
            user.LocaleOptions().FallbackStr(), user.OldLogin()};
  }

  // Subkey names of `key` (or of the root for an empty key) under `root`; none when missing.
  // At a root of the Win32 registry, which holds the whole system's keys, only the programs'.
  static Names SubKeys(TRegistryRoot root, const std::string& key) {
    Names names;
    TRegistry reg(TRegAccess::ReadOnly);
    reg.SetRootKey(root);
    if (key.empty() || reg.OpenKey(key, false)) names = reg.GetKeyNames();
#ifdef _WIN32
    if (key.empty())
      std::erase_if(names, [](const auto& n) { return !FreshSettings::IsProgramKey(n); });
#endif
    return names;
  }

  // Writes values with `fill` into `subKey` of the user key (the user key itself when empty).
  template <class Fill>
  void WriteUser(const std::string& subKey, Fill&& fill) {
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
      OpenUserKey(reg, kUserKey);
      if (!subKey.empty()) OpenUserKey(reg, subKey);
      fill(reg);
    });
  }
};

}  // namespace

TEST_F(OptionsStorage, FirstRunUsesDefaultsAndCreatesTheUserKeys) {
  Run([](TOptions& options) {
    EXPECT_TRUE(options.CloseQuery());
    EXPECT_EQ(1, options.DisplayType());
    EXPECT_EQ(0, options.UserOptions().FileList().Count());
    EXPECT_EQ("", options.UserOptions().LocaleOptions().LocaleStr());
    EXPECT_FALSE(options.Modified());
  });
  EXPECT_EQ(Names{kUserKey}, SubKeys(TRegistryRoot::CurrentUser, ""));
  EXPECT_EQ((Names{kLocaleKey, kListKey}), SubKeys(TRegistryRoot::CurrentUser, kUserKey));
  // The machine root was writable here: its key exists, holding nothing.
  EXPECT_EQ(Names{kUserKey}, SubKeys(TRegistryRoot::LocalMachine, ""));
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false));
    EXPECT_EQ(Names{"OldLogin"}, reg.GetValueNames()) << "no password value";
    ASSERT_TRUE(reg.OpenKey(kListKey, false));
    EXPECT_EQ(0u, reg.ReadDWord("ListCount"));
    EXPECT_EQ(1u, reg.ReadDWord("DisplayType"));
  });
}

TEST_F(OptionsStorage, ARunSeesWhatThePreviousRunStored) {
  Run([](TOptions& options) {
    TUserOptions& user = options.UserOptions();
    user.FileList().AddFile("/survey/north.krv");
    user.FileList().AddFile(R"(C:\Survey\south.krv)");
    user.LocaleOptions().SetLocaleStr("en");
    user.LocaleOptions().SetFallbackStr("ru");
    user.SetOldLogin("ann");
  });
  const Seen seen = Look();
  EXPECT_EQ((Names{R"(C:\Survey\south.krv)", "/survey/north.krv"}), seen.recent);
  EXPECT_EQ("en", seen.locale);
  EXPECT_EQ("ru", seen.fallback);
  EXPECT_EQ("ann", seen.login);
}

TEST_F(OptionsStorage, AWrongValueKindLosesOnlyThatItemsValues) {
  struct Case {
    const char* what;
    void (*fillLocale)(TRegistry&);
    std::string locale, fallback;
  };
  const Case cases[] = {
      {"chosen language of another kind",
       [](TRegistry& reg) {
         reg.WriteInteger("LocaleStr", 1);
         reg.WriteString("FallbackStr", "en");
       },
       "", ""},
      {"fallback of another kind: what was read before stays",
       [](TRegistry& reg) {
         reg.WriteString("LocaleStr", "en");
         reg.WriteBinaryData("FallbackStr", std::vector<std::uint8_t>{1, 2});
       },
       "en", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) { reg.DeleteKey(kUserKey); });
    Run([](TOptions& options) {
      options.UserOptions().FileList().AddFile("/a.krv");
      options.UserOptions().SetOldLogin("ann");
    });
    WriteUser(kLocaleKey, c.fillLocale);
    const Seen seen = Look();
    EXPECT_EQ(Names{"/a.krv"}, seen.recent);
    EXPECT_EQ("ann", seen.login);
    EXPECT_EQ(c.locale, seen.locale);
    EXPECT_EQ(c.fallback, seen.fallback);
  }
}

TEST_F(OptionsStorage, ABadRecentListDoesNotStopTheRestOfTheUserOptions) {
  Run([](TOptions& options) {
    options.UserOptions().LocaleOptions().SetLocaleStr("en");
    options.UserOptions().SetOldLogin("ann");
  });
  WriteUser(kListKey, [](TRegistry& reg) { reg.WriteString("ListCount", "many"); });
  const Seen seen = Look();
  EXPECT_TRUE(seen.recent.empty());
  EXPECT_EQ("en", seen.locale);
  EXPECT_EQ("ann", seen.login);
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false) && reg.OpenKey(kListKey, false));
    EXPECT_EQ(0u, reg.ReadDWord("ListCount")) << "rewritten by the load";
  });
}

TEST_F(OptionsStorage, AMachineRootWithoutWriteRightsIsSkipped) {
  BlockMachineRoot();
  Run([](TOptions& options) { options.UserOptions().FileList().AddFile("/a.krv"); });
  EXPECT_EQ(Names{"/a.krv"}, Look().recent);
  EXPECT_FALSE(std::filesystem::exists(TRegistry::StoreLocation(TRegistryRoot::LocalMachine)));
}

TEST_F(OptionsStorage, WithoutTheUserKeyNothingIsReadOrWrittenByALoad) {
  // Keys of another application only.
  WithRegistry(TRegistryRoot::CurrentUser,
               [](TRegistry& reg) { ASSERT_TRUE(reg.OpenKey("/Software/DOM_QRT/Other", true)); });
  { auto factory = TMClassFactory::Create<TKV_ClassFactory>(); }
  EXPECT_EQ(Names{"/Software/DOM_QRT/Other"}, SubKeys(TRegistryRoot::CurrentUser, ""));
}

TEST_F(OptionsStorage, AStoreThatCannotBeReadLeavesTheDefaults) {
#ifdef _WIN32
  GTEST_SKIP() << "a damaged store file is the SQLite store's case: on Windows the settings are in "
                  "the Win32 registry";
#else
  Run([](TOptions& options) { options.UserOptions().LocaleOptions().SetLocaleStr("en"); });
  const std::string store = TRegistry::StoreLocation(TRegistryRoot::CurrentUser);
  std::ofstream(store, std::ios::trunc) << "this is no database, just text of some length\n";

  auto factory = TMClassFactory::Create<TKV_ClassFactory>();  // does not raise
  EXPECT_EQ("", Options()->UserOptions().LocaleOptions().LocaleStr());
  EXPECT_THROW(Options()->SaveAll(), ERegistryError) << "a save reports it";
#endif
}
