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
#include "points/KV_Session.h"

namespace korvel::cli {
namespace {

// Point files of at least this many bytes in all make a job that shows progress (about
// 100,000 points).
constexpr std::uintmax_t kLargeJobBytes = 4u << 20;

// One line of progress on a terminal, rewritten in place and cleared before anything else
// is written to the same stream. Updates come at most ten times a second; the reading of a
// file and the last points of the drawing show at once, and so does the first report of the
// writing, however soon after the last one.
class TerminalProgress final : public IKV_Progress {
 public:
  // `files`: how many point files the job reads in all (they are numbered through the
  // layers).
  TerminalProgress(std::ostream& out, bool enabled, std::size_t files)
      : out_(out), enabled_(enabled), files_(files) {}
  ~TerminalProgress() override { Clear(); }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Step(const TKV_Step& step) override {
    if (!enabled_) return;  // nothing is shown: no text is made
    switch (step.activity) {
      case TKV_Activity::Reading:
        Clear();  // the last file is read
        if (!step.item.empty())
          Show(FormatRes(RS::rskv_cli_reading, ++read_, files_, std::string(step.item)), true);
        break;
      case TKV_Activity::Building: {
        const auto percent = step.total ? step.done * 100 / step.total : 100;
        Show(FormatRes(RS::rskv_cli_building, percent), step.done == step.total);
        break;
      }
      case TKV_Activity::Writing:
        Show(FormatRes(RS::rskv_cli_writing, static_cast<std::uint64_t>(step.done) >> 20),
             !writing_);
        writing_ = true;
        break;
    }
  }

  void Clear() {
    if (!shown_) return;
    shown_ = false;
    out_ << "\r\x1b[K" << std::flush;
  }

 private:
  // Shows `text`; unless `now`, only when the last update is long enough ago.
  void Show(const std::string& text, bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (!now && shown_ && time - last_ < std::chrono::milliseconds(100)) return;
    last_ = time;
    shown_ = true;
    out_ << '\r' << text << "\x1b[K" << std::flush;  // the rest of the line erased
  }

  std::ostream& out_;
  bool enabled_;
  std::size_t files_;
  std::size_t read_ = 0;
  bool writing_ = false;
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

// Writes the drawing to `target`, or for "-" through a temporary file to `out`.
void WriteDrawing(TKV_Project& project, const std::string& target, std::ostream& out,
                  IKV_Progress& progress) {
  TKV_Session session(project);
  if (target != kStandardStream) {
    session.Export(target, progress);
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
  session.Export(FromPath(temp), progress);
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
  TerminalProgress progress(err, showProgress && TotalBytes(options) >= kLargeJobBytes,
                            PointFileCount(options));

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
  reading.progress = &progress;
  status = std::max(status, AddLayers(*project, options, err, reading));
  if (!options.allowEmpty && TKV_Session(*project).PointFiles().empty()) {
    progress.Clear();
    err << "korvel-cli: " << Str(RS::rskv_cli_emptyexport) << '\n';
    err.flush();
    return kExitUsage;
  }

  try {
    WriteDrawing(*project, options.output, out, progress);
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
