#include "points/KV_Export.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dxf/MDXFile.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

constexpr double kMarkerAngle = 0;

// The entities of one point file, placed from its points each time the drawing asks for
// them: per point the marker, the name label, the height label (unless the point has none),
// the code label (with code labels, for a point with a code) and the point entity (with
// point nodes).
class TPointFileEntities : public TDXFEntitySource {
 public:
  TPointFileEntities(const TKV_PointList& points, TKV_DxfExport& job, const std::string& layer,
                     std::string block)
      : points_(points),
        layout_(job.Layout()),
        block_(std::move(block)),
        textAngle_(job.Dxf().Entities().TextAngle()),
        use3D_(job.Use3D()),
        markerAtHeight_(job.Use3D() && job.Draw().MarkerAtHeight),
        pointNodes_(job.Draw().PointNodes),
        layers_(job.Layers().OfFile(points, layer)) {}

  // The layers the entities are drawn on, in the order they first appear.
  std::vector<const std::string*> Layers(const TKV_DrawingLayers& drawing) const {
    std::vector<const std::string*> layers;
    for (const TKV_PointLayers& set : layers_.sets)
      for (const std::string* name : drawing.InOrder(set))
        layers.push_back(name);
    return layers;
  }

  void Records(const std::function<void(const TRecord&)>& take) const override {
    TKV_PointGeometry g;
    TRecord r;
    // A label of the point in `g`: at the point's height in 3D.
    auto label = [&](const std::string& layer, std::string_view text, double x, double y) {
      r = TRecord{TDXFCompactItems::TKind::Text,
                  use3D_,
                  layer,
                  text,
                  x,
                  y,
                  use3D_ ? g.Z : 0,
                  g.TextHeight,
                  textAngle_};
      take(r);
    };
    for (std::int32_t i = 0; i < points_.Count(); ++i) {
      layout_.Place(*points_.Point(i), g);
      const TKV_PointLayers& on =
          layers_
              .sets[layers_.pointSets.empty() ? 0 : layers_.pointSets[static_cast<std::size_t>(i)]];
      r = TRecord{TDXFCompactItems::TKind::Insert,
                  markerAtHeight_,
                  on.markers,
                  block_,
                  g.X,
                  g.Y,
                  markerAtHeight_ ? g.Z : 0,
                  0,
                  kMarkerAngle};
      take(r);
      label(on.names, g.Name, g.NameX, g.NameY);
      if (g.HasHeightLabel) label(on.heights, g.HeightText, g.HeightX, g.HeightY);
      if (g.HasCodeLabel) label(on.codes, g.CodeText, g.CodeX, g.CodeY);
      if (pointNodes_) {
        r = TRecord{TDXFCompactItems::TKind::Point, true, on.nodes, {}, g.X, g.Y, g.Z};
        take(r);
      }
    }
  }

 private:
  const TKV_PointList& points_;
  TKV_PointLayout layout_;
  std::string block_;
  double textAngle_;
  bool use3D_;
  bool markerAtHeight_;
  bool pointNodes_;
  TKV_FileLayers layers_;
};

}  // namespace

// ---------------------------------------------------------------- TKV_DrawingLayers
const TKV_PointLayers& TKV_DrawingLayers::Of(const std::string& layer) {
  auto& codes = layers_[layer];
  auto found = codes.find(std::string());
  if (found != codes.end()) return found->second;
  TKV_PointLayers own{
      layer, layer + std::string(kKV_NameLayerSuffix), layer + std::string(kKV_HeightLayerSuffix),
      layer + std::string(kKV_CodeLayerSuffix), layer + std::string(kKV_NodeLayerSuffix)};
  Take(own, true);  // the tree's own names stay as they are, whatever they meet
  return codes.emplace(std::string(), std::move(own)).first->second;
}

const TKV_PointLayers& TKV_DrawingLayers::Of(const std::string& layer, const std::string& code) {
  if (!draw_.CodeLayers || code.empty()) return Of(layer);
  Of(layer);
  auto& codes = layers_[layer];
  auto found = codes.find(code);
  if (found != codes.end()) return found->second;
  const std::string joined = layer + "_" + code;
  const std::size_t room = kDXFMaxValueBytes - kKV_HeightLayerSuffix.size();
  TKV_PointLayers set;
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? std::string() : "_" + std::to_string(n);
    const std::string base = DxfName(joined, room - suffix.size()) + suffix;
    set = {base, base + std::string(kKV_NameLayerSuffix), base + std::string(kKV_HeightLayerSuffix),
           base + std::string(kKV_CodeLayerSuffix), base + std::string(kKV_NodeLayerSuffix)};
    if (Take(set)) break;
  }
  return codes.emplace(code, std::move(set)).first->second;
}

bool TKV_DrawingLayers::Take(const TKV_PointLayers& layers, bool always) {
  const std::string keys[] = {DxfBlockNameKey(layers.markers), DxfBlockNameKey(layers.names),
                              DxfBlockNameKey(layers.heights), DxfBlockNameKey(layers.codes),
                              DxfBlockNameKey(layers.nodes)};
  if (!always)
    for (const std::string& key : keys)
      if (taken_.contains(key)) return false;
  taken_.insert(std::begin(keys), std::end(keys));
  return true;
}

