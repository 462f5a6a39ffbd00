// Reading point files the way survey software writes them: encodings, separators, column
// orders, skipped and comment lines, files without a count line, the notices of what may be
// lost, and the read options stored with a document.
#include <gtest/gtest.h>

#include <charconv>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/RegistryFixture.h"
#include "points/KV_Data.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Strings = std::vector<std::string>;

// KORVEL_TEST_DATA has to be a string literal from the build: it is joined with the literal behind
// it at compile time.
const std::string kFormats = KORVEL_TEST_DATA "/points/formats/";

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale: 100.5 gives "100.5" and 1 gives "1". It adds no closing zero, so the end
// comes from ptr. The longest such text of a double is far shorter than 64 characters.
std::string Num(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// "name X Y [H] [#code]" for every point, in list order.
Strings Summary(const TKV_PointList& points) {
  // The height is left out when the point has none, which keeps a missing height apart from a
  // height of 0: "A 1 2" against "A 1 2 0". A code is marked with "#", so it can't be mistaken for
  // a height.
  Strings out;
  for (std::int32_t i = 0; i < points.Count(); ++i) {
    const TKV_Point& p = *points.Point(i);
    std::string s = p.GetName() + " " + Num(p.X()) + " " + Num(p.Y());
    if (p.HasHeight()) s += " " + Num(p.Height());
    if (!p.Code().empty()) s += " #" + p.Code();
    out.push_back(s);
  }
  return out;
}

// Compares the wording alone; the line and the kind of a notice are checked in
// NoticesNameTheirLineAndKind.
Strings NoticeTexts(const std::vector<TKV_ReadNotice>& notices) {
  Strings out;
  for (const TKV_ReadNotice& n : notices)
    out.push_back(n.text);
  return out;
}

// Options built from the defaults by one change.
TKV_ReadOptions With(void (*change)(TKV_ReadOptions&)) {
  TKV_ReadOptions o;
  change(o);
  return o;
}

// One input and all that a read must say of it. The rows below fill the fields by position, so a
// new field belongs at the end or needs every row changed. Errors and notices are kept apart: a
// notice does not raise the error count.
struct Case {
  const char* what;
  std::string content;
  TKV_ReadOptions options;
  Strings points;
  std::int32_t errors;
  Strings messages;
  Strings notices;
};

// The options are defined above kCases because its rows copy them: within one source file such
// objects are initialised from top to bottom, and a row would otherwise copy options that are not
// built yet. The same holds for kLine2.
const TKV_ReadOptions kDefault;
// Takes blanks and tabs mixed, and runs of them, as one separator: "A\t1 \t2" gives A, 1 and 2.
// With the defaults a tab does not part fields, so "P1\t100\t200" fails for want of a name.
const TKV_ReadOptions kWhitespace = With([](auto& o) { o.separator = TKV_Separator::Whitespace; });
const TKV_ReadOptions kTab = With([](auto& o) { o.separator = TKV_Separator::Tab; });
const TKV_ReadOptions kComma = With([](auto& o) { o.separator = TKV_Separator::Comma; });
const TKV_ReadOptions kSemicolon = With([](auto& o) { o.separator = TKV_Separator::Semicolon; });
// Guesses the separator from the first lines and says in a notice which one it took, so each row
// with this option expects at least that notice.
const TKV_ReadOptions kAuto = With([](auto& o) { o.separator = TKV_Separator::Auto; });
const TKV_ReadOptions kYX = With([](auto& o) { o.columns = TKV_Columns::NameYX; });
const TKV_ReadOptions kXY = With([](auto& o) { o.columns = TKV_Columns::XY; });
const TKV_ReadOptions kCode = With([](auto& o) { o.codeColumn = true; });
const TKV_ReadOptions kSemicolonCode = With([](auto& o) {
  o.separator = TKV_Separator::Semicolon;
  o.codeColumn = true;
});
const TKV_ReadOptions kSkip2 = With([](auto& o) { o.skipLines = 2; });
const TKV_ReadOptions kComments = With([](auto& o) { o.commentPrefix = "#"; });
const TKV_ReadOptions kNoCount = With([](auto& o) { o.countLine = false; });
// Here skipLines passes over a header, since without a count line the first line read would be
// taken for a point.
const TKV_ReadOptions kNoCountComments = With([](auto& o) {
  o.countLine = false;
  o.commentPrefix = "//";
  o.skipLines = 1;
});
const TKV_ReadOptions kSemicolonNoCount = With([](auto& o) {
  o.separator = TKV_Separator::Semicolon;
  o.countLine = false;
});
const TKV_ReadOptions kTabNoCount = With([](auto& o) {
  o.separator = TKV_Separator::Tab;
  o.countLine = false;
});
const TKV_ReadOptions kAutoNoCount = With([](auto& o) {
  o.separator = TKV_Separator::Auto;
  o.countLine = false;
});
const TKV_ReadOptions kUtf8 = With([](auto& o) { o.encoding = TKV_Encoding::Utf8; });

const std::string kLine2 = "Ошибка в строке 1 - ";

// A column order of fields, with a separator and without a count line when `count` is false.
TKV_ReadOptions Fields(const char* columns, TKV_Separator separator = TKV_Separator::Space,
                       bool count = true) {
  TKV_ReadOptions o;
  o.separator = separator;
  o.countLine = count;
  // The order must not be one of the ready-made ones: "name,x,y,h", for instance, would come back
  // as NameXY, and the row would test that path instead of the reading by fields.
  EXPECT_TRUE(ColumnsFromName(columns, o)) << columns;
  EXPECT_EQ(TKV_Columns::Fields, o.columns) << columns;
  return o;
}

// Used by two tests: one reads each row from a file and keeps the points, the other compares this
// with a read that only counts. A failing line costs its own point and no more: in "2\nР
// 7\t10\t20\t30\nQ\t1\t\t3\n" the empty Y loses Q, while "Р 7" stays. A count line that can't be
// read loses the whole file with a single error. A hint at an option comes once, even when two
// lines fail for the same reason, as in "tabs between fields".
const Case kCases[] = {
    // Separators.
    {"blanks and tabs", "2\nA\t1 \t2\nB 3\t4\t5\n", kWhitespace, {"A 1 2", "B 3 4 5"}, 0, {}, {}},
    {"tabs: a name with a space; an empty field",
     "2\nР 7\t10\t20\t30\nQ\t1\t\t3\n",
     kTab,
     {"Р 7 10 20 30"},
     1,
     {"Ошибка в строке 2 - ошибка считывания значения Y: "},
     {}},
    {"commas, a delimiter at the end",
     "1\nP1, 100.5 ,200.25,10,\n",
     kComma,
     {"P1 100.5 200.25 10"},
     0,
     {},
     {}},
    {"semicolons and decimal commas",
     "1\nP1; 100,5 ;200,25\n",
     kSemicolon,
     {"P1 100.5 200.25"},
     0,
     {},
     {}},
    // Columns.
    {"name Y X", "1\nP 10 20 30\n", kYX, {"P 20 10 30"}, 0, {}, {}},
    {"name Y X: the first number is Y",
     "1\nP a 20\n",
     kYX,
     {},
     1,
     {kLine2 + "ошибка считывания значения Y: a"},
     {}},
    {"X Y: names are the numbers of the data lines",
     "3\n10 20 30\nx 1\n40 50\n",
     kXY,
     {"1 10 20 30", "3 40 50"},
     1,
     {"Ошибка в строке 2 - ошибка считывания значения X: x"},
     {}},
    {"a code after the height, the rest of the line included",
     "2\nP1 1 2 15.3 7 и ещё\nP2 1 2\n",
     kCode,
     {"P1 1 2 15.3 #7 и ещё", "P2 1 2"},
     0,
     {},
     {}},
    {"an empty height field before a code",
     "1\nP;1;2;;КР\n",
     kSemicolonCode,
     {"P 1 2 #КР"},
     0,
     {},
     {}},
    // Lines that are not read.
    {"skipped lines before the count line",
     "Заголовок\nName X Y\n1\nA 1 2\n",
     kSkip2,
     {"A 1 2"},
     0,
     {},
     {}},
    {"skipping every line leaves no data", "1\nA 1 2\n", kSkip2, {}, 1, {"В файле нет данных"}, {}},
    {"comments are neither counted nor read",
     "# c\n2\n# between\nA 1 2\n  # indented\nB 3 4\n",
     kComments,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {}},
    {"no count line: every non-blank line",
     "A 1 2\n\n  \nB 3 4",
     kNoCount,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {}},
    // A spreadsheet ends its export with rows of empty fields: without a count line they are
    // as empty as blank lines; a count line counts them as data lines.
    {"no count line: rows of semicolons only",
     "A;1;2\n;;;;\nB;3;4\n ; ;\n;;;;\n",
     kSemicolonNoCount,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {}},
    {"no count line: rows of tabs only", "A\t1\t2\n\t\t\t\n", kTabNoCount, {"A 1 2"}, 0, {}, {}},
    {"no count line, separator guessed: rows of semicolons only",
     "A;1;2\nB;3;4\n;;;\n;;;\n",
     kAutoNoCount,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {"Разделитель полей выбран по первым строкам: точка с запятой"}},
    {"a count line: a row of semicolons is a data line",
     "2\nA;1;2\n;;;;\n",
     kSemicolon,
     {"A 1 2"},
     1,
     {"Ошибка в строке 2 - получена пустая строка"},
     {}},
    {"no count line, a header skipped, comments",
     "Name X Y\nA 1 2\n// c\nB 3 4\n",
     kNoCountComments,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {}},
    {"explicit UTF-8 keeps bytes that are no UTF-8",
     "2\n\xFF\xFE 1 2\nP 1\xFF 2\n",
     kUtf8,
     {"\xFF\xFE 1 2"},
     1,
     {"Ошибка в строке 2 - ошибка считывания значения X: 1\xFF"},
     {}},
    // The automatic separator.
    {"auto: tabs",
     "2\nA\t1\t2\nB 1\t3\t4\n",
     kAuto,
     {"A 1 2", "B 1 3 4"},
     0,
     {},
     {"Разделитель полей выбран по первым строкам: табуляция"}},
    {"auto: semicolons",
     "1\nA;1,5;2\n",
     kAuto,
     {"A 1.5 2"},
     0,
     {},
     {"Разделитель полей выбран по первым строкам: точка с запятой"}},
    {"auto: commas",
     "1\nA,1.5,2\n",
     kAuto,
     {"A 1.5 2"},
     0,
     {},
     {"Разделитель полей выбран по первым строкам: запятая"}},
    {"auto: spaces, decimal commas",
     "1\nP1 100,5 200,25\n",
     kAuto,
     {"P1 100.5 200.25"},
     0,
     {},
     {"Разделитель полей выбран по первым строкам: пробел"}},
    // Notices of points that may be lost.
    {"lines after the count",
     "2\nA 1 2\nB 3 4\nC 5 6\n\nD 7 8\n\n",
     kDefault,
     {"A 1 2", "B 3 4"},
     0,
     {},
     {"Строка 4: в первой строке указано точек: 2; эта и следующие строки с данными не "
      "прочитаны (их 2)"}},
    {"count 0 before data",
     "0\nA 1 2\n",
     kDefault,
     {},
     0,
     {},
     {"Строка 2: в первой строке указано точек: 0; эта и следующие строки с данными не "
      "прочитаны (их 1)"}},
    {"a negative count",
     "-3\nA 1 2\n",
     kDefault,
     {},
     0,
     {},
     {"Строка 1: указано отрицательное количество точек (-3), точки не прочитаны"}},
    {"no points at all",
     "# nothing\n\n",
     With([](auto& o) {
       // With "#" for comments, the one line that is not blank is passed over. Nothing has failed,
       // so there is no error, and only the notice tells that the file gave no point.
       o.countLine = false;
       o.commentPrefix = "#";
     }),
     {},
     0,
     {},
     {"В файле нет ни одной точки"}},
    {"the same name again",
     "4\nA 1 2\nB 1 2\nA 3 4\nA 5 6\n",
     kDefault,
     {"A 1 2", "B 1 2", "A 3 4", "A 5 6"},
     0,
     {},
     {"Строка 4: имя точки \"A\" уже было в строке 2",
      "Строка 5: имя точки \"A\" уже было в строке 2"}},
    // Hints at the option that reads a failing line.
    {"tabs between fields",
     "2\nP1\t100\t200\nP2\t1\t2\n",
     kDefault,
     {},
     2,
     {kLine2 + "нет имени точки", "Ошибка в строке 2 - нет имени точки"},
     {"Строка 2: похоже, поля разделены табуляцией: укажите разделитель"}},
    {"semicolons between fields",
     "1\nP1;100;200\n",
     kDefault,
     {},
     1,
     {kLine2 + "нет имени точки"},
     {"Строка 2: похоже, поля разделены точкой с запятой: укажите разделитель"}},
    {"commas between fields",
     "1\nP1 100.5,200.5\n",
     kDefault,
     {},
     1,
     {kLine2 + "нет значения Y"},
     {"Строка 2: похоже, поля разделены запятыми: укажите разделитель"}},
    {"a header instead of the count",
     "Name X Y H\nA 1 2\n",
     kDefault,
     {},
     1,
     {"Ошибка считывания количества точек в первой строке"},
     {"Строка 1: похоже, это заголовок, а не данные: укажите, сколько строк пропустить"}},
    {"a header after the count",
     "2\nName X Y H\nA 1 2\n",
     kDefault,
     {"A 1 2"},
     1,
     {kLine2 + "ошибка считывания значения X: X"},
     {"Строка 2: похоже, это заголовок, а не данные: пропустите первые 2 строк и укажите, что "
      "строки с количеством точек нет"}},
    {"a point instead of the count",
     "A\t1\t2\nB\t3\t4\n",
     kDefault,
     {},
     1,
     {"Ошибка считывания количества точек в первой строке"},
     {"Строка 1: похоже, в файле нет строки с количеством точек: укажите это"}},
    // Columns in any order.
    {"code before Y and X; an empty height and code",
     "П1;опора;200;100;15\nП2;;201,5;101;\n",
     Fields("name,code,y,x,h", TKV_Separator::Semicolon, false),
     {"П1 100 200 15 #опора", "П2 101 201.5"},
     0,
     {},
     {}},
    {"the name last takes the rest of the line",
     "1\n100 200 15 Рп 7\n",
     Fields("x,y,h,name"),
     {"Рп 7 100 200 15"},
     0,
     {},
     {}},
    {"a column passed over",
     "1\nP1 xx 100 200 5\n",
     Fields("name,skip,x,y,h"),
     {"P1 100 200 5"},
     0,
     {},
     {}},
    {"a code right after Y, the rest passed over",
     "1\nP1 100 200 K1 и ещё\n",
     Fields("name,x,y,code,skip"),
     {"P1 100 200 #K1"},
     0,
     {},
     {}},
    {"no name column: numbered, Y first",
     "2\n200 100\n201 101 7\n",
     Fields("y,x,h"),
     {"1 100 200", "2 101 201 7"},
     0,
     {},
     {}},
    {"a height column first, empty",
     "1\n;P1;1;2\n",
     Fields("h,name,x,y", TKV_Separator::Semicolon),
     {"P1 1 2"},
     0,
     {},
     {}},
    {"a line that ends before X, and one before Y",
     "2\nP1 K 5\nP2 K\n",
     Fields("name,code,y,x,h"),
     {},
     2,
     {kLine2 + "нет значения X", "Ошибка в строке 2 - нет значения Y"},
     {}},
    {"more fields than columns after the last one, X",
     "1\n200 100 5\n",
     Fields("y,x"),
     {},
     1,
     {kLine2 + "ошибка считывания значения X: 100 5"},
     {"Строка 2: полей больше, чем столбцов (пробел в имени точки?): укажите разделитель или "
      "столбцы"}},
    {"the same name twice in a column order of fields",
     "2\nK1 A 1 2\nK2 A 3 4\n",
     Fields("code,name,x,y"),
     {"A 1 2 #K1", "A 3 4 #K2"},
     0,
     {},
     {"Строка 3: имя точки \"A\" уже было в строке 2"}},
    {"more fields than columns",
     "1\nР 7 10 20 30\n",
     kDefault,
     {},
     1,
     {kLine2 + "ошибка считывания значения Z: 20 30"},
     {"Строка 2: полей больше, чем столбцов (пробел в имени точки?): укажите разделитель или "
      "столбцы"}},
};

}  // namespace

