// The registry access layer: the rules both implementations keep (the SQLite store here,
// the Win32 registry in the Windows build of this file, run under wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryFixture.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tests drive TRegistry through open, write, read, list and delete calls on keys below
// kTestKey and compare what comes back. The open key is the state these calls share: OpenKey moves
// it, values are read and written in it, and CloseKey, a change of root or deleting a key above it
// clears it. Where stored data or read-only access is at issue, one TRegistry writes and closes,
// and a second one opened ReadOnly reads. Failures are caught as ERegistryError and checked for
// the key, the value name and the reason.
class Registry : public RegistryFixture {};

}  // namespace

TEST_F(Registry, OpensKeysAbsolutelyAndRelatively) {
  TRegistry reg;
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_EQ("", reg.CurrentPath());

  // kTestKey begins with a backslash, which makes the path absolute. The second argument asks for
  // missing levels to be created; with false, a missing key makes OpenKey return false.
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\A", true));
  EXPECT_EQ(kTestKey + "\\A", reg.CurrentPath());
  EXPECT_EQ("HKEY_CURRENT_USER" + kTestKey + "\\A", reg.CurrentKeyName());

  // Relative to the open key.
  ASSERT_TRUE(reg.OpenKey("B\\C", true));
  EXPECT_EQ(kTestKey + "\\A\\B\\C", reg.CurrentPath());
  EXPECT_TRUE(reg.KeyExists(kTestKey + "\\A\\B"));
  EXPECT_FALSE(reg.KeyExists("B")) << "relative to ...\\C, which has no subkey";
  // B was created below A, the key open at the time, and not directly below the test key.
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\B"));

  // A failed open leaves the open key as it was.
  EXPECT_FALSE(reg.OpenKey(kTestKey + "\\Missing", false));
  // The failed open must not have created the key as a side effect.
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\Missing"));
  EXPECT_EQ(kTestKey + "\\A\\B\\C", reg.CurrentPath());

  // With no key open, a relative path starts at the root.
  reg.CloseKey();
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_EQ("", reg.CurrentPath());
  // substr(1) drops the leading backslash, so the path is relative. It still reaches the same key,
  // because with nothing open the starting point is the root.
  ASSERT_TRUE(reg.OpenKey(kTestKey.substr(1) + "\\A", false));
  EXPECT_EQ(kTestKey + "\\A", reg.CurrentPath());

  // Reopening the current path by itself, as one leaves a subkey: absolute, whatever is open.
  ASSERT_TRUE(reg.OpenKey("B", false));
  const std::string parent = kTestKey + "\\A";
  ASSERT_TRUE(reg.OpenKey(parent, false));
  EXPECT_EQ(parent, reg.CurrentPath());
  // CurrentPath answers with a leading backslash, so a path built from it is absolute. Taken as
  // relative to the open A, it would look for the whole path again below A and fail.
  ASSERT_TRUE(reg.OpenKey(reg.CurrentPath() + "\\B", false));
  EXPECT_EQ(parent + "\\B", reg.CurrentPath());

  // Empty levels are ignored; "\" alone is the root.
  ASSERT_TRUE(reg.OpenKey("\\\\Software\\\\KorvelTest\\A\\", false));
  // The doubled and the trailing backslashes are gone from the answer too, so CurrentPath can be
  // compared as text with a path written plainly.
  EXPECT_EQ(kTestKey + "\\A", reg.CurrentPath());
  ASSERT_TRUE(reg.OpenKey("\\", false));
  EXPECT_EQ("\\", reg.CurrentPath());
  EXPECT_TRUE(reg.HasCurrentKey());
  // At the root CurrentPath is itself a backslash, so this path starts with two. It works only
  // because empty levels are ignored, which spares callers a special case for the root.
  ASSERT_TRUE(reg.OpenKey(reg.CurrentPath() + "\\" + kTestKey.substr(1), false));
  EXPECT_EQ(kTestKey, reg.CurrentPath());

  // Beside and above the open key, spelled otherwise: the path is spelled as opened, and
  // values land in the key the path names.
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\A\\B\\C", false));
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\korveltest\\a\\D", true));
  EXPECT_EQ("\\SOFTWARE\\korveltest\\a\\D", reg.CurrentPath());
  reg.WriteDWord("Here", 1);
  ASSERT_TRUE(reg.OpenKey("\\software\\KORVELTEST\\A", false));
  EXPECT_EQ("\\software\\KORVELTEST\\A", reg.CurrentPath());
  EXPECT_FALSE(reg.ValueExists("Here"));
  // The differently spelled paths led to the existing A: B is still there, and D was made beside
  // it. The value Here went into D, which is why A has none.
  EXPECT_EQ((std::vector<std::string>{"B", "D"}), reg.GetKeyNames());
  ASSERT_TRUE(reg.OpenKey("d", false));
  EXPECT_TRUE(reg.ValueExists("Here"));
}

