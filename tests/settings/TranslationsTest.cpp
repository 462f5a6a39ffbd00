// Switching the resource strings to a catalogue: how entries are matched, which language is
// chosen, and catalogues that cannot be used.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MoBytes.h"
#include "SettingsFixture.h"
#include "base/Errors.h"
#include "base/Resources.h"
#include "points/KV_ClassFactory.h"
#include "settings/LanguageCodes.h"
#include "settings/LocaleOptions.h"
#include "settings/MClassFactory.h"
#include "settings/Translations.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

#ifdef _WIN32
// The catalogue as msgfmt compiles it, for Windows, where the catalogues are MO files: the
// translated entries of `body` (msgctxt, msgid and msgstr lines of one plain string each).
std::string Compiled(const std::string& body) {
  TMessages messages{{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  std::string context, id;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    const auto quote = line.find('"');
    if (quote == std::string::npos || line.back() != '"') continue;
    const std::string keyword = line.substr(0, line.find(' '));
    const std::string text = line.substr(quote + 1, line.size() - quote - 2);
    if (keyword == "msgctxt") context = text + '\x04';
    if (keyword == "msgid") id = text;
    if (keyword == "msgstr" && !text.empty()) messages.emplace_back(context + id, text);
    if (keyword == "msgstr") context.clear();
  }
  return MoBytes(messages);
}
#endif

class Translations : public SettingsFixture {
 protected:
  // Writes locale/korvel.<code>.po in the test folder with `body` after the header (on
  // Windows the catalogue compiled, locale/korvel.<code>.mo).
  std::string Catalogue(const std::string& code, const std::string& body,
                        const std::string& header = kHeader) {
    std::filesystem::create_directories(Path("locale"));
    const std::string path = Path("locale/korvel." + code + std::string(kCatalogueExtension));
#ifdef _WIN32
    EXPECT_EQ(kHeader, header) << "another header in an MO file";
    std::ofstream(path, std::ios::binary) << Compiled(body);
#else
    std::ofstream(path, std::ios::binary) << header << body;
#endif
    return path;
  }
  std::vector<std::string> Folders() { return {Path("locale")}; }
};

}  // namespace

