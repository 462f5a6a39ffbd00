#include "CliDrawing.h"

#include <CLI/CLI.hpp>

#include "base/Resources.h"
#include "points/KV_Project.h"

namespace korvel::cli {

void AddDrawingOptions(CLI::App& command, DrawingOptions& options) {
  command.add_option("--text-height", options.textHeight, Str(RS::rskv_cli_textheight))
      ->check(CLI::PositiveNumber)
      ->type_name("H");
  command.add_option("--decimals", options.decimals, Str(RS::rskv_cli_decimals))
      ->check(CLI::Range(0, TKV_DrawOptions::kMaxHeightDecimals))
      ->type_name("N");
  command.add_flag("--no-empty-height", options.noEmptyHeight, Str(RS::rskv_cli_noemptyheight));
  command.add_flag("--point-nodes", options.pointNodes, Str(RS::rskv_cli_pointnodes));
  command.add_flag("--3d-markers", options.markers3D, Str(RS::rskv_cli_3dmarkers));
  command.add_flag("--layer-colours", options.layerColours, Str(RS::rskv_cli_layercolours));
  command.add_flag("--extents", options.extents, Str(RS::rskv_cli_extents));
}

void ApplyDrawingOptions(TKV_Project& project, const DrawingOptions& options) {
  TKV_DrawOptions draw = project.DrawOptions();
  if (options.textHeight) draw.TextHeight = *options.textHeight;
  if (options.decimals) draw.HeightDecimals = *options.decimals;
  if (options.noEmptyHeight) draw.SkipEmptyHeight = *options.noEmptyHeight;
  if (options.pointNodes) draw.PointNodes = *options.pointNodes;
  if (options.markers3D) draw.MarkerAtHeight = *options.markers3D;
  if (options.layerColours) draw.LayerColours = *options.layerColours;
  if (options.extents) draw.Extents = *options.extents;
  project.SetDrawOptions(draw);
}

}  // namespace korvel::cli
