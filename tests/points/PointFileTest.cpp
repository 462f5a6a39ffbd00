// The point-file reader: counts, messages and points for every rule of the file format,
// file errors, display texts, names from files, settings and writing back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "points/KV_Data.h"
#include "points/KV_PropertyNames.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// std::to_chars without a format gives the shortest text that reads back as the same double, so
// -1.5e3 from a file shows as "-1500" and +2E-2 as "0.02". It writes no terminating zero, which is
// why the string is built from the buffer's start up to the returned pointer.
std::string Num(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// "name X Y" or "name X Y H" for every point, in list order.
std::vector<std::string> Summary(const TKV_PointFile& file) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < file.Points().Count(); ++i) {
    const TKV_Point& p = *file.Points().Point(i);
    std::string s = p.GetName() + " " + Num(p.X()) + " " + Num(p.Y());
    // The fourth field appears only for a point that has a height, so a height of 0 ("B 3 4 0")
    // stays distinct from no height ("B 3 4") in the comparisons.
    if (p.HasHeight()) s += " " + Num(p.Height());
    out.push_back(s);
  }
  return out;
}

using Strings = std::vector<std::string>;

// One row of the rule table: the file's bytes, the points expected in the form Summary gives, and
// the error count and messages. The last two are separate because they can differ: a count line
// that promises too many points is one error with two messages. The line numbers in the messages
// count data lines, so the line after the count line is number 1.
struct ReadCase {
  const char* what;
  std::string content;
  Strings points;
  std::int32_t errors;
  Strings messages;
};

// The texts are spelled out instead of being fetched by resource id, so a changed resource shows
// up as a failure. Both strings must stay above kReadCases, which copies them during start-up:
// namespace-scope objects of one source file are initialised in the order of their definitions.
const std::string kNoData = "В файле нет данных";
const std::string kBadCount = "Ошибка считывания количества точек в первой строке";

