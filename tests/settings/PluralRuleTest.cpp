// The plural rules of catalogue headers, as gettext evaluates them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/PluralRule.h"

using namespace korvel;

// Parses the Plural-Forms text of a catalogue header into a callable rule and checks the form
// index it gives for chosen counts. A text that does not parse gives an empty rule, which tests as
// false, so a caller has to check the rule before calling it.
TEST(PluralRule, PicksTheFormOfEachCount) {
  struct Case {
    std::string forms;
    std::vector<std::size_t> expected;  // for n = 0, 1, 2, 5, 11, 21, 22, 25, 101, 111
  };
  const std::vector<std::uint64_t> counts{0, 1, 2, 5, 11, 21, 22, 25, 101, 111};
  // In the three-form rule 21 gives 0, while 111 gives 2: its last digit is 1, but 111 % 100 is
  // 11. With plural=n and two forms, 1 stays 1 and 2 falls back to 0.
  const std::vector<Case> cases{
      {"nplurals=2; plural=(n != 1);", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=1; plural=0;", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"nplurals=2; plural=n>1;", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
       "n%100>=20) ? 1 : 2);",
       {2, 0, 1, 2, 2, 0, 1, 2, 0, 2}},
      // A form beyond nplurals is taken as the first.
      {"nplurals=2; plural=n;", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TPluralRule rule = ParsePluralForms(c.forms);
    ASSERT_TRUE(rule) << c.forms;
    for (std::size_t i = 0; i < counts.size(); ++i)
      EXPECT_EQ(c.expected[i], rule(counts[i])) << c.forms << " n=" << counts[i];
  }
}

TEST(PluralRule, RejectsWhatDoesNotParse) {
  for (const char* forms : {"", "nplurals=2;", "plural=(n != 1);", "nplurals=x; plural=n;",
                            "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;",
                            "nplurals=0; plural=0;", "nplurals=2; plural=m;"})
    EXPECT_FALSE(ParsePluralForms(forms)) << forms;
}
