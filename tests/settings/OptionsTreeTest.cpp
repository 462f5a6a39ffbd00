// The options tree itself: construction, paths, codes and titles, Modified, pages and the
// XML settings-file hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "SettingsFixture.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Formats.h"
#include "points/KV_Options.h"
#include "settings/MClassFactory.h"
#include "settings/Options.h"
#include "settings/XMLSettingsFile.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Builds option trees with CreateRoot and CreateChild and checks how items find each other, name
// their keys and pass Modified upwards. The probe classes add an item with a known value and a
// page that counts its destructions, which makes loading, saving and ownership visible. Plain
// tests work on the tree in memory, while the OptionsXML tests write settings files under relative
// names and let LoadAll, SaveXMLFiles or the root's destructor work on them. Roots are held by
// smart pointers, so the end of a scope is itself a step under test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An item with one value kept in the XML settings files, "Probe/Value".
class TProbeItem : public TOptionItem {
 public:
  using TOptionItem::TOptionItem;
  // Shared by all probe items: a test that sets it must clear it again, or each later probe fails
  // to construct.
  static inline bool failInit = false;
  static inline int defaultsSet = 0;

  std::string value;
  std::string KeyName() const override { return "Probe"; }
  int OptionCode() const override { return 7; }
  void Init() override {
    if (failInit) throw std::runtime_error("Init failed");
  }
  void SetDefaults() override {
    ++defaultsSet;
    value = "default";
  }
  void ReadXMLValues(TXMLSettingsFile& config) override {
    // The fallback "missing" tells a file without the value apart from one that was never read.
    value = config.GetValue("Probe/Value", "missing");
  }
  void WriteXMLValues(TXMLSettingsFile& config) override { config.SetValue("Probe/Value", value); }
};

// A root whose tree holds a probe item.
class TProbeOptions : public TKV_Options {
 public:
  using TKV_Options::TKV_Options;
  // Set by Init and held by the tree, so it is valid only as long as the root; tests must not
  // delete it.
  TProbeItem* probe = nullptr;
  void Init() override {
    TKV_Options::Init();
    // A direct child of the root, which is how LoadAll and the save at destruction reach it in the
    // XML tests.
    probe = CreateChild<TProbeItem>(*this);
  }
};

// Adds one to the caller's counter at each destruction. The counter is held by reference, so it
// must be declared before the root that may destroy the page; a copied page counts into the same
// variable.
class TCountingPage : public TOptionPage {
 public:
  explicit TCountingPage(int& destroyed) : destroyed_(destroyed) {}
  ~TCountingPage() override { ++destroyed_; }

 private:
  int& destroyed_;
};

}  // namespace

TEST(OptionsTree, ShapeAndKeyPaths) {
  auto root = TOptionItem::CreateRoot<TKV_Options>();
  TUserOptions& user = root->UserOptions();
  // Root() leads to the owner even though Parent() is null, so the two links must not be taken for
  // one another.
  EXPECT_EQ(root.get(), user.Root());
  EXPECT_EQ(nullptr, user.Parent()) << "the user options are no child of the root";
  EXPECT_EQ(0, root->Children().Count());
  // The language, then the key of the named formats (no page of the dialog).
  ASSERT_EQ(2, user.Children().Count());
  EXPECT_EQ(&user.LocaleOptions(), user.Children().Items(0));
  // The root hands out its user options as the base type; the cast shows that TKV_Options made the
  // derived one, which has the formats.
  auto* kvUser = dynamic_cast<TKV_UserOptions*>(&user);
  ASSERT_NE(nullptr, kvUser);
  EXPECT_EQ(&kvUser->Formats(), user.Children().Items(1));
  EXPECT_FALSE(kvUser->Formats().ShowInDialog());

  // Without a factory the application name is the framework's.
  EXPECT_EQ("/Software/DOM_QRT/CustomApp", root->Path());
  // The user options add no key name of their own and share the root's path, so the keys below
  // hang directly under the application's key.
  EXPECT_EQ("/Software/DOM_QRT/CustomApp", user.Path());
  EXPECT_EQ("/Software/DOM_QRT/CustomApp/Locale", user.LocaleOptions().Path());
  // The file list has a path below the user options without being among their two children.
  EXPECT_EQ("/Software/DOM_QRT/CustomApp/OldFileList", user.FileList().Path());
  EXPECT_EQ("/Software/DOM_QRT/CustomApp/Formats", kvUser->Formats().Path());
  // The part before the application name depends on the root's class.
  EXPECT_EQ("/Software/VEZ/CustomApp", TOptionItem::CreateRoot<TOptions>()->Path());
  EXPECT_EQ("/Software", TOptionItem::CreateRoot<TUserOptions>()->Path()) << "without a root";
}

