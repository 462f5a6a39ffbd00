// The export of a project to one DXF drawing: every point file becomes a block holding a
// small circle, every point a reference to that block at the point's position with two
// labels, its name and its height. The entry point is TKV_Project::ExportToDxf; the layer
// and the point file add their parts through TKV_DxfLayer::ExportLayer and
// TKV_PointFile::ExportPointFile. This header holds what those three share.
//
// Geometry in drawing units: marker circle radius 0.25 at the block's base point 0,0; labels
// and their offsets from the point's drawing position as TKV_PointLayout places them (by
// default 2.0 high, the name label at +1.0, +0.5 and the height label at +1.0, -2.5); markers
// are not rotated. With SwapXY the file's Y is the drawing's X and the file's X the drawing's
// Y; the label offsets apply after the swap. Per point the entities come in this order: the
// marker, the name label, the height label (unless the point has none), the point entity
// (with TKV_DrawOptions::PointNodes).
//
// The drawing keeps no copy of these entities: a point file adds an entity source
// (TDXFEntitySource) that places its points whenever the drawing is written or walked, so
// the point file must stay unchanged and alive until then.
//
// Names (the rules are the drawing's, see dxf/DXFNames.h): the markers and the block go onto
// layer L = DxfName(layer name), cut to leave room for "_Height"; name labels onto
// L + "_Name", height labels onto L + "_Height", point entities onto L + "_Node". A block is
// named after its point file, made unique among the drawing's blocks
// (TDXFBlockNames::Claim), and the file's references use that name. With LayerColours every
// one of these layers gets a LAYER table entry with the next distinct colour
// (DXFDistinctColour), in the order the layers first appear.
//
// Codes (TKV_DrawOptions): with CodeLabel a point with a code gets its code as a third label
// on L + "_Code", after its height label. With CodeLayers a point with the code C goes onto
// the layers of its code instead: LC = DxfName(L + "_" + C), and LC + "_Name", "_Height",
// "_Code", "_Node" for its labels and its point entity. LC is kept apart from every other
// layer of the drawing (those of the tree layers and of the other codes, compared as CAD
// compares names): where it would meet one, it gets "_2", "_3", ... A file's layers come
// into the LAYER table as its entities first use them: its own, then those of each code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dxf/DXFNames.h"
#include "points/KV_DrawOptions.h"

namespace korvel {

class TMDXFile;
class TKV_PointList;

// What the layers of the labels and point entities add to the layer's name; "_Height" is the
// longest.
inline constexpr std::string_view kKV_NameLayerSuffix = "_Name";
inline constexpr std::string_view kKV_HeightLayerSuffix = "_Height";
inline constexpr std::string_view kKV_NodeLayerSuffix = "_Node";
inline constexpr std::string_view kKV_CodeLayerSuffix = "_Code";

// The layers the entities of some points go on.
struct TKV_PointLayers {
  std::string markers, names, heights, codes, nodes;
};

// The layers the points of one point file go on: the sets in the order their entities first
// use them (the file's own first, then, with code layers, each code's as the codes first
// come), and with code layers which set each point's entities go on (else empty: all on the
// first).
struct TKV_FileLayers {
  std::vector<TKV_PointLayers> sets;
  std::vector<std::uint32_t> pointSets;
};

// The drawing layers of one drawing: those of each tree layer and, with code layers, those of
// each code in it, every code's apart from all the others (see above).
class TKV_DrawingLayers {
 public:
  explicit TKV_DrawingLayers(const TKV_DrawOptions& draw) : draw_(draw) {}

  // The layers of the points without a code (or all points, without code layers) of the tree
  // layer whose markers' layer is `layer`; its names are taken from then on.
  const TKV_PointLayers& Of(const std::string& layer);
  // The layers of the points with the code `code` in that tree layer (with code layers; else
  // those of the layer).
  const TKV_PointLayers& Of(const std::string& layer, const std::string& code);
  // The layers of a set of points in the order their entities first use them, as they go
  // into the LAYER table: markers, names, heights, codes (with code labels), nodes (with
  // point entities).
  std::vector<const std::string*> InOrder(const TKV_PointLayers& layers) const;
  // The layers of `points`, of a point file in the tree layer whose markers' layer is `layer`.
  TKV_FileLayers OfFile(const TKV_PointList& points, const std::string& layer);

 private:
  // Takes the names of `layers`, unless one of them is taken already (then false and
  // nothing taken); with `always`, takes them whatever they meet.
  bool Take(const TKV_PointLayers& layers, bool always = false);

  TKV_DrawOptions draw_;
  // By tree layer, then by code ("" for the layer itself).
  std::map<std::string, std::map<std::string, TKV_PointLayers>> layers_;
  std::unordered_set<std::string> taken_;  // see DxfBlockNameKey
};

// What an export reports while it runs, for a caller that shows progress. Either may be
// empty. Called now and then, never for every point.
struct TKV_ExportProgress {
  // `done` of `total` points have gone into the drawing: reported once per point file, as
  // its entities join the drawing (they are placed and formatted while the file is written).
  std::function<void(std::size_t done, std::size_t total)> pointsAdded;
  // `bytes` of the file have been written so far.
  std::function<void(std::uint64_t bytes)> bytesWritten;
};

// One export in progress: the drawing being filled, the options, the block names taken so
// far and whom to tell of progress.
class TKV_DxfExport {
 public:
  // The block names already in `dxf` count as taken. `totalPoints` is what progress counts
  // towards. The drawing options are the defaults.
  TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY,
                const TKV_ExportProgress* progress = nullptr, std::size_t totalPoints = 0);
  // The same with drawing options.
  TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY, const TKV_DrawOptions& draw,
                const TKV_ExportProgress* progress = nullptr, std::size_t totalPoints = 0);

  TMDXFile& Dxf() const { return dxf_; }
  bool Use3D() const { return use3D_; }
  bool SwapXY() const { return swapXY_; }
  const TKV_DrawOptions& Draw() const { return draw_; }
  // Where the points go, by the options above.
  const TKV_PointLayout& Layout() const { return layout_; }

  // The block names of the drawing, those taken so far.
  TDXFBlockNames& BlockNames() { return blockNames_; }
  // The drawing's layers, those named so far.
  TKV_DrawingLayers& Layers() { return layers_; }

  // Counts `count` more points as added and tells the progress now and then.
  void PointsAdded(std::size_t count);

 private:
  TMDXFile& dxf_;
  bool use3D_;
  bool swapXY_;
  TKV_DrawOptions draw_;
  TKV_PointLayout layout_;
  const TKV_ExportProgress* progress_;
  std::size_t totalPoints_;
  std::size_t donePoints_ = 0;
  TDXFBlockNames blockNames_;
  TKV_DrawingLayers layers_;
};

}  // namespace korvel
