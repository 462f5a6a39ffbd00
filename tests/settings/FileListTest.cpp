// The recent-files list: its order and size rules, path comparison, display names, and its
// registry key.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "base/Errors.h"
#include "platform/Registry.h"
#include "settings/FileList.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Names = std::vector<std::string>;

// A list holding `names` in order, as a load from the registry leaves it (Modified false).
struct LoadedList {
  // The names must differ under the list's own comparison, because AddFile moves a known name
  // instead of adding it again and the list would come out shorter.
  explicit LoadedList(const Names& names) {
    // AddFile puts each name first, so add them in reverse.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      list.AddFile(*it);
  }
  TFileList list{nullptr, "OldFileList"};
};

// Numbers start at 0: Numbered("/p/f", 11) runs from "/p/f0.krv" to "/p/f10.krv".
Names Numbered(const std::string& prefix, int count) {
  Names names;
  for (int i = 0; i < count; ++i)
    names.push_back(prefix + std::to_string(i) + ".krv");
  return names;
}

}  // namespace

TEST(FileList, AddFileOrderSizeAndCase) {
  struct Case {
    const char* what;
    Names before;
    Names added;
    Names after;
  };
  const Names eleven = Numbered("/p/f", 11);
  Names elevenAfter = {"/p/new.krv"};
  // The last name is left out because the new one pushes it off the end: 1 new name plus the first
  // 10 make 11, and "/p/f10.krv" is gone.
  elevenAfter.insert(elevenAfter.end(), eleven.begin(), eleven.end() - 1);

  // The form of the path decides how it is compared, not only the system: paths with a drive
  // letter ignore case everywhere, while "/data/..." does so only on Windows. When a match is
  // found, the spelling already in the list wins over the one passed in.
  const Case cases[] = {
      {"new names go first", {}, {"A", "B", "C"}, {"C", "B", "A"}},
      {"a known name moves to the top", {"C", "B", "A"}, {"A"}, {"A", "C", "B"}},
      {"the top name changes nothing", {"A", "C", "B"}, {"A"}, {"A", "C", "B"}},
      {"Windows paths compare without case, keeping the stored spelling",
       {"x.krv", "y.krv", R"(C:\DATA\A.TXT)"},
       {R"(c:\data\a.txt)"},
       {R"(C:\DATA\A.TXT)", "x.krv", "y.krv"}},
      {"Cyrillic letters too",
       {"x.krv", R"(D:\Проекты\Север.krv)"},
       {R"(d:\проекты\север.KRV)"},
       {R"(D:\Проекты\Север.krv)", "x.krv"}},
#ifdef _WIN32
      {"on Windows every path compares without case",
       {"/data/a.txt"},
       {"/data/A.txt"},
       {"/data/a.txt"}},
#else
      {"POSIX paths differing in case are different files",
       {"/data/a.txt"},
       {"/data/A.txt"},
       {"/data/A.txt", "/data/a.txt"}},
#endif
      {"eleven entries stay eleven", eleven, {"/p/new.krv"}, elevenAfter},
  };
  for (const Case& c : cases) {
    LoadedList loaded(c.before);
    for (const auto& name : c.added)
      loaded.list.AddFile(name);
    EXPECT_EQ(c.after, loaded.list.Items()) << c.what;
  }
}

TEST(FileList, RemoveFileFindsTheEntryByTheSameRule) {
  LoadedList loaded({R"(C:\Work\A.krv)", "/home/ann/b.krv"});
  // On a POSIX system this matches nothing and the entry survives; on Windows it removes
  // "/home/ann/b.krv", so the list ends up empty there.
  loaded.list.RemoveFile("/home/ann/B.krv");  // another file on a POSIX system
  loaded.list.RemoveFile(R"(c:\work\a.KRV)");
#ifdef _WIN32  // where it is the same file
  EXPECT_EQ(Names{}, loaded.list.Items());
#else
  EXPECT_EQ(Names{"/home/ann/b.krv"}, loaded.list.Items());
  // Removing a name that is not in the list leaves it unchanged and raises no error.
  loaded.list.RemoveFile("/nowhere");
  EXPECT_EQ(1, loaded.list.Count());
#endif
}

