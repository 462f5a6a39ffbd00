// The user object: defaults, the property list in every mode, the setters' modified rules,
// its texts, which users are the system's, and the password, of which only a verifier is
// kept: in memory, in project files, in XML documents and in the registry store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "model/Properties.h"
#include "platform/RegistryFixture.h"
#include "users/PasswordHash.h"
#include "users/User.h"

using namespace korvel;

namespace {

// Verifiers at the smallest cost, so that tests that make many stay fast.
class CheapHashes {
 public:
  // SetPasswordHashCost hands back the cost it replaces; it is kept so that the destructor can
  // restore it. The cost outlives a single user, so a scope that did not restore it would change
  // the verifiers made by later tests.
  CheapHashes() : previous_(SetPasswordHashCost(MinimalPasswordHashCost())) {}
  ~CheapHashes() { SetPasswordHashCost(previous_); }

 private:
  TPasswordHashCost previous_;
};

// GoogleTest builds a new fixture for each test, so the low cost is in force before a test body
// runs and gone once it ends.
class User : public ::testing::Test {
 protected:
  CheapHashes cheap_;
};

// The descriptors a user adds to those of TMObject, as the mode lists them.
std::vector<const TPropertyItem*> OwnProperties(TMUser& user, std::uint16_t mode,
                                                TPropertyList& list) {
  // The result points into `list`, which is why the caller supplies it: the list must outlive the
  // returned pointers.
  user.DefineProperties(mode, 0, list);
  std::vector<const TPropertyItem*> own;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Item(i).Code > 1000) own.push_back(&list.Item(i));
  return own;
}

// Needs a mode that lists the password, because the descriptor found is used at once. The list is
// built anew on each call, so the text reflects the user's present state.
std::string PasswordValue(TMUser& user, std::uint16_t mode) {
  TPropertyList list;
  user.DefineProperties(mode, 0, list);
  return list.FindByCode(pcUserPassword)->ValueText();
}

TEST_F(User, NewUserHasTheDefaults) {
  auto user = NewObject<TMUser>();
  EXPECT_EQ(3073u, TMUser::StaticClass()->ClassCode());
  EXPECT_EQ(35, user->MClass()->ImageIndex());
  EXPECT_EQ("Имя", user->GetName());
  EXPECT_EQ("Фамилия", user->Surname());
  EXPECT_EQ("Отчество", user->Patronymic());
  EXPECT_EQ("Пользователь", user->Login());
  EXPECT_FALSE(user->HasPassword());
  // Having no password means that the empty text, and no other, is accepted.
  EXPECT_TRUE(user->CheckPassword(""));
  EXPECT_FALSE(user->CheckPassword("x"));
  EXPECT_EQ(0.0, user->BirthDate());
  // The display text puts the surname first, then the name and the patronymic, unlike the order of
  // the getters above.
  EXPECT_EQ("Фамилия Имя Отчество", user->DisplayText(0));
}

TEST_F(User, EveryModeListsLoginSurnamePatronymicBirthDateAndPassword) {
  auto user = NewObject<TMUser>();
  user->SetPassword("Секрет-1");
  // Modes 1 to 6 are checked as storage and 7 and 8 as windows; they differ only in the text the
  // password descriptor gives.
  for (std::uint16_t mode = 1; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    TPropertyList list;
    const auto own = OwnProperties(*user, mode, list);
    // Fatal on purpose: the loop and the checks below index own[0] to own[4].
    ASSERT_EQ(5u, own.size());
    // Listed by position, not by value: login 3080, surname 1027, patronymic 1026, birth date
    // 1025, password 1028.
    const std::uint32_t codes[] = {3080, 1027, 1026, 1025, 1028};
    const std::uint32_t types[] = {tcWideString, tcWideString, tcWideString, tcDate, tcWideString};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(codes[i], own[i]->Code);
      EXPECT_EQ(types[i], own[i]->TypeCode);
    }
    EXPECT_EQ("Пароль", own[4]->Title);
    EXPECT_EQ("Фамилия", own[1]->Title);
    EXPECT_NE(nullptr, list.FindByCode(pcName)) << "TMObject's come first";
    const std::string password = own[4]->ValueText();
    if (mode <= 6) {
      EXPECT_EQ(user->PasswordVerifier(), password) << "storage keeps the verifier";
    } else {
      EXPECT_EQ("*****", password) << "the windows see the mask";
    }
    EXPECT_EQ(std::string::npos, password.find("Секрет-1"));
  }
  // Clearing the password empties both texts, so the mask shows only while there is a password to
  // hide.
  user->SetPassword("");
  EXPECT_EQ("", PasswordValue(*user, 7));
  EXPECT_EQ("", PasswordValue(*user, 1));
}

