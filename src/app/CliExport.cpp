#include "CliExport.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>

#include "CliCheck.h"
#include "CliExit.h"
#include "CliProject.h"
#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "points/KV_Data.h"

namespace korvel::cli {
namespace {

// Point files of at least this many bytes in all make a job that shows progress (about
// 100,000 points).
constexpr std::uintmax_t kLargeJobBytes = 4u << 20;

// One line of progress on a terminal, rewritten in place and cleared before anything else
// is written to the same stream. Updates come at most ten times a second.
class TerminalProgress {
 public:
  TerminalProgress(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
  ~TerminalProgress() { Clear(); }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Shows `text`; unless `now`, only when the last update is long enough ago.
  void Show(const std::string& text, bool now = false) {
    if (!enabled_) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && shown_ && time - last_ < std::chrono::milliseconds(100)) return;
    last_ = time;
    shown_ = true;
    out_ << '\r' << text << "\x1b[K" << std::flush;  // the rest of the line erased
  }

  void Clear() {
    if (!shown_) return;
    shown_ = false;
    out_ << "\r\x1b[K" << std::flush;
  }

 private:
  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

std::uintmax_t TotalBytes(const ExportOptions& options) {
  std::uintmax_t total = 0;
  for (const auto& layer : options.layers)
    for (std::size_t i = 1; i < layer.size(); ++i) {
      std::error_code error;
      const auto size = std::filesystem::file_size(ToPath(layer[i]), error);
      if (!error) total += size;
    }
  return total;
}

std::int32_t PointFileCount(TKV_Project& project) {
  std::int32_t count = 0;
  for (std::int32_t l = 0; l < project.Count(); ++l)
    count += project.Layer(l)->Count();
  return count;
}

// Writes the drawing to `target`, or for "-" through a temporary file to `out`.
void WriteDrawing(TKV_Project& project, const std::string& target, std::ostream& out,
                  const TKV_ExportProgress& progress) {
  if (target != kStandardStream) {
    project.ExportToDxf(target, &progress);
    return;
  }
  const std::filesystem::path temp =
      std::filesystem::temp_directory_path() / ("korvel-cli-" + std::to_string(getpid()) + ".dxf");
  struct Remove {
    std::filesystem::path path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } remove{temp};
  project.ExportToDxf(FromPath(temp), &progress);
  out << ReadFileBytes(FromPath(temp));
  out.flush();
}

}  // namespace

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options) {
  CLI::App* cmd = app.add_subcommand("export", Str(RS::rskv_cli_export));
  cmd->add_option("PROJECT", options.project, Str(RS::rskv_cli_exportproject))
      ->type_name("PROJECT.krv");
  cmd->add_option("-o,--output", options.output, Str(RS::rskv_cli_output))
      ->required()
      ->type_name("OUT.dxf");
  AddLayerOptions(*cmd, options, "NAME FILE");
  cmd->add_flag("--allow-empty", options.allowEmpty, Str(RS::rskv_cli_allowempty));
  return cmd;
}

int RunExport(ExportOptions& options, std::ostream& out, std::ostream& err, bool showProgress) {
  if (const int status = ResolveFormat(options.reading, err); status != kExitOk) return status;
  TerminalProgress progress(err, showProgress && TotalBytes(options) >= kLargeJobBytes);

  int status = kExitOk;
  std::unique_ptr<TKV_Project> project;
  if (options.project.empty()) {
    project = NewObject<TKV_Project>();
  } else {
    project = OpenProjectFile(options.project, true, err, status, &options.reading);
    if (!project) return status;
  }
  ApplyLayerOptions(*project, options);

  LayerReading reading;
  reading.reading = [&progress](std::size_t number, std::size_t count, const std::string& path) {
    progress.Show(FormatRes(RS::rskv_cli_reading, number, count, path), true);
  };
  reading.read = [&progress] { progress.Clear(); };
  status = std::max(status, AddLayers(*project, options, err, reading));
  if (!options.allowEmpty && PointFileCount(*project) == 0) {
    progress.Clear();
    err << "korvel-cli: " << Str(RS::rskv_cli_emptyexport) << '\n';
    err.flush();
    return kExitUsage;
  }

  TKV_ExportProgress exportProgress;
  exportProgress.pointsAdded = [&progress](std::size_t done, std::size_t total) {
    const auto percent = total ? static_cast<std::int64_t>(done * 100 / total) : 100;
    progress.Show(FormatRes(RS::rskv_cli_building, percent), done == total);
  };
  // The first report of the writing shows at once, however soon after the last one.
  exportProgress.bytesWritten = [&progress, first = true](std::uint64_t bytes) mutable {
    progress.Show(FormatRes(RS::rskv_cli_writing, bytes >> 20), first);
    first = false;
  };
  try {
    WriteDrawing(*project, options.output, out, exportProgress);
  } catch (const ETargetIsInput& e) {  // nothing was written
    progress.Clear();
    err << "korvel-cli: " << e.what() << '\n';
    err.flush();
    return kExitUsage;
  } catch (const std::exception& e) {
    progress.Clear();
    err << "korvel-cli: " << e.what() << '\n';
    err.flush();
    return kExitDxfFailed;
  }
  progress.Clear();
  err.flush();
  KeepUntilExit(std::move(project));
  return status;
}

}  // namespace korvel::cli