TEST(FileList, DisplayNames) {
  struct Case {
    std::string path;
    int type;
    std::string shown;
  };
  const std::string win = R"(D:\Work\Points\north.txt)";
  const std::string posix = "/home/ann/Points/north.survey.txt";
  // The types are 0 for the full path, 1 for the file name, 2 for the name without its last
  // extension, 3 for the innermost folder's name and 4 for the folder path with its final
  // separator. Other numbers give an empty string. For type 2 only the last dot counts:
  // "north.survey.txt" becomes "north.survey". Both kinds of separator are understood whatever the
  // system.
  const Case cases[] = {
      {win, 0, win},
      {win, 1, "north.txt"},
      {win, 2, "north"},
      {win, 3, "Points"},
      {win, 4, R"(D:\Work\Points\)"},
      {win, 5, ""},
      {win, -1, ""},
      {posix, 1, "north.survey.txt"},
      {posix, 2, "north.survey"},
      {posix, 3, "Points"},
      {posix, 4, "/home/ann/Points/"},
      {R"(D:\north.txt)", 3, ""},  // no folder but the drive
      {"/north.txt", 3, ""},
      {"north.txt", 3, ""},
      {"north.txt", 4, ""},
      {"/home/ann/.profile", 2, ".profile"},  // a leading dot starts no extension
      {"/home/ann/data", 2, "data"},
  };
  for (const Case& c : cases) {
    LoadedList loaded({c.path});
    loaded.list.SetDisplayType(c.type);
    EXPECT_EQ(c.shown, loaded.list.DisplayName(0)) << c.path << " type " << c.type;
  }
}

TEST(FileList, DisplayNameOutsideTheListFails) {
  // With one entry, 0 is the only valid index, so the test tries the nearest index on either side.
  LoadedList loaded({"/a"});
  EXPECT_THROW(loaded.list.DisplayName(1), EMObject);
  EXPECT_THROW(loaded.list.DisplayName(-1), EMObject);
}

// Value names as a test expects them listed: as they are, or on Windows sorted.
std::vector<std::string> InStoreOrder(std::vector<std::string> names) {
#ifdef _WIN32
  std::sort(names.begin(), names.end());
#endif
  return names;
}

// "NAME=value" words in the order StoredList gives them.
std::string InStoreOrder(const std::string& words) {
  // Words are split at white space, so this works only for values that contain none, as with the
  // short paths used here.
  std::vector<std::string> all;
  std::istringstream in(words);
  for (std::string word; in >> word;)
    all.push_back(word);
#ifdef _WIN32
  // Sorting by name alone matches the order of the sorted value names. Whole words would differ:
  // '=' sorts after '0', so "FileName10=x" would come before "FileName1=x", while the bare name
  // "FileName1" comes first.
  const auto name = [](const std::string& word) { return word.substr(0, word.find('=')); };
  std::sort(all.begin(), all.end(),
            [&](const auto& a, const auto& b) { return name(a) < name(b); });
#endif
  std::string text;
  for (const std::string& word : all)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

// Supplies a round trip through the registry: LoadAfter prepares the stored values and loads a
// list from them, and StoredList reads back what the key holds afterwards, including anything Load
// rewrote.
class FileListRegistry : public SettingsFixture {
 protected:
  // Writes the list's key below the user key with `fill`, then loads a list from there.
  template <class Fill>
  TFileList LoadAfter(Fill&& fill) {
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
      OpenUserKey(reg, kUserKey);
      OpenUserKey(reg, kListKey);
      fill(reg);
    });
    TFileList list(nullptr, kListKey);
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
      // ASSERT_TRUE leaves only this lambda, which is allowed because the lambda returns void;
      // LoadAfter returns a list and could not use it directly.
      ASSERT_TRUE(reg.OpenKey(kUserKey, false));
      // Load expects the parent key to be open and finds the list's own key below it, so the list
      // key must not be opened here.
      list.Load(reg);
      EXPECT_EQ("\\" + kUserKey, reg.CurrentPath()) << "Load keeps the open key";
    });
    return list;
  }

  // The values of the list's key as text: "ListCount=2 FileName0=a ...".
  // The list's values, "NAME=value" in the order the store lists them: the SQLite store in
  // the order they were made, Windows in an order of its own (compared sorted by name).
  std::string StoredList() {
    std::string text;
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
      // A missing key gives an empty text rather than a failure, which a comparison with expected
      // values then reports.
      if (!reg.OpenKey(kUserKey, false) || !reg.OpenKey(kListKey, false)) return;
      for (const std::string& name : InStoreOrder(reg.GetValueNames())) {
        // The type decides how to read the value: integers are turned into decimal text and other
        // values are read as strings, so a count stored as "2" and one stored as 2 look the same
        // in the result.
        const auto info = reg.GetValueInfo(name);
        text += (text.empty() ? "" : " ") + name + "=" +
                (info->Type == TRegDataType::DWord ? std::to_string(reg.ReadInteger(name))
                                                   : reg.ReadString(name));
      }
    });
    return text;
  }
};

