// Exit statuses of korvel-cli, the same for every command.
#pragma once

namespace korvel::cli {

enum ExitStatus : int {
  kExitOk = 0,             // every file was read without errors
  kExitLineErrors = 1,     // some file had lines (or a count line) that failed
  kExitUsage = 2,          // the command line was wrong
  kExitUnreadable = 3,     // some file could not be opened or read (the others were checked)
  kExitDxfFailed = 4,      // export: the DXF file could not be written
  kExitProjectFailed = 5,  // a project file could not be read or written
};

}  // namespace korvel::cli