// Every rule of the reader, one small file each.
const ReadCase kReadCases[] = {
    // The count line.
    {"empty file", "", {}, 1, {kNoData}},
    {"only the count line", "3", {}, 1, {kNoData}},
    {"only the count line and its break", "3\r\n", {}, 1, {kNoData}},
    {"count followed by a word", "3 pts\nA 1 2\nB 1 2\nC 1 2\n", {}, 1, {kBadCount}},
    {"count not a number", "abc\nA 1 2\n", {}, 1, {kBadCount}},
    {"blank count line", "  \nA 1 2\n", {}, 1, {kBadCount}},
    {"count beyond 32 bits", "4294967298\nA 1 2\n", {}, 1, {kBadCount}},
    {"count with a decimal point", "1.0\nA 1 2\n", {}, 1, {kBadCount}},
    {"blanks and tabs around the count", " \t2 \t\nA 1 2\nB 3 4\n", {"A 1 2", "B 3 4"}, 0, {}},
    {"count with a plus sign", "+1\nA 1 2\n", {"A 1 2"}, 0, {}},
    {"count larger than the lines: nothing is read",
     "5\nA 1 2\nB 1 2\nC 1 2\nD 1 2\n",
     {},
     1,
     {"В первой строке указано количество 5 точек.", "Но в файле всего 4 строк данных."}},
    {"a final break does not count as a data line",
     "2\nA 1 2\n",
     {},
     1,
     {"В первой строке указано количество 2 точек.", "Но в файле всего 1 строк данных."}},
    {"count smaller than the lines: the rest is not looked at",
     "2\nA 1 2\nB 3 4\ngarbage\n\n",
     {"A 1 2", "B 3 4"},
     0,
     {}},
    {"count 0", "0\nA 1 2\n", {}, 0, {}},
    {"negative count", "-3\nA 1 2\n", {}, 0, {}},
    // Fields and numbers.
    {"name X Y and name X Y height",
     "2\nP1 100 200\nP2 1.5 -2.5 15.3\n",
     {"P1 100 200", "P2 1.5 -2.5 15.3"},
     0,
     {}},
    {"decimal commas", "1\nP1 100,5 200,25\n", {"P1 100.5 200.25"}, 0, {}},
    {"only the first comma becomes a point",
     "1\nP1 1,000,5 2\n",
     {},
     1,
     {"Ошибка в строке 1 - ошибка считывания значения X: 1.000,5"}},
    {"signs and exponents", "1\nP -1.5e3 +2E-2 -0,5\n", {"P -1500 0.02 -0.5"}, 0, {}},
    {"numbers without leading digit", "1\nP .5 -.25\n", {"P 0.5 -0.25"}, 0, {}},
    {"runs of spaces and blanks at the ends",
     "1\n \t  P1    10     20    30  \t \n",
     {"P1 10 20 30"},
     0,
     {}},
    {"the name may hold any character", "1\nпп-1/2,a;б 1 2\n", {"пп-1/2,a;б 1 2"}, 0, {}},
    {"one-character fields are values", "2\nP 1 2\nQ 1 2 3\n", {"P 1 2", "Q 1 2 3"}, 0, {}},
    // Failing data lines.
    {"tabs only: no space, no name",
     "1\nP1\t100\t200\n",
     {},
     1,
     {"Ошибка в строке 1 - нет имени точки"}},
    {"tab between X and Y: no Y",
     "1\nP1 100\t200\n",
     {},
     1,
     {"Ошибка в строке 1 - нет значения Y"}},
    {"name and one digit: no Y", "1\nP 5\n", {}, 1, {"Ошибка в строке 1 - нет значения Y"}},
    {"name alone", "1\nP1\n", {}, 1, {"Ошибка в строке 1 - нет имени точки"}},
    {"bad X", "1\nP1 10a 20\n", {}, 1, {"Ошибка в строке 1 - ошибка считывания значения X: 10a"}},
    {"bad Y of two numbers",
     "1\nP1 10 2O\n",
     {},
     1,
     {"Ошибка в строке 1 - ошибка считывания значения Y: 2O"}},
    {"bad Y before a height",
     "1\nP1 10 y 5\n",
     {},
     1,
     {"Ошибка в строке 1 - ошибка считывания значения Y: y"}},
    {"bad height",
     "1\nP1 10 20 h\n",
     {},
     1,
     {"Ошибка в строке 1 - ошибка считывания значения Z: h"}},
    {"a fifth field joins the height text",
     "1\nP1 1 2 15.3 7\n",
     {},
     1,
     {"Ошибка в строке 1 - ошибка считывания значения Z: 15.3 7"}},
    {"no inf, nan, hex or thousands separators",
     "4\nA inf 1\nB 1 nan\nC 0x10 1\nD 1'000 1\n",
     {},
     4,
     {"Ошибка в строке 1 - ошибка считывания значения X: inf",
      "Ошибка в строке 2 - ошибка считывания значения Y: nan",
      "Ошибка в строке 3 - ошибка считывания значения X: 0x10",
      "Ошибка в строке 4 - ошибка считывания значения X: 1'000"}},
    {"a blank data line; the good lines stay",
     "3\nA 1 2\n  \t \nB 3 4\n",
     {"A 1 2", "B 3 4"},
     1,
     {"Ошибка в строке 2 - получена пустая строка"}},
    {"an empty data line at the end of the counted range",
     "2\nA 1 2\n\nB 3 4\n",
     {"A 1 2"},
     1,
     {"Ошибка в строке 2 - получена пустая строка"}},
    {"every failing line counts, in order",
     "4\nA x 1\nB 1 2\nC\nD 1 y\n",
     {"B 1 2"},
     3,
     {"Ошибка в строке 1 - ошибка считывания значения X: x", "Ошибка в строке 3 - нет имени точки",
      "Ошибка в строке 4 - ошибка считывания значения Y: y"}},
    // Line breaks and encodings.
    {"CR LF without a final break", "2\r\nA 1 2\r\nB 3 4", {"A 1 2", "B 3 4"}, 0, {}},
    {"CR only", "2\rA 1 2\rB 3 4\r", {"A 1 2", "B 3 4"}, 0, {}},
    {"byte-order mark before the count",
     "\xEF\xBB\xBF"
     "2\r\nA 1 2\r\nB 3 4\r\n",
     {"A 1 2", "B 3 4"},
     0,
     {}},
    {"a byte-order mark elsewhere is an ordinary character",
     "1\n\xEF\xBB\xBFP 1 2\n",
     {"\xEF\xBB\xBFP 1 2"},
     0,
     {}},
    {"a file that is no UTF-8 is read as Windows-1251",
     "2\n\xFF\xFE 1 2\nP 1\xFF 2\n",
     {"яю 1 2"},
     1,
     {"Ошибка в строке 2 - ошибка считывания значения X: 1я"}},
};

}  // namespace