TEST_F(FileListRegistry, LoadsEveryCountedEntry) {
  TFileList list = LoadAfter([](TRegistry& reg) {
    // The stored count is taken as it is, even above the eleven entries at which AddFile stops a
    // list from growing.
    reg.WriteInteger("ListCount", 20);
    for (int i = 0; i < 20; ++i)
      reg.WriteString("FileName" + std::to_string(i), "/p/f" + std::to_string(i));
    reg.WriteInteger("DisplayType", 3);
  });
  ASSERT_EQ(20, list.Count());
  EXPECT_EQ("/p/f19", list.Strings(19));
  EXPECT_EQ(3, list.DisplayType());
  EXPECT_FALSE(list.Modified());
}

TEST_F(FileListRegistry, ALongerLoadedListLosesOneEntryPerNewName) {
  TFileList list = LoadAfter([](TRegistry& reg) {
    reg.WriteInteger("ListCount", 13);
    for (int i = 0; i < 13; ++i)
      reg.WriteString("FileName" + std::to_string(i), "/p/f" + std::to_string(i));
    reg.WriteInteger("DisplayType", 1);
  });
  // With more than ten entries, a new name costs exactly one old one: 13 - 1 + 1 = 13. "/p/f12"
  // drops out and "/p/f11" becomes the last, at index 12; the list is not cut down to eleven.
  list.AddFile("/p/new");
  ASSERT_EQ(13, list.Count());
  EXPECT_EQ("/p/new", list.Strings(0));
  EXPECT_EQ("/p/f11", list.Strings(12));
  list.AddFile("/p/newer");
  EXPECT_EQ(13, list.Count()) << "the test is more than ten, not the count it was loaded with";
}

TEST_F(FileListRegistry, MissingEntryValueGivesAnEmptyEntry) {
  TFileList list = LoadAfter([](TRegistry& reg) {
    reg.WriteInteger("ListCount", 3);
    // FileName1 is left unwritten. The gap becomes an empty string, so "/c" keeps index 2 and the
    // count stays 3, unlike a value of the wrong kind, which ends the reading.
    reg.WriteString("FileName0", "/a");
    reg.WriteString("FileName2", "/c");
    reg.WriteInteger("DisplayType", 1);
  });
  EXPECT_EQ((Names{"/a", "", "/c"}), list.Items());
}

