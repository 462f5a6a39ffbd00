// korvel-cli check FILE...: reads point files and reports, per file, its points, errors and
// messages, as text or as JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace korvel {
class TKV_PointFile;
}

namespace korvel::cli {

// Exit statuses of korvel-cli.
enum ExitStatus : int {
  kExitOk = 0,             // every file was read without errors
  kExitLineErrors = 1,     // some file had lines (or a count line) that failed
  kExitUsage = 2,          // the command line was wrong
  kExitUnreadable = 3,     // some file could not be opened or read (the others were checked)
  kExitDxfFailed = 4,      // export: the DXF file could not be written
  kExitProjectFailed = 5,  // a project file could not be read or written
};

struct CheckOptions {
  std::vector<std::string> files;
  bool json = false;
  bool points = false;  // with json: list every point
};

// Adds the "check" subcommand to the application; its options land in `options`.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options);

// The text report of a point file that was read: its display text ("pts (120 !-3)"), then
// each message indented by two spaces.
void WritePointFileText(const TKV_PointFile& file, std::ostream& out);

// Checks every file in order. Text: per file its display text ("pts (120 !-3)"), then each
// message indented by two spaces. JSON: one array with one object per file. A file that
// cannot be read is reported on `err` (and in the JSON) and the next file is checked.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
