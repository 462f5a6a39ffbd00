// korvel-cli project create OUT.krv [--layer NAME FILE...]... [--swap-xy | --no-swap-xy]
//                                   [--3d | --no-3d]
// korvel-cli project show FILE.krv [--json]
// korvel-cli project convert IN OUT
// writes a project file as the main window saves one, and opens one as the main window
// does (load, then refresh: every point file is read) to print its tree.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "CliLayers.h"  // also declares CLI::App and TKV_Project

namespace korvel::cli {

// The options of the three commands; those of create include the layers and the two
// options (see CliLayers.h).
struct ProjectOptions : LayerOptions {
  // create
  std::string output;
  // show
  std::string file;
  bool json = false;
  // convert: a .krv file, a .xml file or "registry:KEY" (under the current user's root)
  std::string convertIn;
  std::string convertOut;
};

struct ProjectCommands {
  CLI::App* project = nullptr;
  CLI::App* create = nullptr;
  CLI::App* show = nullptr;
  CLI::App* convert = nullptr;
};

// Adds the "project" subcommand with "create" and "show"; their options land in `options`.
ProjectCommands AddProjectCommand(CLI::App& app, ProjectOptions& options);

// Builds the project (swap X and Y on and 3D off unless the options say otherwise) with
// one layer per --layer; each point file is bound to its absolute path, read and named
// after itself, and reported on `err` as check reports it. Then writes the project file.
// A point file given twice is refused with 2, naming the layer that has it, and so is a
// --format that cannot be had (ResolveFormat); nothing is written then. Returns 5 when the
// project could not be written, else the status check would give for the files.
int RunProjectCreate(ProjectOptions& options, std::ostream& err);

// Opens the project file and refreshes it, then prints its tree: one line per object with
// its display text, two more spaces per level, point-file messages and notices under their
// file (with the names an earlier file of the layer has too); or, with --json, the same
// tree as nested objects. Returns 5 when the project file cannot be
// read, else the status check would give for its point files.
int RunProjectShow(const ProjectOptions& options, std::ostream& out, std::ostream& err);

// Reads the project from IN and writes it to OUT, each a binary project file (".krv"), an
// XML document (".xml") or a registry key ("registry:KEY" under the current user's root);
// the point files are not read. Returns 2 for a form it does not know, 5 when the project
// cannot be read or written (the reason on `err`), else 0.
int RunProjectConvert(const ProjectOptions& options, std::ostream& err);

// The project file opened into a new project and refreshed: every point file is read again.
// A point file that cannot be read is reported on `err` ("korvel-cli: " and the reason)
// and keeps no points; with `reportFiles` the others are reported too, as check does.
// `status` becomes 5 when the project file cannot be read (the reason on `err`, the project
// is then none), else the status check would give for the point files.
// `reading`, when given, overrides the read options stored with the point files.
std::unique_ptr<TKV_Project> OpenProjectFile(const std::string& path, bool reportFiles,
                                             std::ostream& err, int& status,
                                             const ReadingOptions* reading = nullptr);

}  // namespace korvel::cli
