// The export of a project to one DXF drawing: every point file becomes a block holding a
// small circle, every point a reference to that block at the point's position with two
// labels, its name and its height. The entry point is TKV_Project::ExportToDxf; the layer
// and the point file add their parts through TKV_DxfLayer::ExportLayer and
// TKV_PointFile::ExportPointFile. This header holds what those three share.
//
// Geometry in drawing units: marker circle radius 0.25 at the block's base point 0,0; labels
// 2.0 high, the name label at +1.0, +0.5 and the height label at +1.0, -2.5 from the point's
// drawing position; markers are not rotated. With SwapXY the file's Y is the drawing's X and
// the file's X the drawing's Y; the label offsets apply after the swap.
//
// Names: the markers and the block go onto layer L = DxfSymbolName(CleanName(layer name)),
// name labels onto L + "_Name", height labels onto L + "_Height". A block is named
// DxfSymbolName(CleanName(point-file name)); when a CAD program would take that for the name
// of a block already in the drawing (block names are compared in code page 1251 and without
// regard to case), "_2", "_3", ... is appended, the first number that makes it unique, and
// the file's references use that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace korvel {

class TMDXFile;

// What an export reports while it runs, for a caller that shows progress. Either may be
// empty. Called now and then, never for every point.
struct TKV_ExportProgress {
  // `done` of `total` points have gone into the drawing.
  std::function<void(std::size_t done, std::size_t total)> pointsAdded;
  // `bytes` of the file have been written so far.
  std::function<void(std::uint64_t bytes)> bytesWritten;
};

// One export in progress: the drawing being filled, the two options, the block names taken
// so far and whom to tell of progress.
class TKV_DxfExport {
 public:
  // The block names already in `dxf` count as taken. `totalPoints` is what progress counts
  // towards.
  TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY,
                const TKV_ExportProgress* progress = nullptr, std::size_t totalPoints = 0);

  TMDXFile& Dxf() const { return dxf_; }
  bool Use3D() const { return use3D_; }
  bool SwapXY() const { return swapXY_; }

  // `name` when no block has taken it yet, else `name` with the first free suffix "_2",
  // "_3", ...; the answer is taken from then on.
  std::string ClaimBlockName(std::string_view name);

  // Counts `count` more points as added and tells the progress now and then.
  void PointsAdded(std::size_t count);
  // Tells the progress that all points are in.
  void AllPointsAdded();

 private:
  TMDXFile& dxf_;
  bool use3D_;
  bool swapXY_;
  const TKV_ExportProgress* progress_;
  std::size_t totalPoints_;
  std::size_t donePoints_ = 0;
  std::size_t reportedPoints_ = 0;
  std::unordered_set<std::string> takenKeys_;  // see DxfBlockNameKey
};

// `name` made fit for a layer or block name of the file: every character CAD programs refuse
// in such names (< > " ; ? * | = ` and control characters) and every character that code
// page 1251 lacks (the file would hold "?" for it) becomes "_". Names without them are
// returned unchanged.
std::string DxfSymbolName(std::string_view name);

// The form in which CAD programs compare block names: converted to code page 1251 (as the
// file holds it) and with every letter in lower case.
std::string DxfBlockNameKey(std::string_view name);

}  // namespace korvel