TEST(PointFileOptions, EveryOptionAndEveryNotice) {
  TempDir dir;
  int n = 0;
  for (const Case& c : kCases) {
    auto file = NewObject<TKV_PointFile>();
    // Before OpenFile, because that call reads the file at once with the options it finds.
    file->SetReadOptions(c.options);
    // Each case gets a file of its own, numbered by n. Going through the disk means that the
    // bytes, including those that are no UTF-8, pass through the same path as a real file.
    file->OpenFile(dir.Write("case" + std::to_string(n++) + ".txt", c.content));
    EXPECT_EQ(c.points, Summary(file->Points())) << c.what;
    EXPECT_EQ(c.errors, file->ErrorCount()) << c.what;
    EXPECT_EQ(c.messages, file->Messages()) << c.what;
    EXPECT_EQ(c.notices, NoticeTexts(file->Notices())) << c.what;
  }
}

// A read that only counts the points (korvel-cli check) says the same of every case.
TEST(PointFileOptions, CountingReadsSayTheSameAsReadsThatKeepThePoints) {
  // Each row is read twice more by the helper, so a case added to the table is covered here
  // without further work.
  for (const Case& c : kCases)
    ExpectCountingReadsAlike(c.content, c.options, c.what);
  // Names met twice, found also after the order of the names breaks.
  ExpectCountingReadsAlike("5\nA 1 2\nB 1 2\nA 3 4\nC 1 2\nB 5 6\n", kDefault, "duplicates");
  // A tab line that fails, a repeated name and a line past the count in one text: the counting
  // read must give the three notices in the same order, though it keeps no points to compare names
  // with.
  ExpectCountingReadsAlike("3\nA 1 2\nA\t1\t2\nA 3 4\nB 5 6\n", kDefault, "hint and duplicate");
}

