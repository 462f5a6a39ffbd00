// The catalogues the program ships: every resource string translated, placeholders kept.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/Resources.h"
#include "settings/Translations.h"

using namespace korvel;

namespace {

#ifdef _WIN32
// Windows reads the MO files the build compiles from locale/*.po beside korvel-cli.
const std::string kLocale = KORVEL_BINARY_DIR "/src/app/locale";
#else
// This works only while the macro is a string literal, since adjacent literals are joined before
// the std::string is made.
const std::string kLocale = KORVEL_TEST_DATA "/../../locale";
#endif
// Must stay below kLocale: objects at namespace scope in one file are initialised in the order
// they are defined.
const std::string kEnglish = kLocale + "/korvel.en" + std::string(kCatalogueExtension);

// The printf placeholders of a text, in order ("%s", "%d", "%.2f"; "%%" is none).
std::vector<std::string> Placeholders(const std::string& text) {
  // The final % in the letter class makes "%%" one match, so its second half cannot start a
  // placeholder: "%%d" yields "%%" and a plain d, not "%d".
  static const std::regex placeholder(R"(%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z%])");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
    if (it->str() != "%%") found.push_back(it->str());
  return found;
}

}  // namespace

TEST(EnglishCatalogue, TranslatesEveryResourceStringWithItsPlaceholders) {
  // Keyed by context, which is where an entry carries its resource identifier. If two entries
  // share a context, the later one replaces the earlier.
  std::map<std::string, TCatalogueEntry> byContext;
  for (TCatalogueEntry& entry : ReadCatalogueEntries(kEnglish))
    byContext[entry.Context] = std::move(entry);
  for (RS id : AllResourceStrings()) {
    const std::string ident(ResIdent(id));
    auto it = byContext.find(ident);
    if (it == byContext.end()) {
      // This failure is not fatal, so one run reports every missing entry; the continue keeps the
      // checks below from using the end iterator.
      ADD_FAILURE() << ident << " has no English entry (run scripts/update-po.py)";
      continue;
    }
    const TCatalogueEntry& entry = it->second;
    // A mismatch means the built-in text was changed after the entry was written, so its
    // translation may no longer fit.
    EXPECT_EQ(BuiltinStr(id), entry.MsgId) << ident << ": the entry was made for another text";
    EXPECT_FALSE(entry.Fuzzy) << ident;
    EXPECT_NE("", entry.MsgStr) << ident << " is not translated";
    // Comparing vectors checks order as well as kind: a translation that swaps "%d" and "%s" fails
    // even though both are present.
    EXPECT_EQ(Placeholders(std::string(BuiltinStr(id))), Placeholders(entry.MsgStr)) << ident;
    // A text that a count precedes has both English forms, each with the placeholders.
    EXPECT_EQ(IsPluralRes(id) ? 2u : 0u, entry.PluralStrs.size()) << ident;
    for (const std::string& form : entry.PluralStrs)
      EXPECT_EQ(Placeholders(std::string(BuiltinStr(id))), Placeholders(form)) << ident;
  }
}

TEST(EnglishCatalogue, PicksThePluralFormByTheCount) {
  ASSERT_EQ(TLanguageResult::Translated, SetLanguage("en", {kLocale}));
  // The count is given twice, to choose the form and to fill the placeholder.
  EXPECT_EQ("But the file has only 1 data line.", FormatResN(RS::rskv_fewlines, 1, 1));
  EXPECT_EQ("But the file has only 0 data lines.", FormatResN(RS::rskv_fewlines, 0, 0));
  EXPECT_EQ("But the file has only 21 data lines.", FormatResN(RS::rskv_fewlines, 21, 21));
  // The language is shared by the whole process, so Russian is put back before the test ends. The
  // Russian text has no singular here: 1 still gives "строк".
  SetLanguage("ru", {kLocale});
  EXPECT_EQ("Но в файле всего 1 строк данных.", FormatResN(RS::rskv_fewlines, 1, 1));
}

TEST(EnglishCatalogue, SwitchesTheProgramToEnglish) {
  ASSERT_EQ(TLanguageResult::Translated, SetLanguage("en", {kLocale}));
  // The inner text is looked up first and then inserted into the outer one, so both strings must
  // come out in English.
  EXPECT_EQ("Error in line 3 - no point name",
            FormatRes(RS::rskv_lineerror, 3, Str(RS::rskv_nopointname)));
  EXPECT_EQ("English", Str(RS::rsenlong));
  SetLanguage("ru", {kLocale});
  EXPECT_EQ("Английский", Str(RS::rsenlong));
}
