// The drawing options of export and project create: --text-height H, --decimals N,
// --no-empty-height, --point-nodes, --3d-markers, --layer-colours and --extents. Each one
// given overrides the project's own; a flag given as --flag=false switches a stored option
// off.
#pragma once

#include <optional>

namespace CLI {
class App;
}

namespace korvel {
class TKV_Project;
}

namespace korvel::cli {

// What the command line gave; empty for what it did not.
struct DrawingOptions {
  std::optional<double> textHeight;
  std::optional<int> decimals;
  std::optional<bool> noEmptyHeight;
  std::optional<bool> pointNodes;
  std::optional<bool> markers3D;
  std::optional<bool> layerColours;
  std::optional<bool> extents;
};

// Adds the drawing options to `command`; their values land in `options`.
void AddDrawingOptions(CLI::App& command, DrawingOptions& options);

// Sets the options given in the project's drawing options.
void ApplyDrawingOptions(TKV_Project& project, const DrawingOptions& options);

}  // namespace korvel::cli
