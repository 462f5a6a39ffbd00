#include "CliLayers.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "CliCheck.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "points/KV_Data.h"

namespace korvel::cli {

void AddLayerOptions(CLI::App& command, LayerOptions& options, const std::string& layerTypeName) {
  command.add_option("--layer", options.layers, Str(RS::rskv_cli_layer))
      ->expected(1, CLI::detail::expected_max_vector_size)
      ->type_name(layerTypeName);
  CLI::Option* swap = command.add_flag("--swap-xy", options.swapXY, Str(RS::rskv_cli_swapxy));
  command.add_flag("--no-swap-xy", options.noSwapXY, Str(RS::rskv_cli_noswapxy))->excludes(swap);
  CLI::Option* in3D = command.add_flag("--3d", options.use3D, Str(RS::rskv_cli_3d));
  command.add_flag("--no-3d", options.no3D, Str(RS::rskv_cli_no3d))->excludes(in3D);
  AddDrawingOptions(command, options.drawing);
  AddReadingOptions(command, options.reading);
}

std::optional<std::string> EmptyLayerName(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") break;
    if (arg == "--layer" && argv[i + 1][0] == '\0') return Str(RS::rskv_cli_emptylayer);
  }
  return std::nullopt;
}

void ApplyLayerOptions(TKV_Project& project, const LayerOptions& options) {
  if (options.swapXY || options.noSwapXY) project.SetSwapXY(options.swapXY);
  if (options.use3D || options.no3D) project.SetUse3D(options.use3D);
  ApplyDrawingOptions(project, options.drawing);
}

int AddLayers(TKV_Project& project, const LayerOptions& options, std::ostream& err,
              const LayerReading& how) {
  std::size_t fileCount = 0;
  for (const auto& layer : options.layers)
    fileCount += layer.size() - 1;

  bool lineErrors = false;
  bool unreadable = false;
  std::size_t fileNumber = 0;
  for (const auto& names : options.layers) {
    auto* layer = project.Add(NewObject<TKV_DxfLayer>(&project));
    layer->SetName(names[0]);
    // "--layer pts.txt other.txt": the name was most likely forgotten.
    if (FileExists(names[0]))
      err << "korvel-cli: " << FormatRes(RS::rskv_cli_layerisfile, names[0]) << '\n';
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string path =
          how.absolutePaths
              ? FromPath(std::filesystem::absolute(ToPath(names[i])).lexically_normal())
              : names[i];
      if (how.reading) how.reading(++fileNumber, fileCount, path);
      // As the main window adds a file: read it, name it after itself, put it in the layer.
      auto* file = layer->Add(NewObject<TKV_PointFile>(layer));
      ApplyReadingOptions(*file, options.reading);
      std::string failure;
      try {
        file->OpenFile(path);
      } catch (const std::exception& e) {
        failure = e.what();
      }
      file->SetNameFromFile();
      if (how.read) how.read();
      if (!failure.empty()) {
        unreadable = true;
        err << "korvel-cli: " << failure << '\n';
      } else {
        lineErrors = lineErrors || file->ErrorCount() != 0;
        WritePointFileText(*file, err);
      }
    }
  }
  if (unreadable) return kExitUnreadable;
  return lineErrors ? kExitLineErrors : kExitOk;
}

}  // namespace korvel::cli
