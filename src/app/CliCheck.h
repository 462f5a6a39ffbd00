// korvel-cli check FILE...: reads point files and reports, per file, its points, errors and
// messages, as text or as JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "CliReading.h"
#include "CliStatus.h"

namespace CLI {
class App;
}

namespace korvel {
class TKV_PointFile;
}

namespace korvel::cli {

struct CheckOptions {
  std::vector<std::string> files;
  bool json = false;
  bool points = false;  // with json: list every point
  ReadingOptions reading;
};

// Adds the "check" subcommand to the application; its options land in `options`.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options);

// The file name that stands for the standard input or output.
inline constexpr std::string_view kStandardStream = "-";
// The name of the point file read from the standard input.
inline constexpr std::string_view kStandardInputName = "stdin";

// "messages": [...] and "problems": [...] of a point file for JSON: one record per problem
// the reader found, {"line": line as an editor numbers it, "kind": "bad_x", "text": what
// was refused}, the same in every language; then its "notices" (see WriteNoticesJson).
void WriteMessagesJson(const TKV_PointFile& file, std::ostream& out,
                       const TKV_LayerDuplicates* layerDuplicates = nullptr);

// The text report of a point file that was read: its display text ("pts (120 !-3)"), then
// each message and each notice ("замечание: ...") indented by two spaces.
// With `layerDuplicates` (of the file's layer) the notices of the names an earlier file of
// the layer has too follow.
void WritePointFileText(const TKV_PointFile& file, std::ostream& out,
                        const TKV_LayerDuplicates* layerDuplicates = nullptr);

// Checks every file in order; "-" reads the standard input `in`. Text: per file its display
// text ("pts (120 !-3)"), then each message indented by two spaces. JSON: one array with one
// object per file, the same in every language. A file that cannot be read is reported on
// `err` (and in the JSON as "error": {"kind": ...}) and the next file is checked.
// With --format, the format is looked for first (2 or 3 when it cannot be had, see
// ResolveFormat).
int RunCheck(CheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