TEST(PointFileOptions, NoticesNameTheirLineAndKind) {
  auto file = NewObject<TKV_PointFile>();
  file->ReadText("3\nA 1 2\nA\t1\t2\nA 3 4\nB 5 6\n");
  std::vector<std::string> seen;
  for (const TKV_ReadNotice& n : file->Notices())
    seen.push_back(std::to_string(n.line) + " " + std::string(NoticeKindName(n.kind)));
  EXPECT_EQ((Strings{"3 separator_hint", "4 duplicate_name", "5 lines_after_count"}), seen);
  EXPECT_EQ(1, file->ErrorCount()) << "notices are no errors";
  // The text starts with the file's name, so it is compared from the first parenthesis on: 2
  // points, 1 error. Without a parenthesis, find gives npos and substr throws, which fails the
  // test too.
  EXPECT_EQ("(2 !-1)", file->DisplayText(0).substr(file->DisplayText(0).find('(')));
}

// After kMaxMessages notices one more says how many were left out.
TEST(PointFileOptions, ManyNoticesEndInOneThatCountsTheRest) {
  // 1003 points with one name give 1002 repeats, as the first is none. 1000 of them are listed and
  // the last notice stands for the other 2, which makes 1001 entries. The limit holds for the
  // notices alone: all 1003 points are kept.
  std::string content = "1003\n";
  for (int i = 0; i < 1003; ++i)
    content += "P 1 2\n";
  auto file = NewObject<TKV_PointFile>();
  file->ReadText(content);
  // ASSERT, since front() and back() below need a list that is not empty.
  ASSERT_EQ(1001u, file->Notices().size());
  EXPECT_EQ("Строка 3: имя точки \"P\" уже было в строке 2", file->Notices().front().text);
  EXPECT_EQ("…и ещё замечаний: 2", file->Notices().back().text);
  EXPECT_EQ(1003, file->Points().Count());
}

