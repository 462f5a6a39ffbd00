/*
 * Turns the reading options of a command line into the TKV_ReadOptions of point files, turns such
 * options back into command-line text, and writes what a read found as text or JSON. Parsing fills
 * a ReadingOptions; ResolveFormat must run next, because ApplyReadingOptions takes the named
 * format from `resolved` and ignores a name that was never looked up. The notice writers combine a
 * file's own notices with those its layer's duplicates hold for it, found by the file's place in
 * the layer.
 */
#include "CliReading.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

#include "CliFormat.h"
#include "CliHelp.h"
#include "CliJson.h"
#include "CliStatus.h"
#include "base/Resources.h"
#include "points/KV_LayerDuplicates.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"

namespace korvel::cli {
namespace {

// A validator from a parsing function of the core: the value is refused when it gives none.
template <class Parse>
CLI::Validator Known(Parse parse, const std::string& names) {
  // CLI11 takes an empty string as acceptance and other text as the refusal. Both captures are
  // copies, since the validator runs during the parse, long after this function has returned.
  return CLI::Validator(
      [parse, names](std::string& value) {
        return parse(value) ? std::string() : FormatRes(RS::rskv_cli_badvalue, value, names);
      },
      names);
}

}  // namespace

// The callbacks keep a reference to `options`, so it must outlive the parse. They set a field only
// when its option is given, which lets ApplyReadingOptions tell an absent option from one given
// with the default value.
void AddReadingOptions(CLI::App& command, ReadingOptions& options) {
  command
      .add_option_function<std::string>(
          "--format", [&options](const std::string& v) { options.format = v; },
          Str(RS::rskv_cli_format))
      ->type_name("NAME");
  // ApplyReadingOptions dereferences the result of EncodingFromName untested and relies on this
  // check having refused unknown names; the separator below works the same way.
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
      ->check(CLI::Validator(
          [](std::string& value) {
            // A scratch object: the columns are parsed here only to accept or refuse them, and
            // ApplyReadingOptions parses the text again into the real options.
            TKV_ReadOptions read;
            const TKV_ColumnsResult result = ColumnsFromName(value, read);
            return result ? std::string()
                          : FormatRes(RS::rskv_cli_badcolumns, value, ColumnsErrorText(result));
          },
          "FIELDS"));
  command.add_flag("--code-column", options.codeColumn, Str(RS::rskv_cli_codecolumn));
  command
      .add_option_function<std::int32_t>(
          "--skip-lines", [&options](const std::int32_t& v) { options.skipLines = v; },
          Str(RS::rskv_cli_skiplines))
      ->transform(IntegerIn(0, std::numeric_limits<std::int32_t>::max()));
  command.add_option_function<std::string>(
      "--comment", [&options](const std::string& v) { options.comment = v; },
      Str(RS::rskv_cli_comment));
  // The option is kept beside its value because the bool alone cannot tell an absent flag from one
  // given as false. The command owns the option, so this pointer must not be used after the
  // command is gone.
  options.noCountLineOption =
      command.add_flag("--no-count-line", options.noCountLine, Str(RS::rskv_cli_nocountline));
}

int ResolveFormat(ReadingOptions& options, std::ostream& err) {
  // Cleared first, so that a failed lookup or a missing --format leaves no format from an earlier
  // call.
  options.resolved.reset();
  if (!options.format) return kExitOk;
  TKV_Format found;
  const int status = FindFormat(*options.format, found, err);
  if (status == kExitOk) options.resolved = std::move(found);
  return status;
}

TKV_ReadOptions ApplyReadingOptions(TKV_ReadOptions read, const ReadingOptions& options) {
  if (options.resolved) read = options.resolved->options;
  if (options.encoding) read.encoding = *EncodingFromName(*options.encoding);
  if (options.separator) read.separator = *SeparatorFromName(*options.separator);
  if (options.columns) ColumnsFromName(*options.columns, read);
  // Must follow --columns, so that the code column joins the list given there instead of being
  // overwritten by it.
  if (options.codeColumn) AddCodeAfterHeight(read);
  if (options.skipLines) read.skipLines = *options.skipLines;
  if (options.comment) read.commentPrefix = *options.comment;
  // Given as --no-count-line=false, it brings back the count line a format leaves out.
  if (options.noCountLineOption && options.noCountLineOption->count() != 0)
    read.countLine = !options.noCountLine;
  return read;
}

void ApplyReadingOptions(TKV_PointFile& file, const ReadingOptions& options) {
  // Without a format, the options the file already has are the base. The format's name is recorded
  // even where single options then override its values.
  file.SetReadOptions(ApplyReadingOptions(file.ReadOptions(), options));
  if (options.resolved) file.SetFormatName(options.resolved->name);
}

TKV_Format FormatOf(const ReadingOptions& options) {
  // Starts from default options, not from those of a file; without --format the name stays empty.
  return {options.resolved ? options.resolved->name : std::string(),
          ApplyReadingOptions(TKV_ReadOptions(), options)};
}

namespace {

// A value as the shell takes it back: quoted unless it is a plain word.
std::string ShellWord(const std::string& value) {
  // An empty value counts as not plain: unquoted it would vanish, and the option before it would
  // take the next word.
  const bool plain = !value.empty() && value.find_first_not_of(
                                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                           "0123456789,._/-+=:@") == std::string::npos;
  if (plain) return value;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : value)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ReadingOptionsText(const TKV_ReadOptions& options) {
  // Only differences from the defaults are written, so the text gives the same options back only
  // when applied to default ones; equal options give an empty text.
  const TKV_ReadOptions defaults;
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (options.encoding != defaults.encoding)
    add("--encoding " + std::string(EncodingName(options.encoding)));
  if (options.separator != defaults.separator)
    add("--separator " + std::string(SeparatorName(options.separator)));
  if (ColumnsName(options) != ColumnsName(defaults)) add("--columns " + ColumnsName(options));
  if (options.skipLines != defaults.skipLines)
    add("--skip-lines " + std::to_string(options.skipLines));
  if (options.commentPrefix != defaults.commentPrefix)
    add("--comment " + ShellWord(options.commentPrefix));
  if (options.countLine != defaults.countLine) add("--no-count-line");
  return text;
}

namespace {

// The place of `file` in its layer, for the layer's duplicates; -1 outside a layer.
std::int32_t PlaceInLayer(const TKV_PointFile& file) {
  // The cast gives null both for no container and for a container of another type.
  const auto* layer = dynamic_cast<const TKV_DxfLayer*>(file.Container());
  return layer ? layer->IndexOf(&file) : -1;
}

}  // namespace

void WriteNoticesText(const TKV_PointFile& file, const std::string& indent, std::ostream& out,
                      const TKV_LayerDuplicates* layerDuplicates) {
  for (const TKV_ReadNotice& notice : file.Notices())
    out << indent << FormatRes(RS::rskv_cli_notice, notice.text) << '\n';
  const auto* layer = dynamic_cast<const TKV_DxfLayer*>(file.Container());
  if (!layerDuplicates || !layer) return;
  for (const TKV_ReadNotice& notice : layerDuplicates->NoticesOf(*layer, PlaceInLayer(file)))
    out << indent << FormatRes(RS::rskv_cli_notice, notice.text) << '\n';
}

namespace {

// Records of a line, a kind and a language-independent text (problems: the refused text;
// notices: their detail) as a JSON array under the key `textKey`.
template <class Record, class KindName, class Text>
void WriteLineRecords(const std::vector<Record>& records, KindName kindName,
                      std::string_view textKey, Text text, std::ostream& out) {
  // `textKey` is written unescaped, so it must need no JSON escaping.
  out << '[';
  for (std::size_t i = 0; i < records.size(); ++i)
    out << (i ? ", " : "") << "{\"line\": " << records[i].line
        << ", \"kind\": " << JsonString(kindName(records[i].kind)) << ", \"" << textKey
        << "\": " << JsonString(text(records[i])) << '}';
  out << ']';
}

}  // namespace

void WriteNoticesJson(const TKV_PointFile& file, std::ostream& out,
                      const TKV_LayerDuplicates* layerDuplicates) {
  // The notice's text is in the interface language; scripts get the kind and its detail.
  std::ostringstream records;
  WriteLineRecords(
      file.Notices(), NoticeKindName, "detail",
      [](const TKV_ReadNotice& n) -> const std::string& { return n.detail; }, records);
  std::string text = records.str();
  const auto* layer = dynamic_cast<const TKV_DxfLayer*>(file.Container());
  if (layerDuplicates && layer) {
    // Before the closing bracket: the duplicates of the layer, with the other file's place.
    text.pop_back();
    // Decides the comma: with no notices of its own the array is just "[" here, and the first
    // record added must not start with one.
    bool first = file.Notices().empty();
    const std::int32_t place = PlaceInLayer(file);
    for (const TKV_LayerDuplicate* d : layerDuplicates->Of(place)) {
      // `earlierFile` is a place in this layer, so the duplicates hold only while the layer's
      // files keep the order they had when these were found.
      text += std::string(first ? "" : ", ") + "{\"line\": " + std::to_string(d->line) +
              ", \"kind\": " + JsonString(NoticeKindName(TKV_NoticeKind::DuplicateInLayer)) +
              ", \"detail\": " + JsonString(d->name) +
              ", \"other_file\": " + JsonString(layer->PointFile(d->earlierFile)->FileName()) +
              ", \"other_line\": " + std::to_string(d->earlierLine) +
              ", \"same_coordinates\": " + (d->sameCoordinates ? "true" : "false") + "}";
      first = false;
    }
    // A place of -1 turns into a huge unsigned number, fails the comparison and counts as nothing
    // left out, as does a place beyond the end of the list.
    const std::int64_t left = static_cast<std::size_t>(place) < layerDuplicates->leftOut.size()
                                  ? layerDuplicates->leftOut[static_cast<std::size_t>(place)]
                                  : 0;
    if (left > 0)
      text += std::string(first ? "" : ", ") +
              "{\"line\": 0, \"kind\": " + JsonString(NoticeKindName(TKV_NoticeKind::MoreNotices)) +
              ", \"detail\": " + JsonString(std::to_string(left)) + "}";
    text += ']';
  }
  out << text;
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
    // Written only when something was cut, so a missing key means the text is complete.
    if (p.textCut) out << ", \"text_cut\": " << p.textCut;
    out << '}';
  }
  out << ']';
}

}  // namespace korvel::cli