TEST_F(FileListRegistry, ABadKeyIsRewrittenFromWhatWasRead) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*fill)(TRegistry&);
    Names loaded;
    std::string stored;
  };
  const Case cases[] = {
      {"an entry of another kind",
       [](TRegistry& reg) {
         reg.WriteInteger("ListCount", 3);
         reg.WriteString("FileName0", "/a");
         // Reading stops at this integer: "/a" is already loaded, "/c" is never reached, and the
         // count is rewritten from 3 to 1.
         reg.WriteInteger("FileName1", 7);
         reg.WriteString("FileName2", "/c");
         reg.WriteInteger("DisplayType", 1);
       },
       {"/a"},
       // Values past the count stay; the count tells what belongs to the list.
       "ListCount=1 FileName0=/a FileName1=7 FileName2=/c DisplayType=1"},
      {"a count of another kind",
       [](TRegistry& reg) {
         // A count that is a string stops the load before the display type is used, so the stored
         // 4 is replaced by the default 1 and the list stays empty.
         reg.WriteString("ListCount", "2");
         reg.WriteInteger("DisplayType", 4);
       },
       {},
       "ListCount=0 DisplayType=1"},
      {"no display type",
       [](TRegistry& reg) { reg.WriteInteger("ListCount", 0); },
       {},
       "ListCount=0 DisplayType=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, so the whole user key is removed first; otherwise FileName values
    // from the first case would turn up in the later ones.
    WithRegistry(TRegistryRoot::CurrentUser, [](TRegistry& reg) { reg.DeleteKey(kUserKey); });
    TFileList list = LoadAfter(c.fill);
    EXPECT_EQ(c.loaded, list.Items());
    // Checked after the load because Load itself does the rewriting; the test never calls Save.
    EXPECT_EQ(InStoreOrder(c.stored), StoredList());
    EXPECT_FALSE(list.Modified()) << "the rewrite saved it";
  }
}

TEST_F(FileListRegistry, MissingKeyIsWrittenEmpty) {
  WithRegistry(TRegistryRoot::CurrentUser,
               [](TRegistry& reg) { ASSERT_TRUE(reg.OpenKey(kUserKey, true)); });
  // Only the user key exists at this point. Load has to create the list's key and write the
  // defaults, an empty list with display type 1.
  TFileList list(nullptr, kListKey);
  list.AddFile("/left/over");  // a load replaces what the list held
  WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) {
    ASSERT_TRUE(reg.OpenKey(kUserKey, false));
    list.Load(reg);
  });
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(InStoreOrder("ListCount=0 DisplayType=1"), StoredList());
}

TEST_F(FileListRegistry, ModifiedIsSetByRealChangesOfAddFileOnly) {
  struct Step {
    const char* what;
    void (*action)(TFileList&);
    bool modified;
  };
  // Each step starts from the saved list "/b", "/a". Adding "/b" changes nothing because it is
  // already on top, while adding "/a" moves it up and so counts as a change. Removing an entry or
  // changing the display type alters the list but leaves the flag alone.
  const Step steps[] = {
      {"adding the top entry", [](TFileList& l) { l.AddFile("/b"); }, false},
      {"removing an entry", [](TFileList& l) { l.RemoveFile("/a"); }, false},
      {"changing the display type", [](TFileList& l) { l.SetDisplayType(0); }, false},
      {"adding a new name", [](TFileList& l) { l.AddFile("/c"); }, true},
      {"moving a name up", [](TFileList& l) { l.AddFile("/a"); }, true},
  };
  for (const Step& step : steps) {
    TFileList list(nullptr, kListKey);
    EXPECT_TRUE(list.Modified()) << "a new list";
    list.AddFile("/a");
    list.AddFile("/b");
    // A new list already counts as modified, so it is saved first; only then does the flag show
    // what the step did.
    WithRegistry(TRegistryRoot::CurrentUser, [&](TRegistry& reg) { list.Save(reg); });
    ASSERT_FALSE(list.Modified()) << "saving clears it";
    step.action(list);
    EXPECT_EQ(step.modified, list.Modified()) << step.what;
  }
}