TEST_F(Registry, NamesCompareWithoutRegardToCase) {
  struct Case {
    const char* created;
    const char* lookedUp;
    bool same;
  };
  // The pairs marked true need case folding beyond ASCII: Cyrillic, Ukrainian, German and Greek
  // letters. The pairs marked false differ in a letter, a digit or the number of spaces, and must
  // stay two names.
  const Case cases[] = {
      {"Korvel", "KORVEL", true}, {"Проект", "пРОЕКТ", true},  {"Ёлка", "ёЛКА", true},
      {"Їжак", "їЖАК", true},     {"Schön", "SCHÖN", true},    {"Ωμέγα", "ΩΜΈΓΑ", true},
      {"e", "ё", false},          {"Слой 1", "Слой 2", false}, {"a b", "a  b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.created) + " / " + c.lookedUp);
    const std::string key = kTestKey + "\\Case";
    TRegistry reg;
    // Clears what the previous pair left, since the exact lists below would otherwise contain its
    // keys. On the first pass there is nothing to delete; DeleteKey then answers false, which is
    // ignored here.
    reg.DeleteKey(key);
    ASSERT_TRUE(reg.OpenKey(key + "\\" + c.created, true));
    reg.WriteDWord(c.created, 1);
    EXPECT_EQ(c.same, reg.ValueExists(c.lookedUp));
    EXPECT_EQ(c.same, reg.KeyExists(key + "\\" + c.lookedUp));

    // Opening by another spelling creates nothing new, and the first spelling stays.
    ASSERT_TRUE(reg.OpenKey(key + "\\" + c.lookedUp, true));
    reg.WriteDWord(c.lookedUp, 2);
    // GetValueNames lists the open key, so it has to run before the parent is opened for
    // GetKeyNames.
    const std::vector<std::string> values = reg.GetValueNames();
    ASSERT_TRUE(reg.OpenKey(key, false));
    const std::vector<std::string> keys = reg.GetKeyNames();
    if (c.same) {
      EXPECT_EQ(std::vector<std::string>{c.created}, keys);
      EXPECT_EQ(std::vector<std::string>{c.created}, values);
    } else {
      // For different names the second open made a second key, and only the second value was
      // written there. Hence two keys but a single value, spelled as looked up.
      EXPECT_EQ(2u, keys.size());
      EXPECT_EQ(std::vector<std::string>{c.lookedUp}, values);
    }
  }
}

TEST_F(Registry, SlashIsAnOrdinaryCharacterOfKeyNames) {
  TRegistry reg;
  const std::string options = kTestKey + "\\/Software/DOM_QRT/Korvel";
  ASSERT_TRUE(reg.OpenKey(options, true));
  // A leading slash does not make a path absolute. The whole text is one level below the open key,
  // although it repeats the parent's name.
  ASSERT_TRUE(reg.OpenKey("/Software/DOM_QRT/Korvel/OldFileList", true));
  EXPECT_EQ(options + "\\/Software/DOM_QRT/Korvel/OldFileList", reg.CurrentPath());

  // No key exists for a part of the name, as only backslashes separate levels.
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\/Software"));
  ASSERT_TRUE(reg.OpenKey(kTestKey, false));
  EXPECT_EQ(std::vector<std::string>{"/Software/DOM_QRT/Korvel"}, reg.GetKeyNames());
  ASSERT_TRUE(reg.OpenKey("/Software/DOM_QRT/Korvel", false));
  EXPECT_EQ(std::vector<std::string>{"/Software/DOM_QRT/Korvel/OldFileList"}, reg.GetKeyNames());
}

TEST_F(Registry, KeyNamesUpTo255Characters) {
  TRegistry reg;
  const std::string longest(255, 'k');
  // The limit applies to one level and not to the path: this path is longer than 255 characters
  // and still opens.
  EXPECT_TRUE(reg.OpenKey(kTestKey + "\\" + longest, true));
  EXPECT_FALSE(reg.OpenKey(kTestKey + "\\" + longest + "k", true));
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\" + longest + "k"));
  // Counted in characters, not in bytes: 255 Cyrillic letters are 510 bytes of UTF-8.
  std::string letters;
  for (int i = 0; i < 255; ++i)
    letters += "ж";
  EXPECT_TRUE(reg.OpenKey(kTestKey + "\\" + letters, true));
  EXPECT_FALSE(reg.OpenKey(kTestKey + "\\" + letters + "ж", true));
  // The refused name of 256 letters left the key opened before it in place.
  EXPECT_EQ(kTestKey + "\\" + letters, reg.CurrentPath());
}

TEST_F(Registry, KeyNamesListedByNameWithoutRegardToCase) {
  TRegistry reg;
  // Created out of order, so that a listing in order of creation would not pass.
  for (const char* name : {"b", "A", "Яблоко", "C", "a2", "ёж", "Ель"})
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Order\\" + name, true));
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Order", false));
  // Comparing raw bytes would put C before a2. The last name follows from code points in lower
  // case: ё (U+0451) comes after я (U+044F), whereas a Russian dictionary would put it near Ель.
  const std::vector<std::string> expected{"A", "a2", "b", "C", "Ель", "Яблоко", "ёж"};
  EXPECT_EQ(expected, reg.GetKeyNames());
}

TEST_F(Registry, ValuesComeBackWithTheirKinds) {
  Bytes large(100000);
  // The term i / 256 makes successive blocks of 256 bytes differ: byte 0 is 0, while byte 256 is
  // 1793 modulo 256, which is 1. A block lost, repeated or swapped in storage would therefore
  // show.
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  // Only the field that belongs to type is written and compared; the others keep empty values.
  struct Case {
    std::string name;
    TRegDataType type;
    std::uint32_t dword = 0;
    std::string text;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"Zero", TRegDataType::DWord, 0, {}, {}},
      {"ClassCode", TRegDataType::DWord, 65537, {}, {}},
      {"Max", TRegDataType::DWord, 0xFFFFFFFFu, {}, {}},
      {"Empty", TRegDataType::String, 0, "", {}},
      {"Name", TRegDataType::String, 0, "Проект 1", {}},
      {"Marks", TRegDataType::String, 0, "tab\tquote\" back\\slash\r\nline", {}},
      {"Emoji", TRegDataType::String, 0, "точка \xF0\x9F\x93\x8D", {}},
      {"NoBytes", TRegDataType::Binary, 0, {}, {}},
      {"Bytes", TRegDataType::Binary, 0, {}, {0, 1, 0x7F, 0x80, 0xFF}},
      {"Large", TRegDataType::Binary, 0, {}, large},
      {"Значение", TRegDataType::String, 0, "имя по-русски", {}},
  };
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Values", true));
    for (const Case& c : cases) {
      if (c.type == TRegDataType::DWord) reg.WriteDWord(c.name, c.dword);
      if (c.type == TRegDataType::String) reg.WriteString(c.name, c.text);
      if (c.type == TRegDataType::Binary) reg.WriteBinaryData(c.name, c.bytes);
    }
    // Closed before the second TRegistry opens the key, so the values are read back from the store
    // through another object.
    reg.Close();
  }
  TRegistry reg(TRegAccess::ReadOnly);
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Values", false));
  std::vector<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    names.push_back(c.name);
    const std::optional<TRegValueInfo> info = reg.GetValueInfo(c.name);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(c.type, info->Type);
    if (c.type == TRegDataType::DWord) {
      EXPECT_EQ(c.dword, reg.ReadDWord(c.name));
      // The same 32 bits read as signed: 0xFFFFFFFF comes back as -1.
      EXPECT_EQ(static_cast<std::int32_t>(c.dword), reg.ReadInteger(c.name));
      EXPECT_EQ(4u, info->Size);
    }
    if (c.type == TRegDataType::String) {
      EXPECT_EQ(c.text, reg.ReadString(c.name));
      // Size counts the bytes of the UTF-8 text without a terminator: "Проект 1" has six letters
      // of two bytes, a space and a digit, which makes 14.
      EXPECT_EQ(c.text.size(), info->Size);
    }
    if (c.type == TRegDataType::Binary) {
      EXPECT_EQ(c.bytes, reg.ReadBinary(c.name));
      EXPECT_EQ(c.bytes.size(), info->Size);
      // A buffer of exactly the value's size must be enough. For NoBytes it is empty, and the read
      // answers 0 and does not throw.
      Bytes buffer(c.bytes.size());
      EXPECT_EQ(c.bytes.size(), reg.ReadBinaryData(c.name, buffer));
      EXPECT_EQ(c.bytes, buffer);
    }
  }
  // The SQLite store lists values in the order they were made; Windows in an order of its own.
  std::vector<std::string> listed = reg.GetValueNames();
