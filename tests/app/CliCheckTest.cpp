// korvel-cli check, end to end: the built program on fixture files, its text and JSON
// reports and its exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The macro must be a string literal to join with the next one. The closing slash lets file names
// be appended directly.
const std::string kData = KORVEL_TEST_DATA "/points/";

class CliCheck : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing program gives this one
  // message instead of a mismatch in each check.
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
};

}  // namespace

TEST_F(CliCheck, TextReportAndExitStatus) {
  // The heading counts 2 points and 3 errors; the notice in the last line is not counted. The
  // error lines are numbered 3, 4 and 5 here, while the JSON records of the same file say 4, 5 and
  // 6; the notice has 6 in both.
  const std::string errorsReport =
      "errors (2 !-3)\n"
      "  Ошибка в строке 3 - нет имени точки\n"
      "  Ошибка в строке 4 - ошибка считывания значения X: 1.000,5\n"
      "  Ошибка в строке 5 - ошибка считывания значения Z: 15.3 7\n"
      "  замечание: Строка 6: полей больше, чем столбцов (пробел в имени точки?): укажите "
      "разделитель или столбцы\n";
  struct Case {
    std::vector<std::string> files;
    std::string out;
    int status;
  };
  // Reports come in the order of the arguments. In short.txt the wrong count in the first line is
  // one error, though its message takes two lines, and the file yields no points: "0 !-1".
  const Case cases[] = {
      {{"stations.txt"}, "stations (3)\n", 0},
      {{"bom-crlf.txt", "stations.txt"}, "bom-crlf (2)\nstations (3)\n", 0},
      {{"stations.txt", "errors.txt"}, "stations (3)\n" + errorsReport, 1},
      {{"short.txt"},
       "short (0 !-1)\n"
       "  В первой строке указано количество 5 точек.\n"
       "  Но в файле всего 2 строк данных.\n",
       1},
      // A file that cannot be read: the others are still checked, and it outranks errors.
      {{"missing.txt", "stations.txt"}, "stations (3)\n", 3},
      {{"errors.txt", "missing.txt"}, errorsReport, 3},
  };
  // The first file names the case in a failure message, so each case needs at least one file.
  for (const Case& c : cases) {
    std::vector<std::string> args{"check"};
    for (const auto& f : c.files)
      args.push_back(kData + f);
    const Result r = RunProgram(kCli, args);
    EXPECT_EQ(c.out, r.out) << c.files[0];
    EXPECT_EQ(c.status, r.status) << c.files[0];
    // Status 3 is tied to missing.txt: a new case with this status must include that file. With
    // statuses 0 and 1 the error stream stays empty, since bad points are reported on standard
    // output.
    if (c.status == 3)
      EXPECT_NE(r.err.find(kData + "missing.txt"), std::string::npos) << r.err;
    else
      EXPECT_EQ("", r.err);
  }
}