TEST(PointFileReader, MessagesCountsAndPointsForEveryRule) {
  TempDir dir;
  int n = 0;
  for (const ReadCase& c : kReadCases) {
    // The running number gives each row a file of its own in the temporary folder, so no row can
    // pass on the content of the row before it.
    const std::string path = dir.Write("case" + std::to_string(n++) + ".txt", c.content);
    auto file = NewObject<TKV_PointFile>();
    file->OpenFile(path);
    EXPECT_EQ(c.points, Summary(*file)) << c.what;
    EXPECT_EQ(c.errors, file->ErrorCount()) << c.what;
    EXPECT_EQ(c.messages, file->Messages()) << c.what;
  }
}

// Fields are found and numbers read whatever their lengths: names and runs of blanks of
// every length up to past two words of eight bytes, numbers of 1 to 15 digits with and
// without decimals (the longest the short path of the number reading takes) and beyond.
TEST(PointFileReader, FieldsAndNumbersOfEveryLength) {
  // The same point takes every line of both loops, so a ParseLine that left a field from the line
  // before would show up as soon as the numbers change.
  auto point = NewObject<TKV_Point>();
  std::string error;
  for (std::size_t nameLength = 1; nameLength <= 20; ++nameLength)
    for (std::size_t blanks = 1; blanks <= 10; blanks += 3) {
      // The letter changes with the length, from 'b' for one character to 'u' for twenty, so a
      // name left over from the previous length differs in its letters as well as in its size.
      const std::string name(nameLength, static_cast<char>('a' + nameLength % 26));
      const std::string gap(blanks, ' ');
      const std::string line = name + gap + "12.5" + gap + "-3" + gap + "7";
      ASSERT_TRUE(point->ParseLine(line, error)) << line << ": " << error;
      EXPECT_EQ(name, point->GetName());
      EXPECT_EQ(12.5, point->X());
      EXPECT_EQ(-3, point->Y());
      EXPECT_EQ(7, point->Height());
    }
  const std::string digits = "98765432109876543210";
  for (std::size_t count = 1; count <= digits.size(); ++count)
    for (std::size_t decimals = 0; decimals < count && decimals <= 4; ++decimals) {
      std::string number = digits.substr(0, count);
      // The point goes in counted from the right: 5 digits with 2 decimals turn "98765" into
      // "987.65". The loop keeps decimals below count, so a digit is left before the point, and
      // with no decimals the text stays a plain integer without a trailing point.
      if (decimals) number.insert(count - decimals, ".");
      double expected = 0;
      // The expected value comes from the standard library's correctly rounded conversion of the
      // same text, and the checks below compare exactly, without a tolerance. That matters for the
      // long numbers: 9876543210987654 already lies above 2^53, where not every integer has a
      // double of its own, so a careless rounding would give a neighbouring value.
      std::from_chars(number.data(), number.data() + number.size(), expected);
      const std::string line = "P " + number + " -" + number + " " + number;
      ASSERT_TRUE(point->ParseLine(line, error)) << line << ": " << error;
      EXPECT_EQ(expected, point->X()) << number;
      EXPECT_EQ(-expected, point->Y()) << number;
      EXPECT_EQ(expected, point->Height()) << number;
    }
}

// A read that only counts the points (korvel-cli check) says the same of every rule.
TEST(PointFileReader, CountingReadsSayTheSameAsReadsThatKeepThePoints) {
  // The table is shared with the test that keeps the points, so a row added there for a new rule
  // is checked in both kinds of read.
  for (const ReadCase& c : kReadCases)
    ExpectCountingReadsAlike(c.content, TKV_ReadOptions(), c.what);
}