TEST_F(User, SettersMarkModifiedOnlyForARealChange) {
  // NaN compares unequal even to itself, so setting it twice counts as a change both times, as the
  // two undefined cases below expect.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(TMUser&)> change;
    bool modifies;
  };
  const Case cases[] = {
      {"same surname", [](TMUser& u) { u.SetSurname("Фамилия"); }, false},
      {"other surname", [](TMUser& u) { u.SetSurname("Иванов"); }, true},
      {"same patronymic", [](TMUser& u) { u.SetPatronymic("Отчество"); }, false},
      {"other patronymic", [](TMUser& u) { u.SetPatronymic("Петрович"); }, true},
      {"same birth date", [](TMUser& u) { u.SetBirthDate(0); }, false},
      {"other birth date", [](TMUser& u) { u.SetBirthDate(30000); }, true},
      {"undefined birth date", [nan](TMUser& u) { u.SetBirthDate(nan); }, true},
      {"undefined again",
       [nan](TMUser& u) {
         // The first call puts NaN in place and the flag is then cleared, so the result comes from
         // the second call alone.
         u.SetBirthDate(nan);
         u.SetModified(false);
         u.SetBirthDate(nan);
       },
       true},
      {"no password again", [](TMUser& u) { u.SetPassword(""); }, false},
      {"a password", [](TMUser& u) { u.SetPassword("a"); }, true},
      {"the same password",
       [](TMUser& u) {
         // The second call has to recognise the password by checking it against the kept verifier.
         // Making a new verifier and comparing the two would always find a change, since each gets
         // its own salt.
         u.SetPassword("a");
         u.SetModified(false);
         u.SetPassword("a");
       },
       false},
      {"other login", [](TMUser& u) { u.SetLogin("ivanov"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto user = NewObject<TMUser>();
    user->SetModified(false);  // a new object starts modified
    c.change(*user);
    EXPECT_EQ(c.modifies, user->GetModified());
  }
  // The table only shows that the flag stays clear for a login, which would also be so if the
  // setter did nothing; here the value itself is checked.
  auto user = NewObject<TMUser>();
  user->SetLogin("ivanov");
  EXPECT_EQ("ivanov", user->Login()) << "assigned, though not marked";
}

TEST_F(User, PasswordIsKeptOnlyAsItsVerifier) {
  auto user = NewObject<TMUser>();
  user->SetPassword("Секрет-1");
  const std::string verifier = user->PasswordVerifier();
  EXPECT_TRUE(IsPasswordVerifier(verifier));
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(0u, verifier.rfind("$argon2id$", 0));
  EXPECT_EQ(std::string::npos, verifier.find("Секрет-1"));
  EXPECT_TRUE(user->CheckPassword("Секрет-1"));
  // The guesses differ by being empty, by the case of one letter, by a trailing blank, and by
  // being the window's mask: a password is compared exactly, and the mask never stands in for it.
  for (const char* wrong : {"", "секрет-1", "Секрет-1 ", "*****"})
    EXPECT_FALSE(user->CheckPassword(wrong)) << wrong;

  user->SetPassword("Секрет-1");
  EXPECT_EQ(verifier, user->PasswordVerifier()) << "the same password keeps its verifier";
  auto other = NewObject<TMUser>();
  other->SetPassword("Секрет-1");
  EXPECT_NE(verifier, other->PasswordVerifier()) << "every verifier has its own salt";

  user->SetPassword("");
  EXPECT_FALSE(user->HasPassword());
  EXPECT_TRUE(user->CheckPassword(""));
}

TEST_F(User, TheWindowsMaskKeepsThePasswordAndOtherTextSetsIt) {
  auto user = NewObject<TMUser>();
  user->SetPassword("old");
  const std::string verifier = user->PasswordVerifier();

  TPropertyList grid;
  user->DefineProperties(7, 0, grid);
  user->SetModified(false);
  // The list still holds "*****" here. Applying it must be read as "unchanged"; otherwise
  // confirming the grid would replace the password with five asterisks.
  user->ApplyProperties(grid);  // the grid hands back what it showed
  EXPECT_EQ(verifier, user->PasswordVerifier());
  EXPECT_FALSE(user->GetModified());

  grid.FindByCode(pcUserPassword)->SetValueText("new");
  user->ApplyProperties(grid);
  EXPECT_TRUE(user->CheckPassword("new"));
  EXPECT_TRUE(user->GetModified());

  // Without a password the mask is an ordinary text.
  auto plain = NewObject<TMUser>();
  TPropertyList list;
  plain->DefineProperties(7, 0, list);
  // This user's list showed an empty text, so "*****" can only have been entered as a new
  // password.
  list.FindByCode(pcUserPassword)->SetValueText("*****");
  plain->ApplyProperties(list);
  EXPECT_TRUE(plain->CheckPassword("*****"));
}

TEST_F(User, AStoredTextThatIsNoVerifierBecomesOne) {
  auto user = NewObject<TMUser>();
  // A text that does not look like a verifier is taken as a clear password and hashed on the way
  // in. Damaged verifiers are treated differently: see VerifiersCostingMoreThanTheBoundAreDamaged,
  // where they stay as they are.
  user->SetPasswordVerifier("clear text");
  EXPECT_TRUE(IsPasswordVerifier(user->PasswordVerifier()));
  EXPECT_TRUE(user->CheckPassword("clear text"));
  // The prefix alone, or a prefix with broken fields after it, is not enough to be recognised.
  for (const char* text : {"", "$argon2id$", "$argon2id$v=19$m=8,t=1,p=1$broken", "*****"})
    EXPECT_FALSE(IsPasswordVerifier(text)) << text;
}

TEST_F(User, CopiesKeepTheVerifier) {
  auto user = NewObject<TMUser>();
  user->SetSurname("Иванов");
  user->SetPassword("pw");
  user->SetBirthDate(30000);
  auto copy = user->CloneWithIdentity(nullptr);
  // `copy` keeps the ownership; `clone` is only a typed view of it and is valid as long as `copy`
  // lives.
  auto* clone = As<TMUser>(copy.get());
  ASSERT_TRUE(clone);
  EXPECT_EQ("Иванов", clone->Surname());
  EXPECT_EQ(30000, clone->BirthDate());
  EXPECT_TRUE(clone->CheckPassword("pw"));
}

TEST_F(User, SystemUsersCannotBeDeleted) {
  const struct {
    const char* name;
    bool system;
  } cases[] = {{"Пользователь", true},
               {"Администратор", true},
               {"Имя", false},
               {"администратор", false},
               {"Администратор ", false}};
  for (const auto& c : cases) {
    auto user = NewObject<TMUser>();
    // The name decides, not the login, and it must match exactly: another case or a trailing blank
    // makes an ordinary user. A new user, named "Имя", can therefore be deleted.
    user->SetName(c.name);
    EXPECT_EQ(c.system, user->IsSystem()) << c.name;
    EXPECT_EQ(!c.system, user->CanDelete()) << c.name;
  }
}

// A plain TEST without the fixture, so no CheapHashes lowers the cost and the verifier is made at
// the level the program itself uses.
TEST(UserPasswordCost, VerifiersAreMadeAtTheInteractiveLevel) {
  const TPasswordHashCost cost = InteractivePasswordHashCost();
  EXPECT_EQ(2u, cost.OpsLimit);
  EXPECT_EQ(64u * 1024 * 1024, cost.MemLimit);
  auto user = NewObject<TMUser>();
  user->SetPassword("Секрет-1");
  // The parameters are written in the verifier: 64 MiB (in KiB), 2 passes, 1 lane.
  EXPECT_EQ(0u, user->PasswordVerifier().rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0))
      << user->PasswordVerifier();
  EXPECT_TRUE(user->CheckPassword("Секрет-1"));
  EXPECT_FALSE(user->CheckPassword("Секрет-2"));
}

// A stored verifier states its own cost; one beyond the bound is damaged and never computed
// (t=4294967295 ran for ever, m=4194304 took 4 GiB), so no password matches it.
TEST_F(User, VerifiersCostingMoreThanTheBoundAreDamaged) {
  const std::string made = MakePasswordVerifier("pw");  // $argon2id$v=19$m=8,t=1,p=1$...
  const std::string head = "$argon2id$v=19$";
  // Finds the '$' that ends the cost fields. For "$argon2id$v=19$m=8,t=1,p=1$salt$hash" the tail
  // is "$salt$hash", with its leading '$', so any cost can be put between head and tail.
  const std::size_t salt = made.find('$', made.find("p="));
  ASSERT_NE(salt, std::string::npos) << made;
  const std::string tail = made.substr(salt);
  struct Case {
    const char* cost;
    bool usable;
  };
  // The rows fit two limits: memory up to 262144 KiB, and memory times passes up to 524288. So
  // 65536 * 8 and 8 * 65536 just pass, while 65536 * 9 = 589824 and 8 * 65537 = 524296 do not. The
  // row with m=262145 and one pass is within the work limit and fails on memory alone.
  const Case cases[] = {
      {"m=8,t=1,p=1", true},            // the tests' own
      {"m=65536,t=2,p=1", true},        // the program's own
      {"m=262144,t=2,p=1", true},       // four times the memory
      {"m=65536,t=8,p=1", true},        // four times the passes
      {"m=8,t=65536,p=1", true},        // the same work over little memory
      {"m=8,t=4294967295,p=1", false},  // passes without bound
      {"m=4194304,t=1,p=1", false},     // 4 GiB
      {"m=262145,t=1,p=1", false},      // just more memory than allowed
      {"m=65536,t=9,p=1", false},       // just more work than allowed
      {"m=8,t=65537,p=1", false},
      {"m=65536,t=2,p=2", false},  // more lanes than libsodium computes
      {"m=65536,t=0,p=1", false},
      {"m=4,t=1,p=1", false},  // less memory than Argon2 has
      {"m=99999999999,t=1,p=1", false},
      {"m=-1,t=1,p=1", false},
      {"m=8,t=1", false},
  };
  for (const Case& c : cases) {
    const std::string verifier = head + c.cost + tail;
    EXPECT_EQ(c.usable, IsPasswordVerifier(verifier)) << verifier;
    // Usable rows stop here. Apart from the first, their cost no longer belongs to the hash in the
    // tail, so "pw" would not match, and checking would spend the full memory and time.
    if (c.usable) continue;
    EXPECT_FALSE(CheckPasswordVerifier(verifier, "pw")) << verifier;
    auto user = NewObject<TMUser>();
    user->SetPasswordVerifier(verifier);
    EXPECT_EQ(verifier, user->PasswordVerifier()) << "kept as stored";
    EXPECT_TRUE(user->HasPassword());
    // The verifier's own text is among the guesses because it would be the password if the setter
    // had hashed it as clear text. The empty guess shows that a damaged verifier does not count as
    // having no password.
    for (const std::string& guess : {std::string("pw"), std::string(), verifier})
      EXPECT_FALSE(user->CheckPassword(guess)) << verifier << " with " << guess;
  }
  // The unaltered verifier still accepts its password, so the refusals above come from the
  // replaced cost fields and not from the salt or hash.
  EXPECT_TRUE(CheckPasswordVerifier(made, "pw"));
}

// A password is at most kMaxPasswordBytes long: a longer one is refused when set and never
// hashed when checked.
TEST_F(User, PasswordsHaveABoundedLength) {
  // The limit counts bytes; 'x' takes one byte, so here characters and bytes agree. A Cyrillic
  // letter takes two in UTF-8.
  const std::string longest(kMaxPasswordBytes, 'x');
  const std::string longer(kMaxPasswordBytes + 1, 'x');
  auto user = NewObject<TMUser>();
  user->SetPassword(longest);
  EXPECT_TRUE(user->CheckPassword(longest));
  EXPECT_FALSE(user->CheckPassword(longer));
  const std::string verifier = user->PasswordVerifier();
  EXPECT_THROW(user->SetPassword(longer), EMObject);
  EXPECT_EQ(verifier, user->PasswordVerifier()) << "the old password stays";
  EXPECT_THROW(MakePasswordVerifier(longer), EMObject);
  // The long text is no verifier, so it goes the way of a clear password and meets the same limit.
  EXPECT_THROW(user->SetPasswordVerifier(longer), EMObject) << "a stored clear text, too";
}

// ---- persistence

// Whether `bytes` hold the text in UTF-8 or in UTF-16 (little- or big-endian).
bool Holds(const std::string& bytes, const std::string& utf8) {
  // For ASCII texts such as a login, this also covers single-byte encodings.
  if (bytes.find(utf8) != std::string::npos) return true;
  std::u16string wide;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
    // bits. "И" is D0 98: one extra byte, 0xD0 & 0x1F = 0x10, then (0x10 << 6) | 0x18 = 0x418. The
    // text must be well-formed UTF-8, as the following bytes are read unchecked.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // One unit per code point is enough up to 0xFFFF, which covers the Latin and Cyrillic texts
    // searched for here.
    wide.push_back(static_cast<char16_t>(cp));
    i += 1 + extra;
  }
  std::string le, be;
  for (char16_t u : wide) {
    // Both byte orders are built in one pass: 0x0418 becomes 18 04 in `le` and 04 18 in `be`.
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  return bytes.find(le) != std::string::npos || bytes.find(be) != std::string::npos;
}

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as stored, without line-end translation. A file that cannot be
  // opened gives an empty string, which the storage test refuses.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef _WIN32
// Every value below the key, its name and its text or bytes: the Win32 registry has no files
// to look into.
std::string KeyBytes(TRegistry& reg, const std::string& key) {
  std::string bytes;
  if (!reg.OpenKey(key, false)) return bytes;
  for (const std::string& name : reg.GetValueNames()) {
    const auto info = reg.GetValueInfo(name);
    bytes += name;
    // Only texts and binary data add their contents; a value of another type adds just its name.
    if (info->Type == TRegDataType::String) bytes += reg.ReadString(name);
    if (info->Type == TRegDataType::Binary)
      for (const std::uint8_t byte : reg.ReadBinary(name))
        bytes += static_cast<char>(byte);
  }
  // The names are fetched once, before the first recursive call, which matters because each call
  // opens another key on the same `reg`.
  for (const std::string& sub : reg.GetKeyNames())
    bytes += KeyBytes(reg, key + "\\" + sub);
  return bytes;
}
#else
// Every byte of every file below the folder.
std::string FolderBytes(const std::filesystem::path& folder) {
  std::string bytes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) bytes += FileBytes(entry.path());
  return bytes;
}
#endif