#ifdef _WIN32
  std::sort(names.begin(), names.end());
  std::sort(listed.begin(), listed.end());
#endif
  EXPECT_EQ(names, listed);
}

TEST_F(Registry, FailedReadsNameTheKeyAndTheValue) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Read", true));
    reg.WriteDWord("Count", 7);
    reg.WriteString("Title", "Слой");
    const std::array<std::uint8_t, 5> five{1, 2, 3, 4, 5};
    reg.WriteBinaryData("Five", five);
    reg.Close();
  }
  struct Case {
    const char* what;
    const char* value;
    std::function<void(TRegistry&)> read;
    const char* reason;  // what the message says besides the names
  };
  // One byte shorter than the value Five. The lambdas capture it by reference, so it has to
  // outlive cases.
  std::array<std::uint8_t, 4> four{};
  const Case cases[] = {
      {"missing DWORD", "Missing", [](TRegistry& r) { r.ReadDWord("Missing"); },
       "значение отсутствует"},
      {"missing string", "Missing", [](TRegistry& r) { r.ReadString("Missing"); },
       "значение отсутствует"},
      {"missing binary", "Missing", [&](TRegistry& r) { r.ReadBinaryData("Missing", four); },
       "значение отсутствует"},
      {"DWORD as string", "Count", [](TRegistry& r) { r.ReadString("Count"); },
       "тип DWORD, а не STRING"},
      {"DWORD as binary", "Count", [](TRegistry& r) { r.ReadBinary("Count"); },
       "тип DWORD, а не BINARY"},
      {"string as DWORD", "Title", [](TRegistry& r) { r.ReadInteger("Title"); },
       "тип STRING, а не DWORD"},
      {"binary as string", "Five", [](TRegistry& r) { r.ReadString("Five"); },
       "тип BINARY, а не STRING"},
      {"binary larger than the buffer", "Five",
       [&](TRegistry& r) { r.ReadBinaryData("Five", four); }, "длиной 5 байт больше буфера в 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRegistry reg(TRegAccess::ReadOnly);
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Read", false));
    const ERegistryError error = ErrorOf([&] { c.read(reg); });
    const std::string key = "HKEY_CURRENT_USER" + kTestKey + "\\Read";
    EXPECT_EQ(key, error.Key());
    // The error carries the name the caller asked for, also when no such value exists.
    EXPECT_EQ(c.value, error.ValueName());
    const std::string message = error.what();
    EXPECT_NE(std::string::npos, message.find(key)) << message;
    EXPECT_NE(std::string::npos, message.find(std::string("\"") + c.value + "\"")) << message;
    EXPECT_NE(std::string::npos, message.find(c.reason)) << message;
  }

  // What fits the buffer is read, and its size answered.
  TRegistry reg(TRegAccess::ReadOnly);
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Read", false));
  std::array<std::uint8_t, 8> eight{};
  EXPECT_EQ(5u, reg.ReadBinaryData("five", eight));
  // Only the first five bytes are written; the rest of the buffer keeps its zeros.
  EXPECT_EQ((std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 0, 0, 0}), eight);
}