TKV_FileLayers TKV_DrawingLayers::OfFile(const TKV_PointList& points, const std::string& layer) {
  TKV_FileLayers layers;
  layers.sets.push_back(Of(layer));
  if (!draw_.CodeLayers) return layers;
  // The layers of every code, in the order the codes first come.
  std::unordered_map<std::string, std::uint32_t> codes;
  layers.pointSets.reserve(static_cast<std::size_t>(points.Count()));
  for (std::int32_t i = 0; i < points.Count(); ++i) {
    const std::string code = points.Point(i)->Code();
    std::uint32_t at = 0;
    if (!code.empty()) {
      const auto [found, added] =
          codes.emplace(code, static_cast<std::uint32_t>(layers.sets.size()));
      if (added) layers.sets.push_back(Of(layer, code));
      at = found->second;
    }
    layers.pointSets.push_back(at);
  }
  return layers;
}

std::vector<const std::string*> TKV_DrawingLayers::InOrder(const TKV_PointLayers& layers) const {
  std::vector<const std::string*> names{&layers.markers, &layers.names, &layers.heights};
  if (draw_.CodeLabel) names.push_back(&layers.codes);
  if (draw_.PointNodes) names.push_back(&layers.nodes);
  return names;
}

// ---------------------------------------------------------------- TKV_DxfExport
TKV_DxfExport::TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY,
                             const TKV_ExportProgress* progress, std::size_t totalPoints)
    : TKV_DxfExport(dxf, use3D, swapXY, TKV_DrawOptions(), progress, totalPoints) {}

TKV_DxfExport::TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY, const TKV_DrawOptions& draw,
                             const TKV_ExportProgress* progress, std::size_t totalPoints)
    : dxf_(dxf),
      use3D_(use3D),
      swapXY_(swapXY),
      draw_(draw),
      layout_(draw, swapXY),
      progress_(progress),
      totalPoints_(totalPoints),
      blockNames_(dxf.Blocks()),
      layers_(draw) {}

void TKV_DxfExport::PointsAdded(std::size_t count) {
  donePoints_ += count;
  if (progress_ && progress_->pointsAdded)
    progress_->pointsAdded(donePoints_, std::max(totalPoints_, donePoints_));
}

// ---------------------------------------------------------------- TKV_PointFile
void TKV_PointFile::ExportPointFile(const std::string& layer, TMDXFile& dxf, bool use3D,
                                    bool swapXY) const {
  TKV_DxfExport job(dxf, use3D, swapXY);
  ExportPointFile(layer, job);
}

void TKV_PointFile::ExportPointFile(const std::string& layer, TKV_DxfExport& job) const {
  TMDXFile& dxf = job.Dxf();
  const TKV_DrawOptions& draw = job.Draw();
  std::string block = job.BlockNames().Claim(GetName());
  dxf.Blocks()
      .AddBlock(layer, block, 0, 0)
      .Entities()
      .AddCircle(0, 0, TKV_PointLayout::kMarkerRadius);
  auto entities = std::make_unique<TPointFileEntities>(Points(), job, layer, std::move(block));
  if (draw.LayerColours) {
    TDXFLayerTable& table = dxf.Layers();
    for (const std::string* name : entities->Layers(job.Layers()))
      table.AddLayer(*name, DXFDistinctColour(table.Entries().size()));
  }
  // The points are placed and written only when the drawing is written.
  dxf.Entities().AddSource(std::move(entities));
  job.PointsAdded(static_cast<std::size_t>(Points().Count()));
}

// ---------------------------------------------------------------- TKV_DxfLayer
std::string TKV_DxfLayer::DrawingLayer() const {
  // Room for the longest suffix, so that the labels' layers stay apart.
  return DxfName(GetName(), kDXFMaxValueBytes - kKV_HeightLayerSuffix.size());
}

void TKV_DxfLayer::ExportLayer(TMDXFile& dxf, bool use3D, bool swapXY) const {
  TKV_DxfExport job(dxf, use3D, swapXY);
  ExportLayer(job);
}

void TKV_DxfLayer::ExportLayer(TKV_DxfExport& job) const {
  const std::string layer = DrawingLayer();
  for (std::int32_t i = 0; i < Count(); ++i)
    PointFile(i)->ExportPointFile(layer, job);
}

// ---------------------------------------------------------------- TKV_Project
void TKV_Project::ExportToDxf(const std::string& fileName, const TKV_ExportProgress* progress) {
  CheckWriteTarget(fileName, true);
  SetDxfFileName(fileName);
  const TDXFDrawInfo info("", use3D_);
  TMDXFile dxf(&info);
  // Point entities carry their heights also in a flat drawing; nothing else of a flat drawing
  // is 3D, so everything else stays flat.
  dxf.SetIs3D(use3D_ || drawOptions_.PointNodes);

  std::size_t totalPoints = 0;
  for (std::int32_t i = 0; i < Count(); ++i)
    for (std::int32_t j = 0; j < Layer(i)->Count(); ++j)
      totalPoints += static_cast<std::size_t>(Layer(i)->PointFile(j)->Points().Count());

  TKV_DxfExport job(dxf, use3D_, swapXY_, drawOptions_, progress, totalPoints);
  // Every tree layer's names are taken before any code names its layers.
  if (drawOptions_.CodeLayers)
    for (std::int32_t i = 0; i < Count(); ++i)
      job.Layers().Of(Layer(i)->DrawingLayer());
  for (std::int32_t i = 0; i < Count(); ++i)
    Layer(i)->ExportLayer(job);
  if (drawOptions_.Extents) dxf.SetHeaderExtents(EntitiesExtents(dxf));
  // The drawing goes to a temporary file beside the target, which replaces the target only
  // when it is complete (TMDXFile::SaveToFile).
  dxf.SaveToFile(fileName,
                 progress ? progress->bytesWritten : std::function<void(std::uint64_t)>());
}

}  // namespace korvel
