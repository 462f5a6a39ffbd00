// TKV_Session: what both programs do with a project, in one place: open it, read its point
// files again, add point files to a layer, write the drawing. Every long step reports
// through IKV_Progress (KV_Steps.h), which may cancel it; the session keeps no state of its
// own between commands, the project is the caller's.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "points/KV_Formats.h"
#include "points/KV_Steps.h"

namespace korvel {

class TKV_DxfLayer;
class TKV_PointFile;
class TKV_Project;

// A point file that could not be read, and why; for a caller that reports such files itself.
using TKV_FileFailed = std::function<void(TKV_PointFile& file, const std::exception& error)>;

class TKV_Session {
 public:
  explicit TKV_Session(TKV_Project& project) : project_(project) {}

  TKV_Project& Project() const { return project_; }
  // The point files of the project, layer by layer, in order.
  std::vector<TKV_PointFile*> PointFiles() const;

  // Loads the project document `path` into the project; its point files are not read yet
  // (Refresh reads them). The errors of the load pass on. With `findMoved`, point files
  // missing at their stored paths are bound to those beside the project file
  // (TKV_Project::FindMovedFiles) and the project stays unmodified (the new paths go into
  // the document when it is saved). Returns how many were bound anew.
  std::int32_t Open(const std::string& path, bool findMoved);

  // Reads every point file of the project again whose file changed since it was read last,
  // in order; one Reading step before each file and one when all are read. `changed`
  // becomes true as soon as a file's points change, so that it tells also after a cancel.
  // Without `failed`, a file that cannot be read keeps the failure itself
  // (TKV_PointFile::Failure) and shows no points; with `failed`, such a file stays as it
  // was and goes to `failed`, and a path that is no regular file is refused as reading it
  // would refuse it.
  void Refresh(IKV_Progress& progress, bool& changed, const TKV_FileFailed& failed = {});

  // Adds the point files at `paths` to `layer` in their order, each read with `format` and
  // named after its file; one Reading step before each file and one when all are read.
  // Without `failed`, the first file that cannot be read ends it with its error (the files
  // added before it stay, it is not added); with `failed`, such a file joins the layer
  // without points, goes to `failed`, and the next one is read.
  void AddPointFiles(TKV_DxfLayer& layer, const std::vector<std::string>& paths,
                     const TKV_Format& format, IKV_Progress& progress,
                     const TKV_FileFailed& failed = {});

  // Gives every one of `files` the format `format`; those whose options change are read
  // again, in order, with one Reading step before each file and one when all are done.
  void SetFormat(const std::vector<TKV_PointFile*>& files, const TKV_Format& format,
                 IKV_Progress& progress);

  // Writes the drawing of the project to `fileName` (TKV_Project::ExportToDxf): Building
  // steps as the point files' entities join the drawing, Writing steps as its bytes go out.
  // A cancel or a failure leaves the file that stood there as it was.
  void Export(const std::string& fileName, IKV_Progress& progress);

 private:
  TKV_Project& project_;
};

}  // namespace korvel
