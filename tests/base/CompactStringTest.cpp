// The 16-byte string of the object names: every text comes back as given, on either side of
// the 15 bytes it holds inside, through copies, moves and assignments from its own bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/CompactString.h"

using namespace korvel;

namespace {

// Texts around the size held inside, with NULs, Cyrillic and bytes that are no UTF-8.
std::vector<std::string> Texts() {
  return {"",
          "P",
          "пп1021",
          std::string(14, 'a'),
          std::string(15, 'b'),
          std::string(16, 'c'),
          "Рп7 на углу дома",
          std::string("a\0b", 3),
          std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17),
          "\xFF\xFE",
          std::string(1000, 'z')};
}

}  // namespace

TEST(CompactString, KeepsEveryTextAsGiven) {
  static_assert(sizeof(TCompactString) == 16);
  for (const std::string& text : Texts()) {
    const TCompactString s(text);
    EXPECT_EQ(s.View(), text);
    EXPECT_EQ(s.Str(), text);
    EXPECT_EQ(s.Empty(), text.empty());
    EXPECT_TRUE(s == text);
    EXPECT_FALSE(s == text + "x");
  }
}

TEST(CompactString, CopiesMovesAndAssignmentsKeepTheText) {
  const std::vector<std::string> texts = Texts();
  for (const std::string& from : texts)
    for (const std::string& to : texts) {
      TCompactString source(from);
      TCompactString target(to);
      target = source;  // a copy: both keep it
      EXPECT_EQ(target.View(), from);
      EXPECT_EQ(source.View(), from);
      TCompactString moved(std::move(target));
      EXPECT_EQ(moved.View(), from);
      EXPECT_TRUE(target.Empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
      target.Assign(to);
      target = std::move(moved);
      EXPECT_EQ(target.View(), from);
      target.Assign(to);
      EXPECT_EQ(target.View(), to);
    }
}

TEST(CompactString, TakesAPartOfItsOwnBytes) {
  for (const std::string& text : Texts()) {
    TCompactString s(text);
    s = s;  // itself
    EXPECT_EQ(s.View(), text);
    for (std::size_t from : {std::size_t{0}, std::size_t{1}, text.size() / 2}) {
      if (from > text.size()) continue;
      TCompactString part(text);
      part.Assign(part.View().substr(from));
      EXPECT_EQ(part.View(), text.substr(from)) << text.size() << " from " << from;
    }
  }
}