TEST(OptionsTree, FindByCode) {
  auto root = TOptionItem::CreateRoot<TKV_Options>();
  TUserOptions& user = root->UserOptions();
  EXPECT_EQ(&user.LocaleOptions(), user.FindByCode(3));
  // An item matches its own code too, not only those of its children.
  EXPECT_EQ(&user, user.FindByCode(2));
  EXPECT_EQ(nullptr, user.FindByCode(7));
  EXPECT_EQ(root.get(), root->FindByCode(5));
  EXPECT_EQ(nullptr, root->FindByCode(3)) << "only direct children are searched";
}

TEST(OptionsTree, TitlesByKind) {
  auto kv = TOptionItem::CreateRoot<TKV_Options>();
  auto framework = TOptionItem::CreateRoot<TOptions>();
  const TOptionItem& user = kv->UserOptions();
  const TOptionItem& locale = kv->UserOptions().LocaleOptions();
  struct Case {
    const TOptionItem* item;
    int kind;
    std::string title;
  };
  // Kind 0 gives the short name and kind 6 the capitalised title. Kind 9 shows that other kinds
  // depend on the class: the framework root repeats its one title, TKV_Options answers with an
  // empty string, and the language item gives its title in lower case.
  const Case cases[] = {
      {framework.get(), 0, "Опции"},
      {framework.get(), 9, "Опции"},
      {kv.get(), 0, "общие"},
      {kv.get(), 6, "Общие настройки программы"},
      {kv.get(), 7, "общие настройки программы"},
      {kv.get(), 9, ""},
      {&user, 0, "персональные"},
      {&user, 6, "Персональные настройки"},
      {&user, 1, "персональные настройки"},
      {&locale, 0, "локализация"},
      {&locale, 6, "Выбор языка интерфейса"},
      {&locale, 9, "выбор языка интерфейса"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.title, c.item->Title(c.kind)) << c.item->KeyName() << " kind " << c.kind;
}

TEST(OptionsTree, ModifiedBySettersThatChangeSomething) {
  auto root = TOptionItem::CreateRoot<TKV_Options>();
  TUserOptions& user = root->UserOptions();
  EXPECT_FALSE(root->Modified()) << "construction clears it";
  // These setters receive the values already held, an empty login, an empty language and a true
  // CloseQuery, and must not raise the flag.
  user.SetOldLogin("");
  user.LocaleOptions().SetLocaleStr("");
  root->SetCloseQuery(true);
  EXPECT_FALSE(root->Modified()) << "no value changed";
  // One change at the lowest item has to be seen at three levels, the last step crossing from the
  // user options to a root that is not their parent.
  user.LocaleOptions().SetLocaleStr("en");
  EXPECT_TRUE(user.LocaleOptions().Modified());
  EXPECT_TRUE(user.Modified()) << "a child's change";
  EXPECT_TRUE(root->Modified()) << "the user options' change";
}

TEST(OptionsTree, ChildrenInsertAndAFailingConstructionLeavesNoChild) {
  auto root = TOptionItem::CreateRoot<TUserOptions>();
  // Index 0 puts the probe before the language item that the user options create for themselves,
  // which makes two children.
  TProbeItem* first = TOptionItem::CreateChild<TProbeItem>(*root, 0);
  EXPECT_EQ(first, root->Children().Items(0)) << "inserted before the language item";
  EXPECT_EQ(root.get(), first->Parent());
  EXPECT_EQ("/Software/Probe", first->Path());

  TProbeItem::failInit = true;
  // An expectation rather than an assertion, so the flag is reset below even when nothing is
  // thrown. The count must stay at 2: an item whose Init throws may not remain in the list.
  EXPECT_THROW(TOptionItem::CreateChild<TProbeItem>(*root), std::runtime_error);
  TProbeItem::failInit = false;
  EXPECT_EQ(2, root->Children().Count());
}

TEST(OptionsTree, AnItemDestroysItsPage) {
  int destroyed = 0;
  {
    auto root = TOptionItem::CreateRoot<TKV_Options>();
    // From here on the item owns the page and destroys it along with the tree.
    root->UserOptions().LocaleOptions().SetPage(new TCountingPage(destroyed));
    TCountingPage* unlinked = new TCountingPage(destroyed);
    root->SetPage(unlinked);
    // Unlinking does not destroy: the count of 1 below comes from the explicit delete, and the
    // second destruction from the root's end.
    root->SetPage(nullptr);  // a page that unlinks itself is the page's to free
    delete unlinked;
    EXPECT_EQ(1, destroyed);
  }
  EXPECT_EQ(2, destroyed);
}

// The options dialog holds its pages too and may destroy one before or after the item: the
// page is destroyed exactly once either way, and the item's link never outlives it.
TEST(OptionsTree, EitherTheItemOrItsPageMayGoFirst) {
  for (const bool pageFirst : {false, true}) {
    SCOPED_TRACE(pageFirst ? "page first" : "item first");
    int destroyed = 0;
    auto root = TOptionItem::CreateRoot<TKV_Options>();
    TOptionItem& item = root->UserOptions().LocaleOptions();
    auto* page = new TCountingPage(destroyed);
    item.SetPage(page);
    EXPECT_EQ(page, item.Page());
    if (pageFirst) {
      // The item is not told; its link must turn null by itself, or the reset below would destroy
      // the page a second time.
      delete page;
      EXPECT_EQ(nullptr, item.Page());
    }
    root.reset();
    EXPECT_EQ(1, destroyed);
  }
}

// A copy of a page is another page: the link to the original does not reach it.
TEST(OptionsTree, TheLinkFollowsOnlyThePageItWasGiven) {
  int destroyed = 0;
  auto root = TOptionItem::CreateRoot<TKV_Options>();
  auto original = std::make_unique<TCountingPage>(destroyed);
  root->SetPage(original.get());
  // The copy lives on while the original goes, so a link that had moved to the copy would not be
  // null below.
  const TCountingPage copy(*original);
  // The page must go before the root does, because the root is linked to it while the smart
  // pointer owns it.
  original.reset();
  EXPECT_EQ(nullptr, root->Page());
}

class OptionsXML : public SettingsFixture {};

TEST_F(OptionsXML, StartUpReadsTheSettingsFilesOfTheCurrentFolder) {
  std::ofstream("SysTest.xml")
      << R"(<?xml version="1.0"?><CONFIG><Probe Value="from file"/></CONFIG>)";
  auto root = TOptionItem::CreateRoot<TProbeOptions>();
  root->probe->value = "changed";
  // Raised by hand, since assigning the value directly marks nothing; without it the last check
  // would prove nothing.
  root->probe->SetModified(true);
  root->LoadAll();
  EXPECT_EQ("from file", root->probe->value);
  EXPECT_FALSE(root->Modified()) << "the XML load clears it";
}

// The text breaks off inside an attribute. The item must keep its value, not fall back to
// "missing" or "default", and the load must not write over the file it could not parse.
TEST_F(OptionsXML, AFileThatIsNoXMLIsLeftAlone) {
  std::ofstream("SysTest.xml") << "<CONFIG><Probe Value=";
  auto root = TOptionItem::CreateRoot<TProbeOptions>();
  root->probe->value = "kept";
  root->LoadAll();
  EXPECT_EQ("kept", root->probe->value);
  EXPECT_EQ("<CONFIG><Probe Value=", ReadFile("SysTest.xml"));
}

TEST_F(OptionsXML, NoEntityReachesOutsideTheFile) {
  std::ofstream("secret.txt") << "SECRET";
  // A file URL needs the absolute path.
  const std::string secret = std::filesystem::absolute("secret.txt").string();
  std::ofstream("SysTest.xml") << "<?xml version=\"1.0\"?>\n"
                                  "<!DOCTYPE CONFIG [<!ENTITY xxe SYSTEM \"file://" +
                                      secret +
                                      "\"><!ENTITY in \"inner\">]>\n"
                                      "<CONFIG><Probe Value=\"&xxe;&in;\"/></CONFIG>";
  auto root = TOptionItem::CreateRoot<TProbeOptions>();
  root->LoadAll();
  // Both kinds of entity are tried, one naming another file and one with its text in the DTD. The
  // checks look only for the expanded text and leave open what the value becomes.
  EXPECT_EQ(std::string::npos, root->probe->value.find("SECRET")) << root->probe->value;
  EXPECT_EQ(std::string::npos, root->probe->value.find("inner")) << root->probe->value;
}

TEST_F(OptionsXML, SavingWritesAFileOnlyWhenAnItemWroteAValue) {
  {
    // The framework's items write nothing: no files appear, also not at destruction.
    auto root = TOptionItem::CreateRoot<TKV_Options>();
    root->UserOptions().SetOldLogin("ann");
    root->SaveXMLFiles();
    EXPECT_FALSE(root->Modified()) << "the XML save clears it";
    // Marks the root as modified again, so its destructor has a reason to save; the files are
    // looked for only after the block has ended.
    root->UserOptions().SetOldLogin("bob");
  }
  EXPECT_FALSE(std::filesystem::exists("SysTest.xml"));
  EXPECT_FALSE(std::filesystem::exists("UserTest.xml"));

  {
    auto root = TOptionItem::CreateRoot<TProbeOptions>();
    root->probe->value = "saved";
    // The save at destruction depends on this flag, as writing to the value directly does not set
    // it.
    root->probe->SetModified(true);
  }  // AutoSave of a modified root
  auto again = TOptionItem::CreateRoot<TProbeOptions>();
  again->LoadAll();
  EXPECT_EQ("saved", again->probe->value);
  EXPECT_FALSE(std::filesystem::exists("UserTest.xml"));
}