// Beside every message a record names the line as an editor numbers it (the count line is
// line 1), the kind of problem and the refused text; the messages stay as they are.
TEST(PointFileReader, ProblemsPointAtTheLinesAnEditorShows) {
  // Problems are flattened to one string per record so that a mismatch prints readably. A record
  // without text leaves a blank at the end, as in "1 no_data ", and that blank belongs to the
  // expected value.
  struct Case {
    const char* what;
    std::string content;
    Strings problems;  // "line kind text"
  };
  const Case cases[] = {
      {"empty file", "", {"1 no_data "}},
      {"only the count line", " 3 ", {"1 no_data 3"}},
      {"count followed by a word", "3 pts\nA 1 2\n", {"1 bad_count 3 pts"}},
      {"count larger than the lines", "5\nA 1 2\n", {"1 count_exceeds 5"}},
      {"good file", "1\nA 1 2\n", {}},
      {"every failing line, in order",
       "4\nA x 1\nB 1 2\n C \nD 1 y\n",
       {"2 bad_x x", "4 no_name C", "5 bad_y y"}},
      {"blank line", "2\nA 1 2\n  \t \n", {"3 empty_line "}},
      {"no Y", "1\n P 5 \n", {"2 no_y P 5"}},
      {"height of two fields", "1\nP1 1 2 15,3 7\n", {"2 bad_z 15.3 7"}},
      {"the comma as converted", "1\nP 1,000,5 2\n", {"2 bad_x 1.000,5"}},
      {"byte-order mark and CR LF",
       "\xEF\xBB\xBF"
       "2\r\nA 1 2\r\nB q 4\r\n",
       {"3 bad_x q"}},
      {"CR only", "2\rA 1 2\rB 1 2 h\r", {"3 bad_z h"}},
  };
  for (const Case& c : cases) {
    auto file = NewObject<TKV_PointFile>();
    // ReadText takes the content directly, so these cases need no file on disk.
    file->ReadText(c.content);
    Strings problems;
    for (const TKV_ReadProblem& p : file->Problems())
      problems.push_back(std::to_string(p.line) + " " + std::string(ProblemKindName(p.kind)) + " " +
                         p.text);
    EXPECT_EQ(c.problems, problems) << c.what;
    // Records and errors agree in number because these inputs have few failing lines. Past
    // kMaxMessages the records stop while the count goes on, which
    // ManyFailingLinesKeepAnExactCountAndFewMessages checks.
    EXPECT_EQ(file->ErrorCount(), static_cast<std::int32_t>(problems.size())) << c.what;
  }
  // Reading again starts from scratch.
  auto file = NewObject<TKV_PointFile>();
  // The first text leaves a bad X behind, so the check below fails if the second read keeps old
  // records.
  file->ReadText("1\nP x 1\n");
  file->ReadText("1\nP 1 1\n");
  EXPECT_TRUE(file->Problems().empty());
}

// A refused text keeps at most its first 200 characters in its record and its message, with
// the number of the others: a line of a gigabyte is not copied.
TEST(PointFileReader, LongRefusedTextsAreCutTo200Characters) {
  // The piece is a string and not a char because the Cyrillic letter used below takes two bytes in
  // UTF-8.
  auto repeat = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
      text += piece;
    return text;
  };
  const std::string x1000 = repeat("x", 1000);
  // These 300 letters are 600 bytes, which tells a limit in characters from one in bytes: 200 kept
  // characters are 400 bytes with 100 letters cut, while a limit of 200 bytes would keep 100
  // letters and could split one in other text.
  const std::string zh300 = repeat("ж", 300);  // two bytes each
  struct Case {
    const char* what;
    std::string content;
    std::string kept;
    std::uint64_t cut;
    std::string message;  // the line's message; empty: none
  };
  // The rows with 200 and 201 characters sit on either side of the limit: 200 are kept whole with
  // no note about a remainder, and 201 lose one character and say so. The last row shows that the
  // record holds the refused line even where the message does not quote it.
  const Case cases[] = {
      {"X of 1000 characters", "1\nA " + x1000 + " 1\n", repeat("x", 200), 800,
       "Ошибка в строке 1 - ошибка считывания значения X: " + repeat("x", 200) +
           "… (ещё символов: 800)"},
      {"Y of 300 Cyrillic letters", "1\nA 1 " + zh300 + "\n", repeat("ж", 200), 100,
       "Ошибка в строке 1 - ошибка считывания значения Y: " + repeat("ж", 200) +
           "… (ещё символов: 100)"},
      {"height of 201 characters", "1\nA 1 2 " + repeat("h", 201) + "\n", repeat("h", 200), 1,
       "Ошибка в строке 1 - ошибка считывания значения Z: " + repeat("h", 200) +
           "… (ещё символов: 1)"},
      {"exactly 200 characters", "1\nA " + repeat("x", 200) + " 1\n", repeat("x", 200), 0,
       "Ошибка в строке 1 - ошибка считывания значения X: " + repeat("x", 200)},
      {"a file of one long line", x1000, repeat("x", 200), 800, ""},
      {"a long count line", x1000 + "\nA 1 2\n", repeat("x", 200), 800, ""},
      {"a long line without a name", "1\n" + zh300 + "\n", repeat("ж", 200), 100,
       "Ошибка в строке 1 - нет имени точки"},
  };
  for (const Case& c : cases) {
    auto file = NewObject<TKV_PointFile>();
    file->ReadText(c.content);
    // This has to be an ASSERT, since front() below is undefined on an empty vector.
    ASSERT_EQ(1u, file->Problems().size()) << c.what;
    const TKV_ReadProblem& p = file->Problems().front();
    EXPECT_EQ(c.kept, p.text) << c.what;
    EXPECT_EQ(c.cut, p.textCut) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(Strings{c.message}, file->Messages()) << c.what;
    }
  }
}

