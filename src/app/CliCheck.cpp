/*
 * Reads point files one after another and reports their counts, messages and notices as text or as
 * a JSON array. RunCheck settles the reading options, then takes each path through CheckFile and
 * hands the result to one of the two writers. A file that cannot be opened does not stop the run:
 * its reason goes to the error stream and the next file follows. The exit status sums up the whole
 * run.
 */
#include "CliCheck.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <utility>

#include "CliExit.h"
#include "CliJson.h"
#include "base/Resources.h"
#include "points/KV_PointFile.h"

namespace korvel::cli {
namespace {

// What one file gave: a point file that was read, or the reason it could not be.
struct CheckedFile {
  std::string path;
  std::unique_ptr<TKV_PointFile> pointFile;
  std::string failure;  // non-empty when the file could not be read
  // Set together with `failure`; JSON carries this kind, while the text of `failure` goes to the
  // error stream.
  std::string failureKind;
};

// "-" is the standard input, read to its end. The points are kept only when they are listed.
CheckedFile CheckFile(const std::string& path, const ReadingOptions& reading, bool withPoints,
                      std::istream& in) {
  CheckedFile result{path, NewObject<TKV_PointFile>(), {}, {}};
  // Both this and the reading options must be in place before the text is read below.
  result.pointFile->SetKeepPoints(withPoints);
  ApplyReadingOptions(*result.pointFile, reading);
  if (path == kStandardStream) {
    result.pointFile->ReadText(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    result.pointFile->SetName(std::string(kStandardInputName));
    return result;
  }
  try {
    result.pointFile->OpenFile(path);
  } catch (const std::exception& e) {
    result.failure = e.what();
    result.failureKind = FailureKind(e);
  }
  // Runs after a failure too, since WriteJson writes the name before it looks at `failure`.
  result.pointFile->SetNameFromFile();
  return result;
}

void WriteJson(const CheckedFile& file, bool withPoints, std::ostream& out) {
  const TKV_PointFile& pf = *file.pointFile;
  out << "{\"file\": " << JsonString(file.path) << ", \"name\": " << JsonString(pf.GetName());
  if (!file.failure.empty()) {
    out << ", \"error\": {\"kind\": " << JsonString(file.failureKind) << "}}";
    return;
  }
  // PointCount and not Points().Count(), because without --points the list is not kept.
  out << ", \"points\": " << pf.PointCount() << ", \"errors\": " << pf.ErrorCount() << ", ";
  WriteMessagesJson(pf, out);
  out << ", \"display\": " << JsonString(pf.DisplayText(0));
  if (withPoints) {
    out << ", \"points_list\": [";
    const TKV_PointList& points = pf.Points();
    for (std::int32_t i = 0; i < points.Count(); ++i) {
      const TKV_Point& p = *points.Point(i);
      // A missing height is written as null so that a code, when there is one, stays the fifth
      // element: [name, x, y, null, code].
      out << (i ? ", " : "") << '[' << JsonString(p.GetName()) << ", " << JsonNumber(p.X()) << ", "
          << JsonNumber(p.Y()) << ", "
          << (p.HasHeight() ? JsonNumber(p.Height()) : std::string("null"));
      if (HasCodeColumn(pf.ReadOptions())) out << ", " << JsonString(p.Code());
      out << ']';
    }
    out << ']';
  }
  out << '}';
}

}  // namespace

// Writes bare members with no braces or outer commas; the caller must have opened the object and
// separated it from what came before.
void WriteMessagesJson(const TKV_PointFile& file, std::ostream& out,
                       const TKV_LayerDuplicates* layerDuplicates) {
  // The same records under both names: "problems" is what earlier versions wrote.
  out << "\"messages\": ";
  WriteProblemsJson(file, out);
  out << ", \"problems\": ";
  WriteProblemsJson(file, out);
  out << ", \"notices\": ";
  WriteNoticesJson(file, out, layerDuplicates);
}

void WritePointFileText(const TKV_PointFile& file, std::ostream& out,
                        const TKV_LayerDuplicates* layerDuplicates) {
  out << file.DisplayText(0) << '\n';
  for (const std::string& message : file.Messages())
    out << "  " << message << '\n';
  WriteNoticesText(file, "  ", out, layerDuplicates);
}

// The parser keeps references to the fields of `options`, so `options` must outlive the parsing of
// the command line. --points without --json is refused there.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
  CLI::App* check = app.add_subcommand("check", Str(RS::rskv_cli_check));
  check->add_option("FILE", options.files, Str(RS::rskv_cli_files))->required();
  CLI::Option* json = check->add_flag("--json", options.json, Str(RS::rskv_cli_json));
  check->add_flag("--points", options.points, Str(RS::rskv_cli_points))->needs(json);
  AddReadingOptions(*check, options.reading);
  return check;
}

// The format is settled before the opening bracket, so a refused option leaves `out` untouched. An
// unreadable file outranks line errors: with one of each, the result is kExitUnreadable.
int RunCheck(CheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  if (const int status = ResolveFormat(options.reading, err); status != kExitOk) return status;
  bool lineErrors = false;
  bool unreadable = false;
  if (options.json) out << "[\n";
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    // One file at a time: its points are freed before the next file is read.
    CheckedFile file =
        CheckFile(options.files[i], options.reading, options.json && options.points, in);
    if (!file.failure.empty()) {
      unreadable = true;
      err << "korvel-cli: " << file.failure << '\n';
    } else if (file.pointFile->ErrorCount() != 0) {
      lineErrors = true;
    }
    if (options.json) {
      if (i) out << ",\n";
      WriteJson(file, options.points, out);
    } else if (file.failure.empty()) {
      WritePointFileText(*file.pointFile, out);
    }
    // Must stay after the writing, as `file.pointFile` is given away here. Earlier files are freed
    // at the end of their own pass.
    if (i + 1 == options.files.size()) KeepUntilExit(std::move(file.pointFile));
  }
  if (options.json) out << "\n]\n";
  out.flush();
  if (unreadable) return kExitUnreadable;
  return lineErrors ? kExitLineErrors : kExitOk;
}

}  // namespace korvel::cli
