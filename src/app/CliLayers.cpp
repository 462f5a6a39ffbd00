/*
 * Turns the --layer groups of a command line into layers of a project and reports how their files
 * were read. EmptyLayerName looks at the raw arguments, while FileGivenTwice, ApplyLayerOptions
 * and AddLayers use the parsed options. AddLayers hands each layer's paths to a session, collects
 * the failures by file, and has ReportLayer write them out in file order.
 */
#include "CliLayers.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

#include "CliCheck.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "points/KV_Data.h"
#include "points/KV_Session.h"

namespace korvel::cli {

// The excludes() calls keep both flags of a pair from being set together, which ApplyLayerOptions
// relies on.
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
    // Sees "--layer=" only once SplitEmptyValues has made two arguments of it. A "--layer" that
    // ends the line is left to the parser.
    if (arg == "--layer" && argv[i + 1][0] == '\0') return Str(RS::rskv_cli_emptylayer);
  }
  return std::nullopt;
}

void ApplyLayerOptions(TKV_Project& project, const LayerOptions& options) {
  // With either flag given, swapXY alone holds the answer: true for --swap-xy, false for
  // --no-swap-xy. With neither, the project keeps its setting.
  if (options.swapXY || options.noSwapXY) project.SetSwapXY(options.swapXY);
  if (options.use3D || options.no3D) project.SetUse3D(options.use3D);
  ApplyDrawingOptions(project, options.drawing);
}

namespace {

// Normalizes by text alone, without following links: "a/../b.txt" given in /data becomes
// "/data/b.txt".
std::string PathOf(const std::string& given, const LayerReading& how) {
  return how.absolutePaths ? FromPath(std::filesystem::absolute(ToPath(given)).lexically_normal())
                           : given;
}

}  // namespace

// Rebuilds the layers in a scratch project, so the caller's project is untouched and the search
// compares the same paths that AddLayers will use for the same `how`.
std::optional<std::string> FileGivenTwice(const LayerOptions& options, const LayerReading& how) {
  auto project = NewObject<TKV_Project>();
  for (const auto& names : options.layers) {
    auto* layer = project->Add(NewObject<TKV_DxfLayer>(project.get()));
    layer->SetName(names[0]);
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string path = PathOf(names[i], how);
      // Searched before the file is added, or each file would find itself.
      if (const TKV_PointFile* there = project->FindPointFile(path)) {
        const auto* in = dynamic_cast<const TKV_DxfLayer*>(there->Container());
        return FormatRes(RS::rskv_pointfiletwice, names[i], in ? in->GetName() : std::string());
      }
      layer->Add(NewObject<TKV_PointFile>(layer))->SetFileName(path);
    }
  }
  return std::nullopt;
}

void ReportLayer(const TKV_DxfLayer& layer, const std::map<const TMObject*, std::string>& failures,
                 std::ostream& err, bool& lineErrors) {
  const TKV_LayerDuplicates duplicates = FindLayerDuplicates(layer);
  for (std::int32_t i = 0; i < layer.Count(); ++i) {
    const TKV_PointFile& file = *layer.PointFile(i);
    // Failures are matched by the file object's address, so the layer must still hold the very
    // objects the reading reported.
    if (auto failure = failures.find(&file); failure != failures.end()) {
      err << "korvel-cli: " << failure->second << '\n';
      continue;
    }
    // Only ever raised, so one flag can gather the result over several layers.
    lineErrors = lineErrors || file.ErrorCount() != 0;
    WritePointFileText(file, err, &duplicates);
  }
}

// The first entry of each group is the layer's name and is not counted. Every group must hold at
// least that name, or the unsigned subtraction would wrap.
std::size_t PointFileCount(const LayerOptions& options) {
  std::size_t count = 0;
  for (const auto& layer : options.layers)
    count += layer.size() - 1;
  return count;
}

int AddLayers(TKV_Project& project, const LayerOptions& options, std::ostream& err,
              const LayerReading& how) {
  TKV_NoProgress none;
  IKV_Progress& progress = how.progress ? *how.progress : none;
  TKV_Session session(project);
  const TKV_Format format = FormatOf(options.reading);
  bool lineErrors = false;
  std::map<const TMObject*, std::string> failures;
  // Notes the reason and lets the reading go on; the message waits for ReportLayer, so that it
  // appears at the file's place in the order.
  const TKV_FileFailed failed = [&failures](TKV_PointFile& file, const std::exception& e) {
    failures[&file] = e.what();
  };
  for (const auto& names : options.layers) {
    auto* layer = project.Add(NewObject<TKV_DxfLayer>(&project));
    layer->SetName(names[0]);
    // "--layer pts.txt other.txt": the name was most likely forgotten.
    if (FileExists(names[0]))
      err << "korvel-cli: " << FormatRes(RS::rskv_cli_layerisfile, names[0]) << '\n';
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < names.size(); ++i)
      paths.push_back(PathOf(names[i], how));
    // As the main window adds files: each read, named after itself, in the layer; here one
    // that cannot be read stays in the layer without points.
    session.AddPointFiles(*layer, paths, format, progress, failed);
    // Once the layer is read: its files in order, with the names they share.
    ReportLayer(*layer, failures, err, lineErrors);
  }
  // An unreadable file outranks failing lines in the status, and neither stops the layers after it
  // from being read.
  if (!failures.empty()) return kExitUnreadable;
  return lineErrors ? kExitLineErrors : kExitOk;
}

}  // namespace korvel::cli
