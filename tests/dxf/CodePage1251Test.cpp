// UTF-8 to code page 1251, as names and texts reach a DXF file.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "DxfTestUtil.h"
#include "base/CodePage1251.h"

namespace korvel {
namespace {

// The conversion is checked against pairs written by hand and against a table that Python prints.
// In the pairs, a character the code page lacks becomes one "?", however many bytes it had, while
// the malformed sequences give one "?" for each of their bytes. The Python test goes both ways,
// through Utf8ToCp1251 and back through AppendCp1251AsUtf8.
struct ConversionCase {
  const char* name;
  std::string utf8;
  std::string cp1251;
};

TEST(CodePage1251, Cases) {
  const ConversionCase cases[] = {
      {"ascii", "Point 7, h=15.30 ~!@#$%^&*()_+{}|:\"<>?\t",
       "Point 7, h=15.30 ~!@#$%^&*()_+{}|:\"<>?\t"},
      {"empty", "", ""},
      {"control bytes", std::string("a\0b\x7F", 4), std::string("a\0b\x7F", 4)},
      {"upper and lower case", "АБВЯабвя", "\xC0\xC1\xC2\xDF\xE0\xE1\xE2\xFF"},
      {"word", "Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
      {"yo", "Ёё", "\xA8\xB8"},
      {"numero", "№5",
       "\xB9"
       "5"},
      {"ukrainian and serbian", "ЇїІіЄєҐґЂђЉљЎў",
       "\xAF\xBF\xB2\xB3\xAA\xBA\xA5\xB4\x80\x90\x8A\x9A\xA1\xA2"},
      {"punctuation", "«»–—…€‰™°±§©®", "\xAB\xBB\x96\x97\x85\x88\x89\x99\xB0\xB1\xA7\xA9\xAE"},
      {"no-break space", "a\u00A0b",
       "a\xA0"
       "b"},
      {"latin letter it lacks", "café", "caf?"},
      {"cjk", "点7", "?7"},
      {"outside the BMP", "a\U0001F600b", "a?b"},
      {"the undefined byte's code point", "\u0098", "?"},
      {"invalid lead byte",
       "a\xFF"
       "b",
       "a?b"},
      {"cut-off sequence", "a\xD0", "a?"},
      {"overlong encoding", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.name;
}

TEST(CodePage1251, AppendKeepsWhatIsThere) {
  // Both calls append to the same string, so text can be put together piece by piece.
  std::string out = "x";
  AppendCp1251(out, "Ё");
  AppendCp1251(out, "y");
  EXPECT_EQ(out, "x\xA8y");
}

// Python's own cp1251 codec is an independent table: every character it decodes from a byte
// above 0x7F must convert back to that byte, and the byte read as that character.
TEST(CodePage1251, AgreesWithPythonsTable) {
#ifdef _WIN32
  GTEST_SKIP() << "the table is Linux's Python's, which a Windows program cannot start";
#endif
  if (!test::PythonHas("codecs")) GTEST_SKIP() << test::kPython << " is not available";
  int status = 0;
  // The script prints one line for each byte that has a character: its number and the character's
  // UTF-8 in hex. Byte 0xC0 gives "192 d090".
  const std::string table = test::RunCommand(std::string(test::kPython) +
                                                 " -c 'import sys\n"
                                                 "for b in range(0x80, 0x100):\n"
                                                 "    try: c = bytes([b]).decode(\"cp1251\")\n"
                                                 "    except UnicodeDecodeError: continue\n"
                                                 "    print(b, c.encode(\"utf-8\").hex())'",
                                             status);
  ASSERT_EQ(status, 0);
  std::istringstream lines(table);
  int byte = 0;
  std::string hex;
  int mapped = 0;
  while (lines >> byte >> hex) {
    std::string utf8;
    // Two hex digits make one byte: "d090" becomes 0xD0 0x90.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      utf8.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    EXPECT_EQ(Utf8ToCp1251(utf8), std::string(1, static_cast<char>(byte))) << "byte " << byte;
    std::string decoded;
    AppendCp1251AsUtf8(decoded, std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(decoded, utf8) << "byte " << byte << " read back";
    ++mapped;
  }
  // The count also catches output the loop could not read, where no comparison would have run.
  EXPECT_EQ(mapped, 127);  // all bytes above 0x7F but 0x98
  std::string undefined;
  // Reading the undefined byte gives U+FFFD, in UTF-8 EF BF BD; in the other direction the
  // replacement is "?".
  AppendCp1251AsUtf8(undefined, "\x98");
  EXPECT_EQ(undefined, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace korvel
