// Splitting file text into lines: every kind of line break, final breaks, odd bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "points/TextLines.h"

using namespace korvel;

namespace {

// The result holds owning strings, so it stays usable after the local TTextLines is gone and
// compares directly with the expected Lines.
std::vector<std::string> Split(std::string text) {
  const TTextLines lines(std::move(text));
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.Count(); ++i)
    out.emplace_back(lines[i]);
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextLines, SplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  // A break ends a line rather than starting one: "a\nb\n" has two breaks and two lines, "a\nb"
  // has one break and still two lines. The last case passes explicit lengths (8 and 6 bytes)
  // because a string built from a plain literal would stop at the NUL after "a".
  const Case cases[] = {
      {"empty text", "", {}},
      {"one line without break", "abc", {"abc"}},
      {"LF, final break adds no line", "a\nb\n", {"a", "b"}},
      {"LF, no final break", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR only", "a\rb\rc", {"a", "b", "c"}},
      {"CR only, final break adds no line", "a\rb\r", {"a", "b"}},
      {"a final CR after LF breaks", "a\nb\r", {"a", "b"}},
      {"mixed breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a lone break is one empty line", "\n", {""}},
      {"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
      {"CR CR LF is a CR and a CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"break at both ends", "\r\na\r\n", {"", "a"}},
      {"NUL, tab and non-UTF-8 bytes stay",
       std::string("a\0b\t\xFF\xFE\nc", 8),
       {std::string("a\0b\t\xFF\xFE", 6), "c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.lines, Split(c.text)) << c.what;
}

TEST(TextLines, KeepsTheTextAsGivenAndSwaps) {
  TTextLines a(std::string("x\r\ny"));
  // Text() returns the CR LF untouched, although neither line contains it.
  EXPECT_EQ("x\r\ny", a.Text());
  TTextLines b;
  EXPECT_TRUE(b.Empty());
  // The swap exchanges whole contents: b takes the two lines and a is left with b's empty state.
  a.Swap(b);
  EXPECT_EQ(2u, b.Count());
  EXPECT_EQ("y", b[1]);
  EXPECT_TRUE(a.Empty());
  b.Clear();
  EXPECT_EQ(0u, b.Count());
  EXPECT_EQ("", b.Text());
}
