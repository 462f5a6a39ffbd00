// What export and project create share: the options that build a project from point files
// (--layer NAME FILE..., --swap-xy / --no-swap-xy, --3d / --no-3d, the drawing options of
// CliDrawing.h) and the reading of those files into the project's layers.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CliDrawing.h"
#include "CliReading.h"

namespace CLI {
class App;
}

namespace korvel {
class IKV_Progress;
class TMObject;
class TKV_DxfLayer;
class TKV_Project;
}  // namespace korvel

namespace korvel::cli {

struct LayerOptions {
  // One entry per --layer: the layer's name, then its point files.
  std::vector<std::vector<std::string>> layers;
  bool swapXY = false;
  bool noSwapXY = false;
  bool use3D = false;
  bool no3D = false;
  DrawingOptions drawing;
  // How the point files are read; given options override those stored in a project.
  ReadingOptions reading;
};

// Adds --layer, --swap-xy, --no-swap-xy, --3d, --no-3d, the drawing options and the reading
// options to `command`; `layerTypeName` is how the help shows the arguments of --layer.
void AddLayerOptions(CLI::App& command, LayerOptions& options, const std::string& layerTypeName);

// The message for a --layer given an empty name ("--layer=" or "--layer ''"), if the command
// line has one: the command-line parser would take the empty value for the end of a group of
// values and read the file after it as the name.
std::optional<std::string> EmptyLayerName(int argc, const char* const* argv);

// The options given override the project's own (a new project has swap X and Y on, 3D off
// and the default drawing options).
void ApplyLayerOptions(TKV_Project& project, const LayerOptions& options);

// How AddLayers reads each file.
struct LayerReading {
  // Bind every file to its absolute path, as the main window does.
  bool absolutePaths = false;
  // Hears the reading, layer by layer (TKV_Session::AddPointFiles); none: nothing is shown.
  IKV_Progress* progress = nullptr;
};

// The number of point files the --layer options give.
std::size_t PointFileCount(const LayerOptions& options);

// Appends one layer per --layer to `project`, each holding its point files in order (a layer
// name that is an existing file gets a warning on `err`: its name was likely forgotten); every
// file is read and named after itself, as the main window adds one. Once a layer is read its
// files are reported on `err` as check reports them, with the names two of its files share
// (ReportLayer). A file that cannot be read stays in its layer without points and is
// reported as "korvel-cli: " and the reason. Returns the status check would give for the
// files.
int AddLayers(TKV_Project& project, const LayerOptions& options, std::ostream& err,
              const LayerReading& how = {});

// The message for a point file given twice (the same file once links are followed, or the
// same path), naming the layer that has it first; none when every file is given once.
std::optional<std::string> FileGivenTwice(const LayerOptions& options, const LayerReading& how);

// Reports the point files of `layer` on `err` in order, as check does, each with the notices
// of the names an earlier file of the layer has too; a file in `failures` by the reason it
// could not be read ("korvel-cli: " and the reason). `lineErrors` becomes true when a file
// had failing lines.
void ReportLayer(const TKV_DxfLayer& layer, const std::map<const TMObject*, std::string>& failures,
                 std::ostream& err, bool& lineErrors);

}  // namespace korvel::cli
