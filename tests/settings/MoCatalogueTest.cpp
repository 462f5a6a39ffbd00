// Compiled catalogues (GNU MO files): what msgfmt makes of our PO file reads exactly as the PO
// file does, and damaged files raise an error instead of being read past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MoBytes.h"
#include "SettingsFixture.h"
#include "base/Errors.h"
#include "settings/MoCatalogue.h"
#include "settings/Translations.h"

using namespace korvel;
using namespace korvel::test;
using namespace std::string_literals;  // "a\0b"s keeps the NUL

namespace {

// Builds compiled catalogues in memory with MoBytes, parses them with ParseMoCatalogue and
// compares the entries field by field. The message list below is shared: one test reads it back in
// both byte orders, and another damages single words of its bytes and expects EFileError. The
// fixture tests go through real files instead, one for the error raised on a foreign charset and
// one for a catalogue made by msgfmt. Offsets in the damage test depend on this list having four
// messages, so a change here must be followed there.
const TMessages kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
    {"rsyes\x04"
     "да",
     "yes"},
    {"rskv_fewlines\x04"
     "строка\0строк"s,
     "line\0lines"s},
    {"Видимость", "Visibility"},
};

}  // namespace

TEST(MoCatalogue, ReadsContextsPluralsAndTheHeaderInEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::string bytes = MoBytes(kMessages, bigEndian);
    const std::vector<TCatalogueEntry> entries = ParseMoCatalogue(bytes, "x.mo");
    // Four messages go in and three come out, in their given order. The count is asserted because
    // the lines below index the entries.
    ASSERT_EQ(3u, entries.size()) << "the header is no entry";
    EXPECT_EQ("rsyes", entries[0].Context);
    EXPECT_EQ("да", entries[0].MsgId);
    EXPECT_EQ("yes", entries[0].MsgStr);
    EXPECT_TRUE(entries[0].PluralStrs.empty());
    EXPECT_EQ("rskv_fewlines", entries[1].Context);
    // Only the singular is kept as the id: "строка\0строк" is cut at its NUL, while both
    // translations land in PluralStrs.
    EXPECT_EQ("строка", entries[1].MsgId);
    EXPECT_EQ((std::vector<std::string>{"line", "lines"}), entries[1].PluralStrs);
    EXPECT_EQ("", entries[2].Context);
    EXPECT_EQ("Visibility", entries[2].MsgStr);
    // The header is left out of the entries, so its fields have to be fetched through
    // ParseMoHeader.
    EXPECT_EQ("nplurals=2; plural=(n != 1);",
              CatalogueHeaderField(ParseMoHeader(bytes, "x.mo"), "Plural-Forms"));
  }
}

TEST(MoCatalogue, DamagedFilesRaiseAnError) {
  const std::string good = MoBytes(kMessages);
  // Overwrites four bytes and keeps the size, so each case differs from the good file in a single
  // word.
  auto withWord = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    std::string word;
    PutWord(word, value, false);
    bytes.replace(at, 4, word);
    return bytes;
  };
  // The header takes 28 bytes and each (length, offset) pair 8, so the fourth pair starts at 28 +
  // 24 = 52 and its offset word at 56.
  const std::size_t lastString = 28 + 8 * 3;  // (length, offset) of the last original
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The large values also catch sums that wrap in 32 bits: a table at 0xfffffff0 with four pairs
  // of 8 bytes would end at 0x10, which looks like a place inside the file. Length 1 for the last
  // original ends it in the middle of a two-byte letter, where the next byte is no NUL.
  const Case cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, 20)},
      {"a PO file", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"},
      {"an unknown major revision", withWord(4, 0x20000)},
      {"more messages than the file holds", withWord(8, 0x10000000)},
      {"a table past the end", withWord(12, 0xfffffff0)},
      {"a string past the end", withWord(lastString + 4, 0xfffffff0)},
      {"a string longer than the file", withWord(lastString, 0xffffffff)},
      {"a string not ended by NUL", withWord(lastString, 1)},
      {"cut short", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ParseMoCatalogue(c.bytes, "x.mo"), EFileError);
  }
}

TEST(MoCatalogue, HeaderFields) {
  // The first line ends in CR LF and the third has no space after its colon; neither the CR nor a
  // leading space may show up in a value.
  const std::string header =
      "Project-Id-Version: korvel\r\nContent-Type: text/plain; charset=UTF-8\n"
      "Plural-Forms:nplurals=1; plural=0;\nX-Plural-Forms: no\n";
  EXPECT_EQ("text/plain; charset=UTF-8", CatalogueHeaderField(header, "Content-Type"));
  EXPECT_EQ("nplurals=1; plural=0;", CatalogueHeaderField(header, "Plural-Forms"));
  EXPECT_EQ("korvel", CatalogueHeaderField(header, "Project-Id-Version"));
  EXPECT_EQ("", CatalogueHeaderField(header, "Language"));
}

class MoCatalogueFile : public SettingsFixture {};

TEST_F(MoCatalogueFile, AnotherCharsetIsRefused) {
  const std::string path = Path("korvel.xx.mo");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is read.
  std::ofstream(path, std::ios::binary)
      << MoBytes({{"", "Content-Type: text/plain; charset=CP1251\n"}, {"rsyes\x04x", "y"}});
  try {
    ReadMoCatalogueEntries(path);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(path, e.Path());
    EXPECT_NE(std::string::npos, std::string(e.what()).find("CP1251")) << e.what();
  }
}

#ifndef _WIN32
// The program's own catalogue, compiled as the Windows build compiles it, gives the same
// translations and plural forms as the PO file.
TEST_F(MoCatalogueFile, TheCompiledEnglishCatalogueReadsAsItsPoFile) {
  const std::string po = KORVEL_SOURCE_DIR "/locale/korvel.en.po";
  const std::string mo = Path("korvel.en.mo");
  // The quotes keep paths with spaces in one piece for the shell.
  const std::string command = "msgfmt --check -o '" + mo + "' '" + po + "'";
  if (std::system("command -v msgfmt >/dev/null") != 0) GTEST_SKIP() << "msgfmt not installed";
  ASSERT_EQ(0, std::system(command.c_str()));
  EXPECT_EQ(ReadCatalogue(po), ReadCatalogue(mo));
  const TPluralTranslations fromPo = ReadCataloguePlurals(po);
  const TPluralTranslations fromMo = ReadCataloguePlurals(mo);
  EXPECT_EQ(fromPo.ByIdent, fromMo.ByIdent);
  // Asserted, as the loop below calls the rule.
  ASSERT_TRUE(fromMo.Rule);
  for (std::uint64_t n : {0, 1, 2, 5, 11, 21, 101})
    EXPECT_EQ(fromPo.Rule(n), fromMo.Rule(n)) << n;
  // Two empty catalogues would also have compared equal above.
  EXPECT_FALSE(ReadCatalogue(mo).empty());
}
#endif
