/*
 * Runs the long commands on a project and reports each step to an IKV_Progress, whose Step may
 * throw to cancel. Refresh, AddPointFiles and SetFormat go through their files one at a time, with
 * a step before each and a closing one after the last. A cancel therefore falls between two files
 * and leaves the finished ones as they are. Refresh and AddPointFiles either let a file's failure
 * take its usual course or hand it to the caller's callback.
 */
#include "points/KV_Session.h"

#include <memory>
#include <utility>

#include "base/FileRead.h"
#include "base/FileTime.h"
#include "points/KV_Export.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

// The Reading steps of `count` files: one before each, one at the end.
class TReadingSteps {
 public:
  TReadingSteps(IKV_Progress& progress, std::size_t count)
      : progress_(progress), total_(static_cast<std::int64_t>(count)) {}
  void Before(std::size_t index, const std::string& path) {
    progress_.Step({TKV_Activity::Reading, static_cast<std::int64_t>(index), total_, path});
  }
  // Reached only when the loop ran to its end; an exception or a cancel leaves the closing step
  // out. For no files it is the only step, with 0 of 0.
  void End() { progress_.Step({TKV_Activity::Reading, total_, total_, {}}); }

 private:
  IKV_Progress& progress_;
  std::int64_t total_;
};

}  // namespace

// The pointers do not own the files, so the list serves only while the layers keep them.
std::vector<TKV_PointFile*> TKV_Session::PointFiles() const {
  std::vector<TKV_PointFile*> files;
  for (std::int32_t l = 0; l < project_.Count(); ++l)
    for (std::int32_t i = 0; i < project_.Layer(l)->Count(); ++i)
      files.push_back(project_.Layer(l)->PointFile(i));
  return files;
}

std::int32_t TKV_Session::Open(const std::string& path, bool findMoved) {
  project_.OpenFile(path);
  if (!findMoved) return 0;
  const std::int32_t moved = project_.FindMovedFiles(path);
  // Binding files to new paths must not leave the project marked as changed; with nothing bound
  // the flag is not touched.
  if (moved) project_.SetModified(false);
  return moved;
}

void TKV_Session::Refresh(IKV_Progress& progress, bool& changed, const TKV_FileFailed& failed) {
  const std::vector<TKV_PointFile*> files = PointFiles();
  TReadingSteps steps(progress, files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    TKV_PointFile& file = *files[i];
    const std::string path = file.FileName();
    // Stands outside the try below, so a cancel ends the command and is not reported as a failure
    // of this file.
    steps.Before(i, path);
    if (!failed) {
      // The call comes first in the "or": the other way round, once changed is true the remaining
      // files would no longer be refreshed.
      changed = file.RefreshData() || changed;
      continue;
    }
    try {
      // Reading raises why a path that is no regular file cannot be read (missing, a
      // folder, a FIFO or a device); the reload alone would pass such a file over.
      if (!FileExists(path)) ReadFileBytes(path);
      changed = file.ReloadIfChanged() || changed;
    } catch (const std::exception& e) {
      failed(file, e);
    }
  }
  steps.End();
}

void TKV_Session::AddPointFiles(TKV_DxfLayer& layer, const std::vector<std::string>& paths,
                                const TKV_Format& format, IKV_Progress& progress,
                                const TKV_FileFailed& failed) {
  TReadingSteps steps(progress, paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    steps.Before(i, paths[i]);
    auto file = NewObject<TKV_PointFile>(&layer);
    // The options have to be in place before OpenFile, which reads the file by them.
    file->SetReadOptions(format.options);
    file->SetFormatName(format.name);
    try {
      file->OpenFile(paths[i]);
    } catch (const std::exception& e) {
      // Without a callback the error leaves here before Add, so the failed file never joins the
      // layer.
      if (!failed) throw;
      file->SetNameFromFile();
      // The file joins the layer first, and the callback gets the object that the layer now holds.
      failed(*layer.Add(std::move(file)), e);
      continue;
    }
    file->SetNameFromFile();
    layer.Add(std::move(file));
  }
  steps.End();
}

void TKV_Session::SetFormat(const std::vector<TKV_PointFile*>& files, const TKV_Format& format,
                            IKV_Progress& progress) {
  TReadingSteps steps(progress, files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    TKV_PointFile& file = *files[i];
    steps.Before(i, file.FileName());
    // Compared before the new options are set, since afterwards the two would be equal. A format
    // that differs only in its name changes the label and reads nothing again.
    const bool changed = !(file.ReadOptions() == format.options);
    file.SetReadOptions(format.options);
    file.SetFormatName(format.name);
    if (changed) file.ReadAgain();
  }
  steps.End();
}

void TKV_Session::Export(const std::string& fileName, IKV_Progress& progress) {
  // The hooks hold progress by reference and live on this stack frame, so they serve only during
  // the ExportToDxf call below.
  TKV_ExportProgress hooks;
  hooks.pointsAdded = [&progress](std::size_t done, std::size_t total) {
    progress.Step({TKV_Activity::Building,
                   static_cast<std::int64_t>(done),
                   static_cast<std::int64_t>(total),
                   {}});
  };
  hooks.bytesWritten = [&progress](std::uint64_t bytes) {
    progress.Step({TKV_Activity::Writing, static_cast<std::int64_t>(bytes), 0, {}});
  };
  project_.ExportToDxf(fileName, &hooks);
}

}  // namespace korvel
