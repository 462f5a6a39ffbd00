// The named formats in the user's options: kept in the registry store below the user key,
// read and written at once (never held from run to run), names compared without regard to
// case, values this build cannot read left at their defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "base/Errors.h"
#include "platform/Registry.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Formats.h"
#include "points/KV_Options.h"
#include "settings/MClassFactory.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Names = std::vector<std::string>;

const std::string kFormatsKey = kUserKey + "/Formats";

class FormatsStore : public SettingsFixture {
 protected:
  // One run of a program: the formats of its options.
  template <class Work>
  void Run(Work&& work) {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    ASSERT_NE(nullptr, KVFormats());
    work(*KVFormats());
    Options()->SaveAll();  // the walks pass the formats over
  }

  static Names NamesOf(const std::vector<TKV_Format>& formats) {
    Names names;
    for (const TKV_Format& format : formats)
      names.push_back(format.name);
    return names;
  }
};

TKV_Format Leica() {
  TKV_Format format{"Leica\\GSI", {}};
  format.options.encoding = TKV_Encoding::Cp1251;
  format.options.separator = TKV_Separator::Tab;
  EXPECT_TRUE(ColumnsFromName("name,code,y,x,h", format.options));
  format.options.skipLines = 2;
  format.options.commentPrefix = "# ";
  format.options.countLine = false;
  return format;
}

}  // namespace

TEST_F(FormatsStore, SavedInOneRunListedFoundReplacedAndDeletedInOthers) {
  Run([](TKV_Formats& formats) {
    EXPECT_TRUE(formats.List().empty());
    formats.Save(Leica());
    formats.Save({"  таблица  ", {}});  // trimmed
    formats.Save({"Trimble", {}});
    formats.SetLastUsed("Trimble");
  });
  Run([](TKV_Formats& formats) {
    // By name without regard to case (Latin letters before Cyrillic ones).
    EXPECT_EQ((Names{"Leica\\GSI", "Trimble", "таблица"}), NamesOf(formats.List()));
    const std::optional<TKV_Format> found = formats.Find("leica\\gsi");
    ASSERT_TRUE(found);
    EXPECT_EQ(Leica(), *found);
    EXPECT_FALSE(formats.Find("Leica"));
    EXPECT_EQ("Trimble", formats.LastUsed());
    // The same name in other letters replaces it and takes their spelling.
    TKV_Format other = Leica();
    other.name = "LEICA\\gsi";
    other.options.skipLines = 0;
    formats.Save(other);
    EXPECT_EQ((Names{"LEICA\\gsi", "Trimble", "таблица"}), NamesOf(formats.List()));
    EXPECT_EQ(0, formats.Find("Leica\\GSI")->options.skipLines);
    EXPECT_TRUE(formats.Delete("ТАБЛИЦА"));
    EXPECT_FALSE(formats.Delete("таблица"));
  });
  EXPECT_EQ((Names{"LEICA\\gsi", "Trimble"}), NamesOf([] {
              auto factory = TMClassFactory::Create<TKV_ClassFactory>();
              return KVFormats()->List();
            }()));
  // One key per format below the user key, its values by the names korvel-cli takes.
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false));
    ASSERT_TRUE(reg.OpenKey(kFormatsKey, false));
    EXPECT_EQ((Names{"LEICA%5Cgsi", "Trimble"}), reg.GetKeyNames());
    EXPECT_EQ("Trimble", reg.ReadString("LastFormat"));
    ASSERT_TRUE(reg.OpenKey("LEICA%5Cgsi", false));
    EXPECT_EQ("LEICA\\gsi", reg.ReadString("Name"));
    EXPECT_EQ("cp1251", reg.ReadString("Encoding"));
    EXPECT_EQ("tab", reg.ReadString("Separator"));
    EXPECT_EQ("name,code,y,x,h", reg.ReadString("Columns"));
    EXPECT_EQ(0u, reg.ReadDWord("SkipLines"));
    EXPECT_EQ("# ", reg.ReadString("Comment"));
    EXPECT_EQ(0u, reg.ReadDWord("CountLine"));
  });
}

TEST_F(FormatsStore, NamesThatCannotNameAFormatAreRefused) {
  Run([](TKV_Formats& formats) {
    for (const std::string& name : {std::string(), std::string("   "), std::string("a\tb"),
                                    std::string(TKV_Formats::kMaxNameChars + 1, 'f')}) {
      EXPECT_FALSE(FormatNameProblem(name).empty()) << name;
      EXPECT_THROW(formats.Save({name, {}}), EMObject) << name;
    }
    // The length is counted in characters, not bytes.
    std::string longest;
    for (std::size_t i = 0; i < TKV_Formats::kMaxNameChars; ++i)
      longest += "ж";
    EXPECT_TRUE(FormatNameProblem(longest).empty());
    EXPECT_FALSE(FormatNameProblem(longest + "ж").empty());
    EXPECT_TRUE(formats.List().empty());
  });
}

// A value of another kind, or one this build does not know, keeps that option's default;
// the rest of the format is read.
TEST_F(FormatsStore, ValuesThisBuildCannotReadKeepTheirDefaults) {
  WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) {
    OpenUserKey(reg, kUserKey);
    OpenUserKey(reg, kFormatsKey);
    OpenUserKey(reg, "old");
    reg.WriteString("Encoding", "koi8-r");
    reg.WriteString("Separator", "semicolon");
    reg.WriteString("Columns", "name,z,x,y");
    reg.WriteString("SkipLines", "two");
    reg.WriteDWord("CountLine", 0);
  });
  Run([](TKV_Formats& formats) {
    const std::vector<TKV_Format> list = formats.List();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("old", list[0].name) << "without a Name value, the key's";
    TKV_ReadOptions expected;
    expected.separator = TKV_Separator::Semicolon;
    expected.countLine = false;
    EXPECT_EQ(expected, list[0].options);
  });
}