// Height() gives 0.0 for a point read without a height, so the value alone cannot tell it from a
// real height of 0; HasHeight() can. The ownership checks follow the chain from the point to its
// list and from the list to the file.
TEST(PointFileReader, PointsWithoutHeightAndOwnership) {
  TempDir dir;
  auto file = NewObject<TKV_PointFile>();
  file->OpenFile(dir.Write("p.txt", "2\nA 1 2\nB 3 4 0\n"));
  ASSERT_EQ(2, file->Points().Count());
  const TKV_Point& a = *file->Points().Point(0);
  EXPECT_FALSE(a.HasHeight());
  EXPECT_EQ(0.0, a.Height());
  EXPECT_TRUE(file->Points().Point(1)->HasHeight());
  EXPECT_EQ(&file->Points(), a.Container());
  EXPECT_EQ(&file->Points(), a.Owner());
  EXPECT_EQ(file.get(), file->Points().Owner());
  EXPECT_EQ(TKV_Point::StaticClass(), file->Points().ItemClass());
}

// The first content leaves one point and two errors, a line without a name and a bad X, so points,
// messages and count all have something to lose. The same path then gets new content. Two lines
// remain, the count line and the point, because the final break does not start a third.
TEST(PointFileReader, EveryReadStartsFromScratch) {
  TempDir dir;
  const std::string path = dir.Write("p.txt", "3\nA 1 2\nB\nC x 1\n");
  auto file = NewObject<TKV_PointFile>();
  file->OpenFile(path);
  ASSERT_EQ(2, file->ErrorCount());
  dir.Write("p.txt", "1\nZ 9 9\n");
  file->ReloadFile(path);
  EXPECT_EQ(Strings{"Z 9 9"}, Summary(*file));
  EXPECT_EQ(0, file->ErrorCount());
  EXPECT_TRUE(file->Messages().empty());
  EXPECT_EQ(2u, file->Lines().Count());
}

TEST(PointFileReader, ReportsOneChangeForAWholeRead) {
  // A read of many points is one change for the tree, not one per point.
  TempDir dir;
  std::string content = "1000\n";
  for (int i = 0; i < 1000; ++i)
    content += "P" + std::to_string(i) + " 1 2\n";
  auto layer = NewObject<TKV_DxfLayer>();
  auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
  // Counts the notifications whose operation is 0 and ignores the others; the comparison adds 1 or
  // 0.
  struct Counter : IMObserver {
    int changes = 0;
    void ObservedChanged(TBObject*, TObserverOperation operation, void*) override {
      changes += operation == 0;
    }
  } layerSeen, fileSeen;
  // The observers are attached after AddNew, so adding the file to the layer is not counted. What
  // remains is the read itself, seen once at the file and once at the layer above it.
  layer->AttachObserver(&layerSeen);
  file->AttachObserver(&fileSeen);
  file->OpenFile(dir.Write("p.txt", content));
  EXPECT_EQ(1000, file->Points().Count());
  EXPECT_EQ(1, fileSeen.changes);
  EXPECT_EQ(1, layerSeen.changes);
  // The observers are locals declared after the layer and so are destroyed before it. Detaching
  // them first keeps the layer and the file from holding pointers to objects that are gone.
  file->DetachObserver(&fileSeen);
  layer->DetachObserver(&layerSeen);
}

