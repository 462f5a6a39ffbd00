// korvel-cli export [PROJECT.krv] -o OUT.dxf [--layer NAME FILE...]...
//                  [--swap-xy | --no-swap-xy] [--3d | --no-3d]
// builds a project in memory, one DXF layer per --layer holding its point files in order,
// reads the files and writes the project as one DXF drawing. With a project file, that
// project is opened and refreshed first; the options given override its own, and the
// --layer layers follow its layers.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "CliLayers.h"  // also declares CLI::App

namespace korvel::cli {

// The layers and the two options (see CliLayers.h), and where the project comes from and
// the drawing goes.
struct ExportOptions : LayerOptions {
  std::string project;  // a project file to start from, or empty
  std::string output;   // "-": the standard output
  bool allowEmpty = false;
};

// Adds the "export" subcommand to the application; its options land in `options`.
CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options);

// Opens the project file when one is given (5 when it cannot be read, the reason on `err`;
// its point files are reported as below), else starts a new project with swap X and Y on
// and 3D off; the options given override the project's. Adds the --layer layers, reads
// every file and reports it on `err` as check does (display text and messages; a file that
// cannot be read as "korvel-cli: " and the reason, and it stays in its layer without
// points), then writes the DXF. With `showProgress` (for a terminal) a job of several
// megabytes of point files shows on `err` how it proceeds, on one line that is cleared
// again. A project without any point file is refused with 2 and nothing written, unless
// allowEmpty. With the output "-" the drawing goes to `out`. Returns 4 when the DXF could
// not be written (the reason on `err`), else the status check would give for the files. A
// --format that cannot be had gives 2 or 3 before anything is read (ResolveFormat).
int RunExport(ExportOptions& options, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace korvel::cli