// How a user travels: saved by the first, loaded by the second; the answer is every byte
// that was stored.
struct Storage {
  const char* name;
  // Besides moving the user, carry returns what was written, so one test can check both the loaded
  // object and the stored bytes.
  std::function<std::string(TMUser& from, TMUser& to, const std::filesystem::path& folder)> carry;
};
// GoogleTest finds this by argument-dependent lookup and prints the storage's name for the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const Storage& s, std::ostream* os) { *os << s.name; }

const Storage kStorages[] = {
    {"ProjectFile",
     [](TMUser& from, TMUser& to, const std::filesystem::path& folder) {
       const std::string path = (folder / "users.krv").string();
       from.SaveFile(path);
       to.OpenFile(path);
       return FileBytes(path);
     }},
    {"XML",
     [](TMUser& from, TMUser& to, const std::filesystem::path&) {
       // The document goes through its text instead of being handed over directly, so writing and
       // parsing are both exercised and the text returned is the very one that was loaded.
       pugi::xml_document saved;
       from.SaveXML(saved);
       std::ostringstream text;
       saved.save(text);
       pugi::xml_document loaded;
       EXPECT_TRUE(loaded.load_string(text.str().c_str()));
       to.OpenXML(loaded);
       return text.str();
     }},
    {"Registry",
     [](TMUser& from, TMUser& to, [[maybe_unused]] const std::filesystem::path& folder) {
       const std::string key = test::kTestKey + "\\Users\\Admin";
       from.SaveRegistry(key, TRegistryRoot::CurrentUser);
       to.OpenRegistry(key, TRegistryRoot::CurrentUser);
#ifdef _WIN32
       // The values are read back through the registry itself, so `folder` plays no part in this
       // branch.
       TRegistry reg(TRegAccess::ReadOnly);
       return KeyBytes(reg, key);
#else
       return FolderBytes(folder);
#endif
     }},
};