// The options name their keys by "/" paths, each key below its parent's and named by the
// whole path again: an error names such a key once, in the one spelling of "\" paths.
TEST_F(Registry, ErrorsNameKeysOfSlashPathsOnceInOneSpelling) {
  struct Case {
    std::string key;   // below kTestKey
    std::string name;  // after "HKEY_CURRENT_USER" + kTestKey
  };
  // In the third case /A/B/C repeats the level above and adds C, then /A/B/C/D adds D, giving
  // \A\B\C\D. In the fifth, /A/BC starts with the text /A/B but not with its whole parts, so
  // nothing is dropped.
  const Case cases[] = {
      {"\\/Software/DOM_QRT/Korvel\\/Software/DOM_QRT/Korvel/OldFileList",
       "\\Software\\DOM_QRT\\Korvel\\OldFileList"},
      {"\\/Software/DOM_QRT/Korvel", "\\Software\\DOM_QRT\\Korvel"},
      {"\\/A/B\\/A/B/C\\/A/B/C/D", "\\A\\B\\C\\D"},
      // Not a repetition of the level above: every part shown.
      {"\\/A/B\\/X/Y", "\\A\\B\\X\\Y"},
      {"\\/A/B\\/A/BC", "\\A\\B\\A\\BC"},
      // Names that are no "/" path are shown as they are.
      {"\\Plain\\a/b", "\\Plain\\a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + c.key, true));
    // A string under a name read as DWORD is a simple way to provoke an error that names the key.
    reg.WriteString("Count", "not a number");
    const ERegistryError error = ErrorOf([&] { reg.ReadDWord("Count"); });
    const std::string name = "HKEY_CURRENT_USER" + kTestKey + c.name;
    EXPECT_EQ(name, error.Key());
    const std::string message = error.what();
    EXPECT_NE(std::string::npos, message.find("\"" + name + "\"")) << message;
    EXPECT_EQ(std::string::npos, message.find("\\/")) << message;
    // The open key's own path keeps every level as it is.
    EXPECT_EQ(kTestKey + c.key, reg.CurrentPath());
  }
}

TEST_F(Registry, WritingReplacesAValueOfAnyKind) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Replace", true));
  reg.WriteDWord("X", 5);
  // Names ignore case, so this replaces X together with its kind; the DWORD read below then
  // throws.
  reg.WriteString("x", "five");
  EXPECT_EQ("five", reg.ReadString("X"));
  EXPECT_THROW(reg.ReadDWord("X"), ERegistryError);
  const std::array<std::uint8_t, 2> two{9, 8};
  reg.WriteBinaryData("X", two);
  EXPECT_EQ((Bytes{9, 8}), reg.ReadBinary("x"));
  reg.WriteInteger("X", -2);
  EXPECT_EQ(-2, reg.ReadInteger("X"));
  // -2 is stored as its 32-bit pattern, 2^32 - 2.
  EXPECT_EQ(0xFFFFFFFEu, reg.ReadDWord("X"));
  // Four writes in two spellings leave one value, under the spelling of the first.
  EXPECT_EQ(std::vector<std::string>{"X"}, reg.GetValueNames());
}

