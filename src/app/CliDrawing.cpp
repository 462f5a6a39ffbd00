/*
 * Registers the drawing options on a command and later lays those given over a project's own.
 * AddDrawingOptions binds each option to a member of DrawingOptions, parsing fills them, and
 * ApplyDrawingOptions then reads them. The DrawingOptions object must stay in place from
 * registration on, and the command must still exist when the options are applied, because Given()
 * asks the CLI11 option itself.
 */
#include "CliDrawing.h"

#include <CLI/CLI.hpp>
#include <string>

#include "CliHelp.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "points/KV_Project.h"

namespace korvel::cli {
namespace {

void AddSwitch(CLI::App& command, const std::string& name, DrawingSwitch& flag, RS help) {
  // A bool, so that --name=false and --name=0 work and --name=maybe is refused; whether it
  // was given at all the option itself tells.
  flag.option = command.add_flag(name, flag.value, Str(help));
}

// A label height: a plain decimal number above 0 and at most the largest the drawing takes
// (infinity, NaN and hexadecimal refused), so that every coordinate drawn stays finite.
CLI::Validator TextHeight() {
  return CLI::Validator(
      [](std::string& value) {
        // CLI11 takes an empty result as accepted and any other text as the error. "abc" fails as
        // not a number; "0" parses but is refused as out of range.
        double number = 0;
        if (!TryStrToFloat(value, number)) return FormatRes(RS::rskv_cli_notnumber, value);
        if (TKV_DrawOptions::UsableTextHeight(number)) return std::string();
        return FormatRes(RS::rskv_cli_outofrange, value,
                         "0 < H <= " + FloatToStr(TKV_DrawOptions::kMaxTextHeight));
      },
      "");
}

}  // namespace

std::optional<bool> DrawingSwitch::Given() const {
  // A null option means the switch was never registered, which counts as not given.
  if (option == nullptr || option->count() == 0) return std::nullopt;
  return value;
}

void AddDrawingOptions(CLI::App& command, DrawingOptions& options) {
  command.add_option("--text-height", options.textHeight, Str(RS::rskv_cli_textheight))
      ->check(TextHeight())
      ->type_name("H");
  // With transform, unlike check, changes the validator makes to the text reach the conversion to
  // int.
  command.add_option("--decimals", options.decimals, Str(RS::rskv_cli_decimals))
      ->transform(IntegerIn(0, TKV_DrawOptions::kMaxHeightDecimals))
      ->type_name("N");
  AddSwitch(command, "--no-empty-height", options.noEmptyHeight, RS::rskv_cli_noemptyheight);
  AddSwitch(command, "--point-nodes", options.pointNodes, RS::rskv_cli_pointnodes);
  AddSwitch(command, "--3d-markers", options.markers3D, RS::rskv_cli_3dmarkers);
  AddSwitch(command, "--layer-colours", options.layerColours, RS::rskv_cli_layercolours);
  AddSwitch(command, "--extents", options.extents, RS::rskv_cli_extents);
  AddSwitch(command, "--code-layers", options.codeLayers, RS::rskv_cli_codelayers);
  AddSwitch(command, "--code-label", options.codeLabel, RS::rskv_cli_codelabel);
}

void ApplyDrawingOptions(TKV_Project& project, const DrawingOptions& options) {
  // The changes are made on a copy and reach the project together in SetDrawOptions.
  TKV_DrawOptions draw = project.DrawOptions();
  // These tests ask whether a value is present, not whether it is nonzero, so --decimals 0 is
  // applied.
  if (options.textHeight) draw.TextHeight = *options.textHeight;
  if (options.decimals) draw.HeightDecimals = *options.decimals;
  // With a stored true, an absent switch keeps true, while --no-empty-height=false gives false;
  // the other switches work alike.
  draw.SkipEmptyHeight = options.noEmptyHeight.Given().value_or(draw.SkipEmptyHeight);
  draw.PointNodes = options.pointNodes.Given().value_or(draw.PointNodes);
  draw.MarkerAtHeight = options.markers3D.Given().value_or(draw.MarkerAtHeight);
  draw.LayerColours = options.layerColours.Given().value_or(draw.LayerColours);
  draw.Extents = options.extents.Given().value_or(draw.Extents);
  draw.CodeLayers = options.codeLayers.Given().value_or(draw.CodeLayers);
  draw.CodeLabel = options.codeLabel.Given().value_or(draw.CodeLabel);
  project.SetDrawOptions(draw);
}

}  // namespace korvel::cli