// Real files: Windows-1251 as Russian survey software writes it, UTF-16 with either mark.
TEST(PointFileOptions, EncodingsOfRealFiles) {
  // The same three points are expected from every file. The second has no height and the third a
  // height of 0, so the two must stay distinct in each encoding.
  const Strings points = {"пп1021 6001234.512 401876.234 152.418", "Рп7 6001102.745 402317.019",
                          "Т5-ёж -12.5 1000 0"};
  struct EncodingCase {
    const char* file;
    TKV_Encoding encoding;
    Strings notices;
  };
  // An encoding that was found automatically is named in a notice; one that was asked for is not,
  // since it tells the user nothing new.
  const EncodingCase cases[] = {
      {"cp1251.txt", TKV_Encoding::Auto, {"Файл прочитан в кодировке Windows-1251"}},
      {"cp1251.txt", TKV_Encoding::Cp1251, {}},
      {"utf16le.txt", TKV_Encoding::Auto, {"Файл прочитан в кодировке UTF-16 LE"}},
      {"utf16be.txt", TKV_Encoding::Auto, {"Файл прочитан в кодировке UTF-16 BE"}},
      {"utf16le.txt", TKV_Encoding::Utf16, {}},
      {"utf16be.txt", TKV_Encoding::Utf16, {}},
  };
  TempDir dir;
  for (const EncodingCase& c : cases) {
    auto file = NewObject<TKV_PointFile>();
    TKV_ReadOptions options;
    options.encoding = c.encoding;
    file->SetReadOptions(options);
    file->OpenFile(kFormats + c.file);
    EXPECT_EQ(points, Summary(file->Points())) << c.file;
    EXPECT_EQ(0, file->ErrorCount()) << c.file;
    EXPECT_EQ(c.notices, NoticeTexts(file->Notices())) << c.file;
    // A byte order mark that got into the text would stand before the 3, here at the start of the
    // first line.
    EXPECT_EQ("3", file->Lines()[0]) << "no mark in the count line: " << c.file;
    // Written back as it was read, in its own encoding.
    const std::string out = dir.Path("out.txt");
    // Compared byte for byte with the source, so the encoding, the mark and the line ends all have
    // to survive. Each case writes over the same out.txt.
    file->SaveContent(out);
    EXPECT_EQ(ReadBytes(kFormats + c.file), ReadBytes(out)) << c.file;
  }
  // UTF-16 without a mark is little-endian; a last odd byte is no character.
  auto file = NewObject<TKV_PointFile>();
  file->SetReadOptions(With([](auto& o) { o.encoding = TKV_Encoding::Utf16; }));
  // Puts the low byte first by hand, so the result does not depend on the machine: "1" becomes 31
  // 00 and "П" (U+041F) becomes 1F 04, in hexadecimal. No mark is put in front.
  auto littleEndian = [](std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  file->ReadText(littleEndian(u"1\nП 1 2\n"));
  EXPECT_EQ((Strings{"П 1 2"}), Summary(file->Points()));
  // One byte more makes the length odd. The half unit at the end is not dropped in silence: the
  // read reports one error. The object is used again, so the count is also free of anything from
  // the read before.
  file->ReadText(littleEndian(u"1\nП 1 2") + "?");
  EXPECT_EQ(1, file->ErrorCount()) << file->Messages().front();
}

TEST(PointFileOptions, NamesOfTheValues) {
  // Walks the values by number and checks that each name leads back to its value. The bounds 3 and
  // 5 are literals, so a value added to either enum is not covered until they are raised.
  for (int i = 0; i <= 3; ++i) {
    const auto e = static_cast<TKV_Encoding>(i);
    EXPECT_EQ(e, EncodingFromName(EncodingName(e)));
  }
  for (int i = 0; i <= 5; ++i) {
    const auto s = static_cast<TKV_Separator>(i);
    EXPECT_EQ(s, SeparatorFromName(SeparatorName(s)));
  }
  // A second spelling is accepted for reading. A word that is not known gives an empty result and
  // not a default, so the caller can tell a mistake from a choice.
  EXPECT_EQ(TKV_Encoding::Cp1251, EncodingFromName("Windows-1251"));
  EXPECT_FALSE(EncodingFromName("koi8-r"));
  EXPECT_FALSE(SeparatorFromName("pipe"));
  // Today's values keep their meaning; any other order is a Fields layout, read as listed.
  struct ColumnsCase {
    // The words may be parted by commas, semicolons or blanks, and their case does not matter.
    // What ColumnsName gives back is in small letters with commas, so "X;Y;H;NAME" is stored as
    // "x,y,h,name".
    const char* name;
    TKV_ColumnsError error;
    TKV_Columns columns;
    bool code;
    const char* stored;  // ColumnsName of the result
  };
  using E = TKV_ColumnsError;
  using C = TKV_Columns;
  // The ready-made orders always include the height: "name,y,x,code" is taken as NameYX and comes
  // back as "name,y,x,h,code". A Fields order keeps just the columns listed, so "y,x" stays
  // without a height. A code at the end of a ready-made order is still that order, with the code
  // column on; a code elsewhere makes it Fields.
  for (const ColumnsCase& c : {
           ColumnsCase{"name,x,y,h", E::None, C::NameXY, false, "name,x,y,h"},
           ColumnsCase{"Name Y X", E::None, C::NameYX, false, "name,y,x,h"},
           ColumnsCase{"x,y,h,code", E::None, C::XY, true, "x,y,h,code"},
           ColumnsCase{"name,y,x,code", E::None, C::NameYX, true, "name,y,x,h,code"},
           ColumnsCase{"y,x", E::None, C::Fields, false, "y,x"},
           ColumnsCase{"name,code,y,x,h", E::None, C::Fields, true, "name,code,y,x,h"},
           ColumnsCase{"X;Y;H;NAME", E::None, C::Fields, false, "x,y,h,name"},
           ColumnsCase{"name,skip,x,y,h", E::None, C::Fields, false, "name,skip,x,y,h"},
           ColumnsCase{"name,x,y,code,skip", E::None, C::Fields, true, "name,x,y,code,skip"},
           ColumnsCase{"name,x", E::NoY, {}, false, ""},
           ColumnsCase{"name,y,h", E::NoX, {}, false, ""},
           ColumnsCase{"name,x,y,x", E::FieldTwice, {}, false, ""},
           ColumnsCase{"name,x,y,z", E::UnknownField, {}, false, ""},
           ColumnsCase{"", E::Empty, {}, false, ""},
           ColumnsCase{" , ", E::Empty, {}, false, ""},
       }) {
    TKV_ReadOptions options;
    // Any value other than the default would do: it shows whether the call overwrites the options
    // as a whole.
    options.skipLines = 4;  // nothing but the columns changes
    const TKV_ColumnsResult result = ColumnsFromName(c.name, options);
    EXPECT_EQ(c.error, result.error) << c.name;
    EXPECT_EQ(4, options.skipLines);
    // After an error the options must be as they were, and there must be a text to show. The other
    // expectations of the row mean nothing then, so the loop goes on.
    if (!result) {
      EXPECT_EQ(TKV_ReadOptions().columns, options.columns) << c.name;
      EXPECT_FALSE(ColumnsErrorText(result).empty()) << c.name;
      continue;
    }
    EXPECT_EQ(c.columns, options.columns) << c.name;
    EXPECT_EQ(c.code, HasCodeColumn(options)) << c.name;
    EXPECT_EQ(c.stored, ColumnsName(options)) << c.name;
    // Read back from the stored text into fresh options, the columns must be equal in full.
    // skipLines has to be set by hand, because the comparison takes in all the options and "again"
    // starts from the defaults.
    TKV_ReadOptions again;
    EXPECT_TRUE(ColumnsFromName(ColumnsName(options), again));
    again.skipLines = 4;
    EXPECT_EQ(options, again) << c.name;
  }
  // The word at fault is named.
  TKV_ReadOptions options;
  // The result holds the word as well as the kind of error, and ColumnsErrorText puts that word
  // into its message.
  EXPECT_EQ("z", ColumnsFromName("name,x,y,z", options).word);
  EXPECT_EQ("x", ColumnsFromName("name,x,y,x", options).word);
  EXPECT_EQ(std::string("поле x указано дважды"),
            ColumnsErrorText(ColumnsFromName("name,x,y,x", options)));
}

// A preview reads the first lines only; the count line is checked against the whole text and
// nothing is said of the lines the preview does not show.
TEST(PointFileOptions, PreviewOfTheFirstLines) {
  auto points = NewObject<TKV_PointList>();
  const std::string text = "5\nA 1 2\nB x 2\nC 1 2\nD 1 2\nE 1 2\n";
  // The limit of 3 includes the count line, so the preview sees "5", A and B, and B fails. The
  // count of 5 is more than the two data lines shown, but the whole text has five, so that is no
  // error. C, D and E are neither read nor mentioned.
  TKV_ReadReport report = PreviewPointFile(text, {}, 3, *points);
  EXPECT_EQ((Strings{"A 1 2"}), Summary(*points));
  EXPECT_EQ(1, report.errorCount);
  EXPECT_TRUE(report.notices.empty());
  // Other options, the same text: no count line, so the count is a failing point.
  report = PreviewPointFile(text, With([](auto& o) { o.countLine = false; }), 2, *points);
  EXPECT_EQ((Strings{"A 1 2"}), Summary(*points));
  EXPECT_EQ(Strings{"Ошибка в строке 1 - нет имени точки"}, report.messages);
}

namespace {

// Sets all seven options to values other than the defaults, so that one that is lost on the way
// comes back as its default and shows in the comparison.
TKV_ReadOptions Unusual() {
  TKV_ReadOptions o;
  o.encoding = TKV_Encoding::Cp1251;
  o.separator = TKV_Separator::Semicolon;
  o.columns = TKV_Columns::NameYX;
  o.codeColumn = true;
  o.skipLines = 3;
  o.commentPrefix = "//";
  o.countLine = false;
  return o;
}

// A project with one layer holding one point file with `options`.
std::unique_ptr<TKV_Project> ProjectWith(const TKV_ReadOptions& options) {
  auto project = NewObject<TKV_Project>();
  auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
  auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
  // Only the path is stored; nothing is read, so the file need not exist. The layer and the file
  // belong to the project, which the caller gets whole.
  file->SetFileName("/survey/pts.txt");
  file->SetReadOptions(options);
  return project;
}

// Refers into the project's tree, so the result is good only as long as the project lives.
const TKV_PointFile& FirstFile(const TKV_Project& project) {
  return *project.Layer(0)->PointFile(0);
}

class StoredOptions : public RegistryFixture {
 protected:
  TempDir dir_;
};

}  // namespace

TEST_F(StoredOptions, RoundTripsThroughEveryFormat) {
  TKV_ReadOptions fields = Unusual();
  // Replaces the column order of Unusual() by one with a code and a passed-over column in the
  // middle. No ready-made order can express that, so the list of fields itself has to be stored.
  ASSERT_TRUE(ColumnsFromName("name,code,y,skip,x,h", fields));
  // The defaults are in the list too: they must come back just as well as the unusual values,
  // whether or not a format writes them out.
  for (const TKV_ReadOptions& options : {Unusual(), TKV_ReadOptions(), fields}) {
    auto project = ProjectWith(options);
    const std::string krv = dir_.Path("p.krv");
    project->SaveFile(krv);
    auto fromFile = NewObject<TKV_Project>();
    fromFile->OpenFile(krv);
    EXPECT_EQ(options, FirstFile(*fromFile).ReadOptions());
    // Taking the options from the file goes through loading and must not look like an edit by the
    // user.
    EXPECT_FALSE(FirstFile(*fromFile).GetModified());

    // The document is handed over in memory, so this checks the elements and attributes without a
    // file in between.
    pugi::xml_document document;
    project->SaveXML(document);
    auto fromXml = NewObject<TKV_Project>();
    fromXml->OpenXML(document);
    EXPECT_EQ(options, FirstFile(*fromXml).ReadOptions());

    // The same key serves all three passes, so a value left over from Unusual() must not show
    // through when the defaults are saved after it.
    project->SaveRegistry(kTestKey + "\\Project", TRegistryRoot::CurrentUser);
    auto fromRegistry = NewObject<TKV_Project>();
    fromRegistry->OpenRegistry(kTestKey + "\\Project", TRegistryRoot::CurrentUser);
    EXPECT_EQ(options, FirstFile(*fromRegistry).ReadOptions());
  }
}

// The name of the format the options came from is kept beside them, a hint only.
TEST_F(StoredOptions, TheFormatNameIsKeptBesideTheOptions) {
  auto project = ProjectWith(Unusual());
  // Set after the options and apart from them: the name must not alter the options, which are
  // compared below as they were.
  project->Layer(0)->PointFile(0)->SetFormatName("Тахеометр Leica");
  const std::string krv = dir_.Path("p.krv");
  project->SaveFile(krv);
  auto fromFile = NewObject<TKV_Project>();
  fromFile->OpenFile(krv);
  EXPECT_EQ("Тахеометр Leica", FirstFile(*fromFile).FormatName());
  EXPECT_EQ(Unusual(), FirstFile(*fromFile).ReadOptions());
  pugi::xml_document document;
  project->SaveXML(document);
  auto fromXml = NewObject<TKV_Project>();
  fromXml->OpenXML(document);
  EXPECT_EQ("Тахеометр Leica", FirstFile(*fromXml).FormatName());
}

// A stored column order of fields that this build cannot use reads as name X Y.
TEST(PointFileOptions, AColumnOrderThatCannotBeUsedReadsAsNameXY) {
  auto file = NewObject<TKV_PointFile>();
  TKV_ReadOptions options;
  // ColumnsFromName does not produce this state, as it refuses an empty list. It can be set
  // directly, though, and the read must then still give the point and not fail on every line.
  options.columns = TKV_Columns::Fields;  // and no fields
  file->SetReadOptions(options);
  file->ReadText("1\nP1 1 2\n");
  EXPECT_EQ(Strings{"P1 1 2"}, Summary(file->Points()));
}

// The lines the points were read from, past skipped, comment and failing lines.
TEST(PointFileOptions, TheLinesOfThePoints) {
  auto file = NewObject<TKV_PointFile>();
  TKV_ReadOptions options;
  options.commentPrefix = "#";
  options.skipLines = 1;
  file->SetReadOptions(options);
  // PointLines counts from 0 and over the whole text: header 0, count 1, A 2, note 3, B 4, C 5, D
  // 6. B fails and the note is passed over, which leaves 2, 5 and 6. The comment is not one of the
  // 4 lines counted, so D is still read. Notices, by contrast, number their lines from 1.
  file->ReadText("header\n4\nA 1 2\n# note\nB x 2\nC 1 2\nD 3 4\n");
  ASSERT_EQ(3, file->Points().Count());
  EXPECT_EQ((std::vector<std::size_t>{2, 5, 6}), file->PointLines());
}

// A build that does not know a property passes over its record: new options stored by a later
// build are dropped by an older one (simulated by codes this build does not know), and
// everything else still loads.
TEST_F(StoredOptions, UnknownPropertyCodesArePassedOver) {
  auto project = ProjectWith(Unusual());
  // A setting whose code is left alone: it shows that the reader finds its place again after the
  // records it passes over. 0.75 is exact in binary, so it can be compared for equality.
  project->Layer(0)->PointFile(0)->SetSetting1(0.75);
  // Adding one number to all the codes keeps them distinct. The sum must not be a code the program
  // knows, or the record would be read as another property.
  auto unknown = [](std::uint32_t code) { return code + 100; };

  // Binary: the codes as little-endian 32-bit numbers.
  const std::string krv = dir_.Path("p.krv");
  project->SaveFile(krv);
  std::string bytes = ReadBytes(krv);
  // Relies on the option codes being consecutive, from pcKV_Encoding to pcKV_CountLine; a code put
  // between them is taken along.
  for (std::uint32_t code = pcKV_Encoding; code <= pcKV_CountLine; ++code) {
    // The four bytes are copied as they lie in memory, which matches the file on a little-endian
    // machine.
    const std::string from(reinterpret_cast<const char*>(&code), 4);
    const std::uint32_t to = unknown(code);
    // Takes the first place where the four bytes occur, so they must not turn up earlier in other
    // data. The checks after loading would show it if the wrong bytes were changed.
    const auto at = bytes.find(from);
    ASSERT_NE(std::string::npos, at) << code;
    // Four bytes for four: the length of the file and the place of each record stay as they were,
    // and only the code is strange.
    bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&to), 4));
  }
  // Writes over the project saved at krv, which is then opened.
  dir_.Write("p.krv", bytes);
  auto fromFile = NewObject<TKV_Project>();
  fromFile->OpenFile(krv);
  // Defaults and not the values of Unusual(): the records were passed over, while the setting and
  // the path below came through.
  EXPECT_EQ(TKV_ReadOptions(), FirstFile(*fromFile).ReadOptions());
  EXPECT_EQ(0.75, FirstFile(*fromFile).Setting1());
  EXPECT_EQ("/survey/pts.txt", FirstFile(*fromFile).FileName());

  // XML: the PropCode attributes.
  pugi::xml_document document;
  project->SaveXML(document);
  int changed = 0;
  // Selects elements at any depth, those of the project and the layer included; the range check
  // below leaves their codes alone.
  for (pugi::xpath_node node : document.select_nodes("//*[@PropCode]")) {
    pugi::xml_attribute code = node.node().attribute("PropCode");
    if (code.as_uint() >= pcKV_Encoding && code.as_uint() <= pcKV_CountLine) {
      code.set_value(unknown(code.as_uint()));
      ++changed;
    }
  }
  // One record for each of the seven options. The number has to be raised when an option is added
  // inside the range of codes.
  EXPECT_EQ(7, changed);
  auto fromXml = NewObject<TKV_Project>();
  fromXml->OpenXML(document);
  EXPECT_EQ(TKV_ReadOptions(), FirstFile(*fromXml).ReadOptions());
  EXPECT_EQ(0.75, FirstFile(*fromXml).Setting1());

  // Registry: the PropCode values of the point file's key.
  const std::string key = kTestKey + "\\Project";
  project->SaveRegistry(key, TRegistryRoot::CurrentUser);
  {
    // The block ends the life of reg before the project is loaded from the same key.
    TRegistry reg;
    reg.SetRootKey(TRegistryRoot::CurrentUser);
    // The children are keys named by their index, one inside the other: the first Item0 is the
    // layer, the second its point file.
    ASSERT_TRUE(reg.OpenKey(key + "\\Item0\\Item0", false));
    changed = 0;
    // The values are numbered from 0 without gaps, so the first number that is missing ends the
    // loop. The counter is the one from the XML part and is set back first.
    for (std::size_t i = 0; reg.ValueExists("PropCode" + std::to_string(i)); ++i) {
      const std::string name = "PropCode" + std::to_string(i);
      const std::uint32_t code = reg.ReadDWord(name);
      if (code >= pcKV_Encoding && code <= pcKV_CountLine) {
        reg.WriteDWord(name, unknown(code));
        ++changed;
      }
    }
    EXPECT_EQ(7, changed);
  }
  auto fromRegistry = NewObject<TKV_Project>();
  fromRegistry->OpenRegistry(key, TRegistryRoot::CurrentUser);
  EXPECT_EQ(TKV_ReadOptions(), FirstFile(*fromRegistry).ReadOptions());
  EXPECT_EQ(0.75, FirstFile(*fromRegistry).Setting1());
}