TEST_F(Registry, RootsAreSeparate) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Root", true));
  reg.WriteString("Who", "user");
  reg.SetRootKey(TRegistryRoot::LocalMachine);
  EXPECT_EQ(TRegistryRoot::LocalMachine, reg.RootKey());
  EXPECT_FALSE(reg.HasCurrentKey()) << "changing the root closes the key";
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\Root"));
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Root", true));
  EXPECT_EQ("HKEY_LOCAL_MACHINE" + kTestKey + "\\Root", reg.CurrentKeyName());
  reg.WriteString("Who", "machine");
  reg.Close();

  for (auto [root, who] : {std::pair{TRegistryRoot::CurrentUser, "user"},
                           std::pair{TRegistryRoot::LocalMachine, "machine"}}) {
    TRegistry check(TRegAccess::ReadOnly);
    // The root is set before opening, because changing it closes the open key.
    check.SetRootKey(root);
    ASSERT_TRUE(check.OpenKey(kTestKey + "\\Root", false));
    EXPECT_EQ(who, check.ReadString("Who"));
  }
}

TEST_F(Registry, ReadOnlyAccessChangesNothing) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Kept", true));
    reg.WriteDWord("Count", 3);
    reg.Close();
  }
  TRegistry reg(TRegAccess::ReadOnly);
  EXPECT_EQ(TRegAccess::ReadOnly, reg.Access());
  // Read-only access answers a request to create with false and does not throw. The same flag is
  // harmless for a key that exists, as the open of Kept shows.
  EXPECT_FALSE(reg.OpenKey(kTestKey + "\\New", true));
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\New"));
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Kept", true));
  EXPECT_EQ(3u, reg.ReadDWord("Count"));
  EXPECT_THROW(reg.WriteDWord("Count", 4), ERegistryError);
  EXPECT_THROW(reg.WriteString("Other", "x"), ERegistryError);
  EXPECT_THROW(reg.DeleteValue("Count"), ERegistryError);
  EXPECT_THROW(reg.DeleteKey(kTestKey + "\\Kept"), ERegistryError);
  // Read again after the refused calls: they must leave the value, the key and the list of names
  // untouched, not merely throw.
  EXPECT_EQ(3u, reg.ReadDWord("Count"));
  EXPECT_EQ(std::vector<std::string>{"Count"}, reg.GetValueNames());
}

