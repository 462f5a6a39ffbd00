// korvel-cli check FILE...: reads point files and reports, per file, its points, errors and
// messages, as text or as JSON.
#pragma once

#include <iosfwd>
#include <string>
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

// The text report of a point file that was read: its display text ("pts (120 !-3)"), then
// each message and each notice ("замечание: ...") indented by two spaces.
void WritePointFileText(const TKV_PointFile& file, std::ostream& out);

// Checks every file in order. Text: per file its display text ("pts (120 !-3)"), then each
// message indented by two spaces. JSON: one array with one object per file. A file that
// cannot be read is reported on `err` (and in the JSON) and the next file is checked.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