TEST_F(Translations, EntriesMatchByIdentifierThenByMessageId) {
#ifdef _WIN32
  GTEST_SKIP() << "references, fuzzy and obsolete entries are the PO reader's: on Windows the "
                  "catalogues are MO files (MoCatalogueTest)";
#else
  Catalogue("xx",
            // By context: wins over the msgid entry below for the same text.
            "msgctxt \"rsyes\"\nmsgid \"да\"\nmsgstr \"yes (by context)\"\n\n"
            "msgid \"да\"\nmsgstr \"yes (by msgid)\"\n\n"
            // By msgid: every string with that built-in text (two of them here).
            "msgid \"Видимость\"\nmsgstr \"Visibility\"\n\n"
            // By a reference naming the identifier.
            "#: kv_resource.rskv_appcaption\nmsgid \"anything\"\nmsgstr \"Korvel\"\n\n"
            // A context naming no resource string falls back to its msgid.
            "msgctxt \"rsgone\"\nmsgid \"нет\"\nmsgstr \"no\"\n\n"
            // Ignored: fuzzy, untranslated, obsolete.
            "#, fuzzy\nmsgctxt \"rskindobject\"\nmsgid \"Объект\"\nmsgstr \"Object?\"\n\n"
            "msgctxt \"rskindlist\"\nmsgid \"Список\"\nmsgstr \"\"\n\n"
            "#~ msgctxt \"rsoptiontitle\"\n#~ msgid \"Опции\"\n#~ msgstr \"Options\"\n");
  ASSERT_EQ(TLanguageResult::Translated, SetLanguage("xx", Folders()));
  struct Case {
    RS id;
    std::string text;
  };
  const Case cases[] = {
      {RS::rsyes, "yes (by context)"},
      {RS::rspt_visible, "Visibility"},
      {RS::psvisible, "Visibility"},
      {RS::rskv_appcaption, "Korvel"},
      {RS::rsno, "no"},
      {RS::rskindobject, "Объект"},
      {RS::rskindlist, "Список"},
      {RS::rsoptiontitle, "Опции"},
      {RS::rskv_newproject, "Проект 1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, Str(c.id)) << ResIdent(c.id);
  EXPECT_EQ("xx", CurrentLanguage());
#endif
}

TEST_F(Translations, CodesAndFolders) {
  Catalogue("en", "msgctxt \"rsyes\"\nmsgid \"да\"\nmsgstr \"yes\"\n");
  struct Case {
    std::string code;
    TLanguageResult result;
    std::string yes;  // Str(rsyes) afterwards, starting from the English catalogue
  };
  const Case cases[] = {
      {"en", TLanguageResult::Translated, "yes"},
      {"en_GB", TLanguageResult::Translated, "yes"},  // the language of a region
      {"de", TLanguageResult::NotFound, "yes"},       // texts stay as they were
      {"../locale/korvel.en", TLanguageResult::NotFound, "yes"},
      {"ru", TLanguageResult::Builtin, "да"},  // the built-in language needs no catalogue
      {"en-GB", TLanguageResult::Translated, "yes"},
      {"en_US.UTF-8", TLanguageResult::Translated, "yes"},
      {"ru_RU", TLanguageResult::Builtin, "да"},
      // Codes that only begin like one.
      {"engl", TLanguageResult::NotFound, "yes"},
      {"en_", TLanguageResult::NotFound, "yes"},
      {"russian", TLanguageResult::NotFound, "yes"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(TLanguageResult::Translated, SetLanguage("en", Folders()));
    EXPECT_EQ(c.result, SetLanguage(c.code, Folders())) << c.code;
    EXPECT_EQ(c.yes, Str(RS::rsyes)) << c.code;
  }
  EXPECT_EQ(TLanguageResult::NotFound, SetLanguage("en", {Path("nowhere")}));
}

// The code a language code names: the most specific catalogue there is, else the built-in
// language, else none.
TEST_F(Translations, TheCatalogueALanguageCodeNames) {
  Catalogue("en", "");
  Catalogue("pt", "");
  Catalogue("pt_BR", "");
  const std::pair<std::string, std::string> cases[] = {
      {"en", "en"},       {"EN_gb.utf8", "en"},
      {"pt-br", "pt_BR"}, {"pt_PT@euro", "pt"},
      {"pt", "pt"},       {"ru_UA", "ru"},
      {"es_419", ""},     {"de", ""},
      {"engl", ""},       {"en_", ""},
      {"en_GB.", ""},     {"en_GB@", ""},
      {"e", ""},          {"", ""},
      {"../en", ""},      {"en_GB_x", ""},
  };
  for (const auto& [code, named] : cases)
    EXPECT_EQ(named, CatalogueLanguage(code, Folders())) << "\"" << code << "\"";
  EXPECT_EQ((std::vector<std::string>{"en", "pt", "pt_BR", "ru"}), CatalogueLanguages(Folders()));
}

TEST_F(Translations, ACatalogueThatCannotBeUsedChangesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "PO syntax and charsets are the PO reader's: on Windows the catalogues are MO "
                  "files (MoCatalogueTest)";
#else
  struct Case {
    const char* what;
    std::string header;
    std::string body;
    std::string reason;  // part of the error message
  };
  const Case cases[] = {
      {"broken syntax", kHeader, "msgctxt \"rsyes\"\nmsgid \"да\nmsgstr \"yes\"\n", "строка "},
      {"another charset",
       "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=CP1251\\n\"\n\n",
       "msgctxt \"rsyes\"\nmsgid \"x\"\nmsgstr \"yes\"\n", "CP1251"},
  };
  SetLanguage("en", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Catalogue("en", c.body, c.header);
    SetTranslations({{"rsno", "no"}});
    try {
      SetLanguage("en", Folders());
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(path, e.Path());
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.reason)) << e.what();
    }
    EXPECT_EQ("да", Str(RS::rsyes));
    EXPECT_EQ("no", Str(RS::rsno)) << "the texts in use stay";
  }
#endif
}

TEST_F(Translations, TheStoredLanguageChoice) {
  struct Case {
    std::string locale, fallback, chosen;
  };
  const Case cases[] = {
      {"", "en", "en"},
      {"ru", "en", "ru"},
      {"en", "", "en"},
      {"", "", ""},  // the built-in texts stay
  };
  for (const Case& c : cases) {
    {
      auto factory = TMClassFactory::Create<TKV_ClassFactory>();
      Options()->UserOptions().LocaleOptions().SetLocaleStr(c.locale);
      Options()->UserOptions().LocaleOptions().SetFallbackStr(c.fallback);
      Options()->SaveAll();
    }
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    EXPECT_EQ(c.chosen, Options()->UserOptions().LocaleOptions().ChosenLanguage())
        << c.locale << "/" << c.fallback;
  }
}

TEST(LanguageNames, ByTheStartOfTheCode) {
  const std::pair<std::string, std::string> cases[] = {
      {"ru", "Русский"}, {"en", "Английский"}, {"en_GB", "Английский"}, {"de", ""}, {"", ""},
      {"r", ""},
  };
  for (const auto& [code, name] : cases)
    EXPECT_EQ(name, LanguageName(code)) << code;
}