// However many lines fail, the error count is exact, but only the first kMaxMessages of
// them get a message of their own; one more message tells how many were left out.
TEST(PointFileReader, ManyFailingLinesKeepAnExactCountAndFewMessages) {
  constexpr std::int32_t kMax = TKV_PointFile::kMaxMessages;
  TempDir dir;
  // The sizes around the limit check that the additional message appears at kMax + 1 and not at
  // kMax. The count line says failing + 1 so that the last blank line still falls in the counted
  // range: with 3 failing lines the file is "4", "P 1 2" and three empty lines.
  for (const std::int32_t failing : {kMax - 1, kMax, kMax + 1, 250000}) {
    // One good point, then blank lines.
    const std::string path =
        dir.Write("p.txt", std::to_string(failing + 1) + "\nP 1 2\n" + std::string(failing, '\n'));
    auto file = NewObject<TKV_PointFile>();
    file->OpenFile(path);
    file->SetNameFromFile();
    EXPECT_EQ(failing, file->ErrorCount());
    EXPECT_EQ("p (1 !-" + std::to_string(failing) + ")", file->DisplayText(0));
    const Strings& messages = file->Messages();
    const auto kept = static_cast<std::size_t>(std::min(failing, kMax));
    // An ASSERT, because the checks below index the messages and take the last element of both
    // lists.
    ASSERT_EQ(kept + (failing > kMax ? 1 : 0), messages.size()) << failing;
    ASSERT_EQ(kept, file->Problems().size()) << failing;
    EXPECT_EQ(static_cast<std::int64_t>(kept) + 2, file->Problems().back().line);  // as an editor
    const std::string empty = Str(RS::rskv_emptyline);
    EXPECT_EQ(FormatRes(RS::rskv_lineerror, 2, empty), messages.front());
    // The message counts data lines, without the count line, so the same failing line number k is
    // k + 1 here, one less than in its record.
    EXPECT_EQ(FormatRes(RS::rskv_lineerror, static_cast<std::int32_t>(kept) + 1, empty),
              messages[kept - 1]);
    if (failing > kMax) {
      EXPECT_EQ(FormatRes(RS::rskv_moreerrors, failing - kMax), messages.back());
    }
  }
}