// Project files written before the read options existed load as they did, with the default
// options, which read every point file as before.
TEST(PointFileOptions, AnOldProjectLoadsUnchanged) {
  const std::string folder = KORVEL_TEST_DATA "/points/old-project/";
  auto fromFile = NewObject<TKV_Project>();
  // The same project in both formats, so one set of expectations serves for the two.
  fromFile->OpenFile(folder + "old.krv");
  pugi::xml_document document;
  // ASSERT, because after a failed load the document would be empty and the checks below would
  // fail without saying why.
  ASSERT_TRUE(document.load_file((folder + "old.xml").c_str()));
  auto fromXml = NewObject<TKV_Project>();
  fromXml->OpenXML(document);
  for (TKV_Project* project : {fromFile.get(), fromXml.get()}) {
    // Both switches are the opposite of what a new project has, so these values can only come from
    // the stored file.
    EXPECT_FALSE(project->SwapXY());
    EXPECT_TRUE(project->Use3D());
    // The counts are asserted before the layers and files are reached by index.
    ASSERT_EQ(2, project->Count());
    EXPECT_EQ("Опорные", project->Layer(0)->GetName());
    ASSERT_EQ(2, project->Layer(0)->Count());
    EXPECT_EQ("/survey/пункты.txt", project->Layer(0)->PointFile(1)->FileName());
    EXPECT_EQ("heights", project->Layer(1)->PointFile(0)->GetName());
    const TKV_PointFile& file = *project->Layer(1)->PointFile(0);
    // The stored file has nothing to say of the options, so they keep the values of a new object,
    // while the settings beside them are read.
    EXPECT_EQ(TKV_ReadOptions(), file.ReadOptions());
    EXPECT_EQ(0.25, file.Setting1());
    EXPECT_EQ(1, file.Setting3());
    // Filling in options that the file lacks is no change: the project must not ask to be saved
    // just for being opened.
    EXPECT_FALSE(project->GetModified());
  }
}