// Combines the registry fixture with the storage parameter, so each entry of kStorages runs as a
// test of its own.
class UserStorage : public test::RegistryFixture, public ::testing::WithParamInterface<Storage> {
 protected:
  CheapHashes cheap_;
};

TEST_P(UserStorage, LoadedUserChecksThePasswordAndNoByteHoldsIt) {
  const std::string password = "Пароль-Q7z";
  auto from = NewObject<TMUser>();
  from->SetName("Администратор");
  from->SetSurname("Иванов");
  from->SetPatronymic("Петрович");
  from->SetLogin("ivanov");
  from->SetBirthDate(29221);
  from->SetPassword(password);

  // Starts with the defaults and no password, so the checks on names, login, date and password
  // below can hold only if loading replaced them.
  auto to = NewObject<TMUser>();
#ifdef _WIN32
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
#else
  const std::filesystem::path folder = Folder();
#endif
  const std::string stored = GetParam().carry(*from, *to, folder);

  EXPECT_TRUE(to->CheckPassword(password));
  EXPECT_FALSE(to->CheckPassword("Пароль-Q7"));
  EXPECT_FALSE(to->CheckPassword("*****"));
  // Equal verifiers show that storage carried the text as it was: hashing the password again would
  // have given another salt.
  EXPECT_EQ(from->PasswordVerifier(), to->PasswordVerifier());
  EXPECT_EQ("Иванов Администратор Петрович", to->DisplayText(0));
  EXPECT_EQ("ivanov", to->Login());
  EXPECT_EQ(29221, to->BirthDate());
  // A new object starts modified, so loading has to clear the flag.
  EXPECT_FALSE(to->GetModified());

  // Nothing can be found in an empty string, so without this stop the checks that the password is
  // absent would pass for no reason.
  ASSERT_FALSE(stored.empty());
  EXPECT_TRUE(Holds(stored, "ivanov")) << "the check below would see a stored text";
  // The password is Cyrillic too, so finding the surname shows that Holds recognises such text in
  // the encoding this storage uses.
  EXPECT_TRUE(Holds(stored, "Иванов"));
  EXPECT_FALSE(Holds(stored, password)) << "the clear password was stored";
  EXPECT_FALSE(Holds(stored, "*****"));
}

// The storage names become part of the test names, so they must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Users, UserStorage, ::testing::ValuesIn(kStorages),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
