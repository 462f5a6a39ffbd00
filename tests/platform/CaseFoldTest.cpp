// Case folding of registry names.
#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <string>

#include "platform/CaseFold.h"

using namespace korvel;

TEST(CaseFold, FoldsCapitalsAndKeepsEverythingElse) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"Software\\DOM_QRT/Korvel", "software\\dom_qrt/korvel"},
      {"ÀÉÎÕÜÞ × ß ÿ", "àéîõüþ × ß ÿ"},
      {"ŁÓDŹ Ÿ Œ", "łódź ÿ œ"},
      {"IıİiÇ", "iiİiç"},
      {"ΣΟΦΊΑ ς", "σοφία σ"},
      {"ПРОЕКТ Ёж Їжак Ґанок Ӂ Ӏ", "проект ёж їжак ґанок ӂ ӏ"},
      {"point \xF0\x9F\x93\x8D 12", "point \xF0\x9F\x93\x8D 12"},
      // Bytes that are no UTF-8 stay as they are, and so do the letters after them.
      {"A\xFFG\xD0", "a\xFFg\xD0"},
      {"\xC0\xAFZ", "\xC0\xAFz"},          // overlong "/"
      {"\xED\xA0\x80Q", "\xED\xA0\x80q"},  // an encoded surrogate
      {"\xD0Ж", "\xD0ж"},                  // a lead byte without its follower
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.folded, FoldCase(c.text)) << c.text;
}

// The C library's small letters are the reference, wherever it has one letter for one.
TEST(CaseFold, AgreesWithTheCLibraryOnTheFoldedScripts) {
#ifdef _WIN32
  GTEST_SKIP() << "the reference is the C library's C.UTF-8 locale (newlocale), which the "
                  "Windows C run-time has not";
#else
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale";
  // Letters whose small form the registry compares differently from the C library.
  const auto exception = [](char32_t c) {
    return c == 0x130 || c == 0x131 ||  // İ stays, ı folds to i (as Windows compares)
           c == 0x3C2;                  // ς folds to σ, as the capital Σ does
  };
  // ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
  const auto folded = [](char32_t c) { return c < 0x180 || (c >= 0x370 && c < 0x530); };
  int differences = 0;
  for (char32_t c = 0; c < 0x530; ++c) {
    if (!folded(c) || exception(c)) continue;
    const char32_t expected = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    if (FoldCodePoint(c) != expected && ++differences < 20)
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": "
                    << static_cast<unsigned>(FoldCodePoint(c)) << " instead of "
                    << static_cast<unsigned>(expected);
  }
  freelocale(utf8);
  // A name is the same name after folding: folding twice changes nothing.
  for (char32_t c = 0; c < 0x530; ++c)
    EXPECT_EQ(FoldCodePoint(c), FoldCodePoint(FoldCodePoint(c))) << static_cast<unsigned>(c);
#endif
}
