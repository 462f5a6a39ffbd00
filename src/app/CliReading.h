// The reading options of korvel-cli (--encoding, --separator, --columns, --skip-lines,
// --comment, --no-count-line), which check, export and project create take, and the report
// of what a read noticed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace korvel {
class TKV_PointFile;
}

namespace korvel::cli {

// Each option as given; an option not given leaves the point file's own value.
struct ReadingOptions {
  std::optional<std::string> encoding;
  std::optional<std::string> separator;
  std::optional<std::string> columns;
  std::optional<std::int32_t> skipLines;
  std::optional<std::string> comment;
  bool noCountLine = false;
};

// Adds the six options to `command`; a value they do not know is a usage error.
void AddReadingOptions(CLI::App& command, ReadingOptions& options);

// Sets the options given on `file`, before it is read.
void ApplyReadingOptions(TKV_PointFile& file, const ReadingOptions& options);

// Each notice of the last read as a line of the text report: `indent`, then "замечание: "
// and the notice.
void WriteNoticesText(const TKV_PointFile& file, const std::string& indent, std::ostream& out);
// The notices as a JSON array of {"line", "kind", "text"} (line 0: the whole file).
void WriteNoticesJson(const TKV_PointFile& file, std::ostream& out);
// The problems of the last read as a JSON array of {"line", "kind", "text"}.
void WriteProblemsJson(const TKV_PointFile& file, std::ostream& out);

}  // namespace korvel::cli
