#include "CliReading.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "CliHelp.h"
#include "CliJson.h"
#include "base/Resources.h"
#include "points/KV_PointFile.h"

namespace korvel::cli {
namespace {

// A validator from a parsing function of the core: the value is refused when it gives none.
template <class Parse>
CLI::Validator Known(Parse parse, const std::string& names) {
  return CLI::Validator(
      [parse, names](std::string& value) {
        return parse(value) ? std::string() : FormatRes(RS::rskv_cli_badvalue, value, names);
      },
      names);
}

}  // namespace

void AddReadingOptions(CLI::App& command, ReadingOptions& options) {
  command
      .add_option_function<std::string>(
          "--encoding", [&options](const std::string& v) { options.encoding = v; },
          Str(RS::rskv_cli_encoding))
      ->check(Known([](const std::string& v) { return EncodingFromName(v).has_value(); },
                    "auto|utf-8|cp1251|utf-16"));
  command
      .add_option_function<std::string>(
          "--separator", [&options](const std::string& v) { options.separator = v; },
          Str(RS::rskv_cli_separator))
      ->check(Known([](const std::string& v) { return SeparatorFromName(v).has_value(); },
                    "space|whitespace|tab|comma|semicolon|auto"));
  command
      .add_option_function<std::string>(
          "--columns", [&options](const std::string& v) { options.columns = v; },
          Str(RS::rskv_cli_columns))
      ->check(Known(
          [](const std::string& v) {
            TKV_Columns columns;
            bool code;
            return ColumnsFromName(v, columns, code);
          },
          "name,x,y[,h][,code]|name,y,x[,h][,code]|x,y[,h][,code]"));
  command
      .add_option_function<std::int32_t>(
          "--skip-lines", [&options](const std::int32_t& v) { options.skipLines = v; },
          Str(RS::rskv_cli_skiplines))
      ->transform(IntegerIn(0, std::numeric_limits<std::int32_t>::max()));
  command.add_option_function<std::string>(
      "--comment", [&options](const std::string& v) { options.comment = v; },
      Str(RS::rskv_cli_comment));
  command.add_flag("--no-count-line", options.noCountLine, Str(RS::rskv_cli_nocountline));
}

void ApplyReadingOptions(TKV_PointFile& file, const ReadingOptions& options) {
  TKV_ReadOptions read = file.ReadOptions();
  if (options.encoding) read.encoding = *EncodingFromName(*options.encoding);
  if (options.separator) read.separator = *SeparatorFromName(*options.separator);
  if (options.columns) ColumnsFromName(*options.columns, read.columns, read.codeColumn);
  if (options.skipLines) read.skipLines = *options.skipLines;
  if (options.comment) read.commentPrefix = *options.comment;
  if (options.noCountLine) read.countLine = false;
  file.SetReadOptions(read);
}

void WriteNoticesText(const TKV_PointFile& file, const std::string& indent, std::ostream& out) {
  for (const TKV_ReadNotice& notice : file.Notices())
    out << indent << FormatRes(RS::rskv_cli_notice, notice.text) << '\n';
}

namespace {

// Records of a line, a kind and a language-independent text (problems: the refused text;
// notices: their detail) as a JSON array under the key `textKey`.
template <class Record, class KindName, class Text>
void WriteLineRecords(const std::vector<Record>& records, KindName kindName,
                      std::string_view textKey, Text text, std::ostream& out) {
  out << '[';
  for (std::size_t i = 0; i < records.size(); ++i)
    out << (i ? ", " : "") << "{\"line\": " << records[i].line
        << ", \"kind\": " << JsonString(kindName(records[i].kind)) << ", \"" << textKey
        << "\": " << JsonString(text(records[i])) << '}';
  out << ']';
}

}  // namespace

void WriteNoticesJson(const TKV_PointFile& file, std::ostream& out) {
  // The notice's text is in the interface language; scripts get the kind and its detail.
  WriteLineRecords(
      file.Notices(), NoticeKindName, "detail",
      [](const TKV_ReadNotice& n) -> const std::string& { return n.detail; }, out);
}

void WriteProblemsJson(const TKV_PointFile& file, std::ostream& out) {
  // A long refused text is cut (TKV_ReadProblem): "text_cut" then says how many characters
  // were left out.
  const std::vector<TKV_ReadProblem>& problems = file.Problems();
  out << '[';
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const TKV_ReadProblem& p = problems[i];
    out << (i ? ", " : "") << "{\"line\": " << p.line
        << ", \"kind\": " << JsonString(ProblemKindName(p.kind))
        << ", \"text\": " << JsonString(p.text);
    if (p.textCut) out << ", \"text_cut\": " << p.textCut;
    out << '}';
  }
  out << ']';
}

}  // namespace korvel::cli
