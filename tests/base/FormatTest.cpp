/*
 * Compares the output of Format with finished texts, checks that arguments which do not fit their
 * placeholders raise EConvertError, and looks up message strings by identifier. SetTranslations
 * changes a table that every later Str call reads, so the test that fills it also empties it.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Resources.h"

using namespace korvel;

TEST(Format, Placeholders) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  // The precision counts digits without the sign and never cuts: with %.3d, -7 gives -007 and 1000
  // stays whole. An unsigned argument keeps its value under %d, so 4294967295u does not turn into
  // -1.
  const Case cases[] = {
      {"Слой 001", Format("Слой %.3d", 1)},
      {"Слой 1000", Format("Слой %.3d", 1000)},
      {"-007", Format("%.3d", -7)},
      {"4294967295", Format("%d", 4294967295u)},
      {"FF", Format("%X", 255)},
      {"00332211", Format("%.8X", 0x332211u)},
      {"a b", Format("%s %s", "a", std::string("b"))},
      {"  ab|ab  ", Format("%4s|%-4s", "ab", "ab")},
      {"3.14", Format("%.2f", 3.14159)},
      {"-0.50", Format("%.2f", -0.5)},
      {"0.1", Format("%g", 0.1)},
      {"100%", Format("%d%%", 100)},
      {"extra ignored", Format("extra ignored", 1, 2)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, c.actual);
}

TEST(Format, MismatchedOrMissingArgumentsRaiseInsteadOfReading) {
  EXPECT_THROW(Format("%s"), EConvertError);
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%d", "text"), EConvertError);
  EXPECT_THROW(Format("%s", 5), EConvertError);
  EXPECT_THROW(Format("%f", 5), EConvertError);
  EXPECT_THROW(Format("%q", 5), EConvertError);
  EXPECT_THROW(Format("trailing %"), EConvertError);
  // The error text has to quote the placeholder that failed, here %d.
  try {
    Format("%d", "x");
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("%d"), std::string::npos);
  }
}

TEST(Resources, TranslationsReplaceByIdentifierAndFallBack) {
  EXPECT_EQ("Не задан класс элемента списка", Str(RS::rsnoitemclass));
  EXPECT_EQ("rsnoitemclass", ResIdent(RS::rsnoitemclass));
  ASSERT_TRUE(FindResIdent("rstaddcaption").has_value());
  EXPECT_EQ(RS::rstaddcaption, *FindResIdent("rstaddcaption"));
  EXPECT_FALSE(FindResIdent("no such string").has_value());

  // An identifier that matches no string is passed over, and a string without a translation keeps
  // its built-in text.
  SetTranslations({{"rsnoitemclass", "No item class"}, {"unknown", "x"}});
  EXPECT_EQ("No item class", Str(RS::rsnoitemclass));
  EXPECT_EQ("Добавить %s...", Str(RS::rstaddcaption));
  EXPECT_EQ("Не задан класс элемента списка", BuiltinStr(RS::rsnoitemclass));
  // An empty table brings the built-in texts back, which later tests in the same process would
  // otherwise not see.
  SetTranslations({});
  EXPECT_EQ("Не задан класс элемента списка", Str(RS::rsnoitemclass));
}

TEST(Resources, EveryIdentifierIsUnique) {
  const auto all = AllResourceStrings();
  // If two strings shared an identifier, the lookup would return one and the same string for both,
  // and the comparison would fail for the other.
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(all[i], *FindResIdent(ResIdent(all[i]))) << ResIdent(all[i]);
}