TEST(PointFileReader, AFileThatCannotBeReadChangesNothing) {
  TempDir dir;
  const std::string good = dir.Write("good.txt", "3\nA 1 2\nB 3 4\nC x 1\n");
  std::filesystem::create_directory(ToPath(dir.Path("folder.txt")));
  // A missing path and a folder fail in different ways: the folder exists and can be found, but it
  // has no content to read.
  std::vector<std::string> bads{dir.Path("missing.txt"), dir.Path("folder.txt")};
#ifndef _WIN32  // FIFOs and devices in the file system are POSIX features
  // A FIFO that no one writes to, and a device without end: refused, not read.
  ASSERT_EQ(0, ::mkfifo(dir.Path("fifo.txt").c_str(), 0600));
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a reader
  // that did not refuse them would hang the test instead of failing it.
  bads.insert(bads.end(), {dir.Path("fifo.txt"), "/dev/zero"});
#endif
  auto file = NewObject<TKV_PointFile>();
  file->OpenFile(good);
  // The good file has one bad line on purpose: a failed read that cleared the messages or the
  // error count would go unnoticed if both were empty beforehand.
  const Strings points = Summary(*file);
  const Strings messages = file->Messages();

  for (const std::string& bad : bads) {
    try {
      file->ReadContent(bad);
      // ADD_FAILURE records the failure and goes on, so the state is still checked for this path
      // and the remaining paths are tried.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EFileError& e) {
      EXPECT_EQ(bad, e.Path());
      EXPECT_FALSE(e.Reason().empty());
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    EXPECT_EQ(points, Summary(*file)) << bad;
    EXPECT_EQ(messages, file->Messages()) << bad;
    EXPECT_EQ(1, file->ErrorCount()) << bad;
    EXPECT_EQ(4u, file->Lines().Count()) << bad;
    EXPECT_EQ("3", file->Lines()[0]) << bad;
  }
}

// In "pts (1 !-3)" the 1 is the number of points read and the 3 the number of errors: B, C and D
// have no space and therefore no name. Kinds 0, 2 and 3 show the counts, while 1, 4 and 7 give the
// bare name even for a file with errors.
TEST(PointFile, DisplayTextByKind) {
  TempDir dir;
  auto clean = NewObject<TKV_PointFile>();
  clean->OpenFile(dir.Write("clean.txt", "2\nA 1 2\nB 1 2\n"));
  clean->SetName("pts");
  auto faulty = NewObject<TKV_PointFile>();
  faulty->OpenFile(dir.Write("faulty.txt", "4\nA 1 2\nB\nC\nD\n"));
  faulty->SetName("pts");
  struct Case {
    int kind;
    const char* clean;
    const char* faulty;
  };
  for (const Case& c :
       {Case{0, "pts (2)", "pts (1 !-3)"}, Case{1, "pts", "pts"}, Case{2, "pts (2)", "pts (1 !-3)"},
        Case{3, "pts (2)", "pts (1 !-3)"}, Case{4, "pts", "pts"}, Case{7, "pts", "pts"}}) {
    EXPECT_EQ(c.clean, clean->DisplayText(c.kind)) << c.kind;
    EXPECT_EQ(c.faulty, faulty->DisplayText(c.kind)) << c.kind;
  }
}

TEST(PointFile, NameFromTheBoundFile) {
  TempDir dir;
  struct Case {
    const char* file;
    const char* name;
  };
  // Just the last extension is dropped, so "a.b.txt" becomes "a.b", and a dot at the very start
  // does not begin an extension, so ".hidden" stays whole.
  for (const Case& c : {Case{"pts 1.txt", "pts 1"}, Case{"a.b.txt", "a.b"}, Case{"Точки", "Точки"},
                        Case{".hidden", ".hidden"}}) {
    auto file = NewObject<TKV_PointFile>();
    file->OpenFile(dir.Write(c.file, "1\nA 1 2\n"));
    file->SetNameFromFile();
    EXPECT_EQ(c.name, file->GetName()) << c.file;
  }
}

TEST(PointFile, WritesTheFileBackAsItWasRead) {
  TempDir dir;
  // The content mixes a byte-order mark, all three kinds of line break, a byte that is not valid
  // UTF-8, an empty line and an end without a break, so any tidying on the way out changes the
  // bytes. The literal is split after the mark because a hex escape takes every hex digit that
  // follows: "\xBF2" would be read as one escape.
  const std::string content =
      "\xEF\xBB\xBF"
      "2\r\nA 1 2\rB\xFF 3 4\n\ntail";
  auto file = NewObject<TKV_PointFile>();
  file->OpenFile(dir.Write("in.txt", content));
  const std::string out = dir.Path("out.txt");
  file->SaveContent(out);
  EXPECT_EQ(content, ReadBytes(out));
  // Saving under another path also binds the object to that path.
  EXPECT_EQ(out, file->FileName());
}

TEST(PointFile, ClassFunctionsAndDefaults) {
  TMObjectClass cls = static_cast<TMObjectClass>(TKV_PointFile::StaticClass());
  EXPECT_EQ(65539u, cls->ClassCode());
  EXPECT_TRUE(cls->HasFileData());
  EXPECT_TRUE(cls->IsFileContent());
  EXPECT_EQ(".txt", cls->DefaultFileExt());
  EXPECT_EQ(
      "Файлы точек (*.txt *.csv *.xyz *.pts *.dat)|*.txt;*.csv;*.xyz;*.pts;*.dat|"
      "Все файлы (*.*)|*.*",
      cls->FileFilter());
  EXPECT_EQ(65540u, TKV_Point::StaticClass()->ClassCode());
  EXPECT_EQ(65541u, TKV_PointList::StaticClass()->ClassCode());

  auto file = NewObject<TKV_PointFile>();
  EXPECT_EQ(0, file->Points().Count());
  EXPECT_EQ(0u, file->Lines().Count());
  EXPECT_EQ(0, file->ErrorCount());
  // The settings are moved off their defaults first; otherwise the checks would pass on the values
  // of a new object even if ResetDefaults did nothing.
  file->SetSetting1(9);
  file->SetSetting2(9);
  file->SetSetting3(9);
  file->ResetDefaults();
  EXPECT_EQ(0.25, file->Setting1());
  EXPECT_EQ(1.25, file->Setting2());
  EXPECT_EQ(1, file->Setting3());
}

TEST(PointFile, SettingsAreStoredPropertiesAfterTheFileName) {
  auto file = NewObject<TKV_PointFile>();
  TPropertyList list;
  file->DefineProperties(1, 0, list);
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < list.Count(); ++i)
    codes.push_back(list.Item(i).Code);
  // The codes are compared as a sequence, so a property that moves fails the test just as a
  // missing one does.
  EXPECT_EQ((std::vector<std::uint32_t>{pcGUID, pcFlags, pcName, pcComment, pcFileName, 65540,
                                        65541, 65542, 65560, 65561, 65562, 65563, 65564, 65565,
                                        65566, pcKV_ColumnFields, pcKV_FormatName}),
            codes);
  TPropertyItem& s1 = *list.FindByCode(65540);
  EXPECT_EQ(tcDouble, s1.TypeCode);
  EXPECT_EQ(0.25, s1.Get<double>());
  EXPECT_EQ("Setting1", s1.Name) << "a name of its own, for the registry layout";
  // The names come from the property-name registry, where the owning classes put them.
  EXPECT_EQ("Setting1", PropertyName(65540));
  // This test has not created a project yet at this point, so the name must be known before any
  // project defines its properties here.
  EXPECT_EQ("SwapXY", PropertyName(65537));
  TPropertyList again;
  // These definitions go into a second list, so the first one, and the reference s1 into it, stay
  // as they are for the steps below.
  NewObject<TKV_Project>()->DefineProperties(1, 0, again);
  file->DefineProperties(1, 0, again);
  EXPECT_TRUE(PropNameRegistered(&KVPropertyName));
  EXPECT_EQ("параметр 1 файла точек", s1.Title) << "a title of its own, through the title registry";
  EXPECT_EQ(1.25, list.FindByCode(65541)->Get<double>());
  EXPECT_EQ(tcInt32, list.FindByCode(65542)->TypeCode);
  EXPECT_EQ(1, list.FindByCode(65542)->Get<std::int32_t>());

  // Values taken back through the descriptors go through the setters.
  file->SetModified(false);
  // Two of the three settings are changed, one double and one integer, so both value types make
  // the way back into the object.
  s1.Set<double>(0.5);
  list.FindByCode(65542)->Set<std::int32_t>(3);
  file->ApplyProperties(list);
  EXPECT_EQ(0.5, file->Setting1());
  EXPECT_EQ(3, file->Setting3());
  EXPECT_TRUE(file->GetModified());
}

