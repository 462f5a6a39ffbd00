// The reading options of korvel-cli (--format, --encoding, --separator, --columns,
// --code-column, --skip-lines, --comment, --no-count-line), which check, export, project
// create and format save take, and the report of what a read noticed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

#include "points/KV_Formats.h"

namespace korvel {
class TKV_PointFile;
struct TKV_LayerDuplicates;
}  // namespace korvel

namespace korvel::cli {

// Each option as given; an option not given leaves the point file's own value (or, with
// --format, the format's).
struct ReadingOptions {
  std::optional<std::string> format;
  std::optional<std::string> encoding;
  std::optional<std::string> separator;
  std::optional<std::string> columns;
  bool codeColumn = false;
  std::optional<std::int32_t> skipLines;
  std::optional<std::string> comment;
  bool noCountLine = false;
  CLI::Option* noCountLineOption = nullptr;  // set by AddReadingOptions
  // The format --format names, once ResolveFormat found it.
  std::optional<TKV_Format> resolved;
};

// Adds the eight options to `command`; a value they do not know is a usage error.
void AddReadingOptions(CLI::App& command, ReadingOptions& options);

// Finds the format --format names among the user's formats (its name in any letter case):
// 0. Returns 2 when there is none of that name (the message on `err` lists the formats
// there are) and 3 when the formats cannot be read (the reason on `err`). Without --format
// it is 0 at once and the store is not touched.
int ResolveFormat(ReadingOptions& options, std::ostream& err);

// The options of `base` with the format's (when one was resolved: all of them), then with
// the options given.
TKV_ReadOptions ApplyReadingOptions(TKV_ReadOptions base, const ReadingOptions& options);
// Sets the options given on `file`, before it is read; with a format, the file also keeps
// its name.
void ApplyReadingOptions(TKV_PointFile& file, const ReadingOptions& options);
// The format a new point file is read with: the options given over the defaults, named
// after the format when one was resolved.
TKV_Format FormatOf(const ReadingOptions& options);

// The options that differ from the defaults as korvel-cli takes them:
// "--separator tab --columns name,y,x,h,code --no-count-line"; empty for the defaults.
std::string ReadingOptionsText(const TKV_ReadOptions& options);

// Each notice of the last read as a line of the text report: `indent`, then "замечание: "
// and the notice; then, when given, those of the duplicates of the file's layer.
void WriteNoticesText(const TKV_PointFile& file, const std::string& indent, std::ostream& out,
                      const TKV_LayerDuplicates* layerDuplicates = nullptr);
// The notices as a JSON array of {"line", "kind", "detail"} (line 0: the whole file). The
// duplicates of the file's layer, when given (found for the layer the file is in), follow as
// {"line", "kind": "duplicate_in_layer", "detail": the name, "other_file": its path,
// "other_line", "same_coordinates"}.
void WriteNoticesJson(const TKV_PointFile& file, std::ostream& out,
                      const TKV_LayerDuplicates* layerDuplicates = nullptr);
// The problems of the last read as a JSON array of {"line", "kind", "text"}.
void WriteProblemsJson(const TKV_PointFile& file, std::ostream& out);

}  // namespace korvel::cli