TEST_F(Registry, DeletesKeysWithEverythingBelowAndValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Tree\\Item0\\SubItems0", true));
  reg.WriteDWord("ClassCode", 2050);
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Tree\\Item1", true));
  reg.WriteDWord("ClassCode", 2049);
  reg.WriteString("Name", "x");
  // Tree2 begins with the same text as Tree, so a deletion that matched paths by bare prefix would
  // take it along.
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Tree2", true));

  EXPECT_FALSE(reg.DeleteValue("Name")) << "Tree2 has no values";
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Tree\\Item1", false));
  EXPECT_TRUE(reg.DeleteValue("NAME"));
  EXPECT_FALSE(reg.DeleteValue("Name"));
  EXPECT_EQ(std::vector<std::string>{"ClassCode"}, reg.GetValueNames());

  // Deleting a key above the open one closes it.
  EXPECT_TRUE(reg.DeleteKey(kTestKey + "\\TREE"));
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\Tree\\Item0\\SubItems0"));
  EXPECT_FALSE(reg.KeyExists(kTestKey + "\\Tree"));
  EXPECT_TRUE(reg.KeyExists(kTestKey + "\\Tree2"));
  EXPECT_FALSE(reg.DeleteKey(kTestKey + "\\Tree"));
  // The root itself cannot be deleted; the call answers false, as it does for a missing key.
  EXPECT_FALSE(reg.DeleteKey("\\"));

  // A key made anew under the old name starts empty.
  ASSERT_TRUE(reg.OpenKey(kTestKey + "\\Tree\\Item1", true));
  EXPECT_FALSE(reg.ValueExists("ClassCode"));
  EXPECT_TRUE(reg.GetKeyNames().empty());
}