TEST(PointFile, SettersMarkModifiedOnlyOnChange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double from;
    double to;
    bool modified;
  };
  // IEEE comparison: NaN never equals, and 0 equals -0.
  const Case cases[] = {{0.25, 0.25, false}, {0.25, 0.5, true}, {nan, nan, true},
                        {0.25, nan, true},   {nan, 1.0, true},  {0.0, -0.0, false}};
  for (const Case& c : cases) {
    auto file = NewObject<TKV_PointFile>();
    auto point = NewObject<TKV_Point>();
    file->SetSetting2(c.from);
    point->SetX(c.from);
    point->SetY(c.from);
    point->SetHeight(c.from);
    // Setting the starting values may itself have marked the objects, so the flags are cleared
    // before the step under test.
    file->SetModified(false);
    point->SetModified(false);
    file->SetSetting2(c.to);
    EXPECT_EQ(c.modified, file->GetModified()) << c.from << " -> " << c.to;
    // The three setters share one signature, so they can be run from a list. The flag is cleared
    // before each call; otherwise the mark left by SetX would hide a SetY that does not set it.
    for (auto set : {&TKV_Point::SetX, &TKV_Point::SetY, &TKV_Point::SetHeight}) {
      point->SetModified(false);
      (point.get()->*set)(c.to);
      EXPECT_EQ(c.modified, point->GetModified()) << c.from << " -> " << c.to;
    }
    // NaN compares unequal to itself, so the equality check would fail even where NaN was stored
    // properly.
    if (!std::isnan(c.to)) {
      EXPECT_EQ(c.to, point->X());
      // The step from 0.0 to -0.0 is what needs this line: the two compare equal, so the point is
      // not marked as modified, yet the new sign must be stored. A setter that returned early on
      // equal values would fail here.
      EXPECT_EQ(std::signbit(c.to), std::signbit(point->X()));
    }
  }
  auto file = NewObject<TKV_PointFile>();
  file->SetModified(false);
  // The integer setting starts at 1, so setting 1 again is no change and setting 2 is.
  file->SetSetting3(1);
  EXPECT_FALSE(file->GetModified());
  file->SetSetting3(2);
  EXPECT_TRUE(file->GetModified());
}
