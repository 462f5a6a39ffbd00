// The one UTF-8 decoder and encoder of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/Utf8.h"

namespace korvel {
namespace {

TEST(Utf8, DecodesValidSequencesAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string text;
    char32_t code;
    std::size_t length;
    bool valid;
  };
  // A refused sequence reports U+FFFD and length 1, however many bytes seemed to belong to it.
  // After "\xE2\x82" a caller thus steps one byte at a time and still meets the 'A'. The last
  // case, F4 90 80 80, would decode to 0x110000, one past the highest code point.
  const Case cases[] = {
      {"ASCII", "A", U'A', 1, true},
      {"two bytes", "Ж", U'Ж', 2, true},
      {"three bytes", "€", U'€', 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"stray continuation byte", "\x80", 0xFFFD, 1, false},
      {"lead byte of no sequence", "\xFF", 0xFFFD, 1, false},
      {"cut short", "\xD0", 0xFFFD, 1, false},
      {"cut short by another lead",
       "\xE2\x82"
       "A",
       0xFFFD, 1, false},
      {"overlong two bytes", "\xC0\x80", 0xFFFD, 1, false},
      {"overlong three bytes", "\xE0\x80\x80", 0xFFFD, 1, false},
      {"surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
  };
  for (const Case& c : cases) {
    const TUtf8Char got = DecodeUtf8(c.text, 0);
    EXPECT_EQ(c.code, got.code) << c.what;
    EXPECT_EQ(c.length, got.length) << c.what;
    EXPECT_EQ(c.valid, got.valid) << c.what;
  }
}

TEST(Utf8, EncodesWhatItDecodes) {
  // The values stand on both sides of each change in encoded length: 0x7F and 0x80, 0x7FF and
  // 0x800, 0xFFFF and 0x10000.
  for (const char32_t code :
       {U'\0', U'z', char32_t{0x7F}, char32_t{0x80}, U'Ж', char32_t{0x7FF}, char32_t{0x800}, U'€',
        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    AppendUtf8(text, code);
    const TUtf8Char back = DecodeUtf8(text, 0);
    EXPECT_TRUE(back.valid) << std::hex << static_cast<std::uint32_t>(code);
    EXPECT_EQ(code, back.code);
    // Equal sizes show that the decoder used up every byte the encoder appended.
    EXPECT_EQ(text.size(), back.length);
  }
}

TEST(Utf8, ValidUtf8ReplacesEveryBadByte) {
  EXPECT_EQ("plain Ж", ValidUtf8("plain Ж"));
  // Two bad bytes give two replacement characters, since each is refused alone.
  EXPECT_EQ("a\uFFFD\uFFFDb", ValidUtf8("a\xC0\x80"
                                        "b"));
  EXPECT_EQ("\uFFFDЖ\uFFFD", ValidUtf8("\xFFЖ\xD0"));
}

// Long runs of ASCII are checked in blocks: a bad byte is found wherever it stands.
TEST(Utf8, IsValidUtf8FindsABadByteAnywhere) {
  const std::string ascii(100, 'a');
  EXPECT_TRUE(IsValidUtf8(""));
  // The Cyrillic letters start at offset 100, after a long ASCII run, and must not be taken for
  // bad bytes.
  EXPECT_TRUE(IsValidUtf8(ascii + "пп1021" + ascii));
  // Offset 0 is the front, 100 is behind the last 'a', and 31 and 32 lie on either side of a
  // 32-byte boundary.
  for (std::size_t at : {0u, 7u, 31u, 32u, 63u, 99u, 100u}) {
    std::string text = ascii;
    text.insert(at, "\xFF");
    EXPECT_FALSE(IsValidUtf8(text)) << at;
    text = ascii;
    // 0xD0 needs a continuation byte but meets an 'a', or the end of the text when at is 100.
    text.insert(at, "\xD0");  // a sequence cut short
    EXPECT_FALSE(IsValidUtf8(text)) << at;
  }
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
}  // namespace korvel