TEST_F(CliCheck, UsageErrorsExitWithTwo) {
  const std::string file = kData + "stations.txt";
  // In order: no command, no file, --points without --json, an unknown option and an unknown
  // command. Each must leave standard output empty and explain itself on the error stream.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"check"}, {"check", "--points", file}, {"check", "--frob", file}, {"frob", file}};
  for (const auto& args : cases) {
    const Result r = RunProgram(kCli, args);
    EXPECT_EQ(2, r.status) << testing::PrintToString(args);
    EXPECT_EQ("", r.out) << testing::PrintToString(args);
    EXPECT_NE("", r.err) << testing::PrintToString(args);
  }
  // Help that was asked for is no usage error: it goes to standard output with status 0.
  const Result help = RunProgram(kCli, {"check", "--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(help.out.find("--json"), std::string::npos) << help.out;
}

TEST_F(CliCheck, JsonIsValidAndComplete) {
#ifdef _WIN32
  // The macro returns from the test, so on Windows the rest is compiled but not run.
  GTEST_SKIP() << "the JSON is read by Linux's Python, which a Windows program cannot start";
#endif
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no " << python;
  TempDir dir;
  // The document as Python reads it (strict UTF-8, strict JSON), written back compactly with
  // the keys in the program's order.
  const std::string script =
      "import json, sys\n"
      "data = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
      "sys.stdout.buffer.write(json.dumps(data, ensure_ascii=False).encode('utf-8'))\n";
  // Passing through Python evens out the spacing, so the comparisons below depend on keys, their
  // order and values, not on the program's layout. When Python rejects the document, its error and
  // the raw output are shown. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value.
  auto parse = [&](const Result& r) {
    const std::string file = dir.Write("out.json", r.out);
    const Result py = RunProgram(python, {"-c", script, file});
    EXPECT_EQ(0, py.status) << py.err << "\n" << r.out;
    return py.out;
  };

  // Four files in one run: a good one, one with errors, one with odd characters and one that is
  // missing, which decides the status.
  const Result full = RunProgram(
      kCli, {"check", "--json", "--points", "--encoding", "utf-8", kData + "stations.txt",
             kData + "errors.txt", kData + "odd-bytes.txt", kData + "missing.txt"});
  EXPECT_EQ(3, full.status);
  // The messages as records that no language changes (and under their former name too).
  const std::string errorsProblems =
      "[{\"line\": 4, \"kind\": \"no_name\", \"text\": \"P3\"}, "
      "{\"line\": 5, \"kind\": \"bad_x\", \"text\": \"1.000,5\"}, "
      "{\"line\": 6, \"kind\": \"bad_z\", \"text\": \"15.3 7\"}]";
  // U+FFFD is itself valid UTF-8, so a report that carries it passes the strict decoding in parse.
  const std::string oddProblems = "[{\"line\": 4, \"kind\": \"bad_x\", \"text\": \"1\uFFFD\"}]";
  // Whole numbers must come without a fraction, since Python would write 1000.0 back as such, and
  // 0 stays distinct from null. The name in the last point of odd-bytes ends in a quote and a
  // backslash, each escaped. A missing file has an error object in place of counts and lists. The
  // path is inserted unescaped, so it must hold no quotes or backslashes.
  const std::string expected =
      "[{\"file\": \"" + kData + "stations.txt\", \"name\": \"stations\", \"points\": 3, " +
      "\"errors\": 0, \"messages\": [], \"problems\": [], \"notices\": [], " +
      "\"display\": \"stations (3)\", " + "\"points_list\": " +
      "[[\"пп1021\", 6001234.512, 401876.234, 152.418], [\"Рп7\", 6001102.745, 402317.019, null]," +
      " [\"T5\", -12.5, 1000, 0]]}, " + "{\"file\": \"" + kData +
      "errors.txt\", \"name\": \"errors\", \"points\": 2, " +
      "\"errors\": 3, \"messages\": " + errorsProblems + ", \"problems\": " + errorsProblems +
      ", \"notices\": [{\"line\": 6, \"kind\": \"fields_hint\", \"detail\": \"\"}], " +
      "\"display\": \"errors (2 !-3)\", \"points_list\": [[\"P1\", 100, 200, 10.5], " +
      "[\"P2\", 100.5, 200.25, null]]}, " + "{\"file\": \"" + kData +
      "odd-bytes.txt\", \"name\": \"odd-bytes\", \"points\": 2, " +
      "\"errors\": 1, \"messages\": " + oddProblems + ", \"problems\": " + oddProblems +
      ", \"notices\": [], " +
      "\"display\": \"odd-bytes (2 !-1)\", \"points_list\": [[\"P\\t1\", 2, 3, null], " +
      "[\"Q\uFFFD\\\"\\\\\", 4, 5, null]]}, " + "{\"file\": \"" + kData +
      "missing.txt\", \"name\": \"missing\", \"error\": {\"kind\": \"not_found\"}}]";
  EXPECT_EQ(expected, parse(full));

  // Without --points there is no point list; all good gives status 0.
  const Result brief = RunProgram(kCli, {"check", "--json", kData + "bom-crlf.txt"});
  EXPECT_EQ(0, brief.status);
  EXPECT_EQ("[{\"file\": \"" + kData + "bom-crlf.txt\", \"name\": \"bom-crlf\", \"points\": 2, " +
                "\"errors\": 0, \"messages\": [], \"problems\": [], \"notices\": [], " +
                "\"display\": \"bom-crlf (2)\"}]",
            parse(brief));
}

// A file of one long line, in every encoding: its record keeps the first 200 characters and
// says how many were left out, so the report stays small whatever the line's length.
TEST_F(CliCheck, ALongLineIsCutInItsRecordInEveryEncoding) {
  TempDir dir;
  const std::string line(100000, '7');
  // The little-endian byte order mark; each digit then follows as its code and a zero byte, 200002
  // bytes in all. The braces matter: a string built from a C string would stop at the zero.
  std::string utf16 = "\xFF\xFE";
  for (const char c : line)
    utf16 += std::string{c, '\0'};
  // Digits have the same bytes in UTF-8 and cp1251, so both cases use the line as it is.
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {{"utf-8", line}, {"cp1251", line}, {"utf-16", utf16}};
  for (const auto& c : cases) {
    const std::string file = dir.Write("long.txt", c.bytes);
    const Result r = RunProgram(kCli, {"check", "--json", "--encoding", c.encoding, file});
    EXPECT_EQ(1, r.status) << c.encoding << "\n" << r.err;
    // 100000 - 200 = 99800 characters are left out, the same for UTF-16, so characters are counted
    // and not bytes. This text is sought in the raw output, so here the program's own spacing
    // matters.
    const std::string record = "{\"line\": 1, \"kind\": \"no_data\", \"text\": \"" +
                               line.substr(0, 200) + "\", \"text_cut\": 99800}";
    EXPECT_NE(r.out.find(record), std::string::npos) << c.encoding;
    // The bound leaves room for the path and for the 200 characters appearing more than once, but
    // fails if the full line slips in anywhere.
    EXPECT_LT(r.out.size(), 2000u) << c.encoding;
  }
}
