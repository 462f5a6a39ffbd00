// The drawing options of export and project create: --text-height H, --decimals N,
// --no-empty-height, --point-nodes, --3d-markers, --layer-colours, --extents, --code-layers
// and --code-label. Each one given overrides the project's own; a flag given as --flag=false
// switches a stored option off.
#pragma once

#include <optional>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace korvel {
class TKV_Project;
}

namespace korvel::cli {

// A switch of the command line: its value, and whether it was given at all.
struct DrawingSwitch {
  bool value = false;
  CLI::Option* option = nullptr;  // set by AddDrawingOptions
  // The value when the switch was given, else none.
  std::optional<bool> Given() const;
};

// What the command line gave; empty for what it did not.
struct DrawingOptions {
  std::optional<double> textHeight;
  std::optional<int> decimals;
  DrawingSwitch noEmptyHeight;
  DrawingSwitch pointNodes;
  DrawingSwitch markers3D;
  DrawingSwitch layerColours;
  DrawingSwitch extents;
  DrawingSwitch codeLayers;
  DrawingSwitch codeLabel;
};

// Adds the drawing options to `command`; their values land in `options`.
void AddDrawingOptions(CLI::App& command, DrawingOptions& options);

// Sets the options given in the project's drawing options.
void ApplyDrawingOptions(TKV_Project& project, const DrawingOptions& options);

}  // namespace korvel::cli
