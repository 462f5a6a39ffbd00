#include "points/KV_Export.h"

#include <algorithm>

#include "dxf/MDXFile.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

constexpr double kMarkerAngle = 0;

// Points between two progress reports.
constexpr std::size_t kProgressStep = 16384;

// What the layers of the labels and point entities add to the layer's name; "_Height" is the
// longest.
constexpr std::string_view kNameLayerSuffix = "_Name";
constexpr std::string_view kHeightLayerSuffix = "_Height";
constexpr std::string_view kNodeLayerSuffix = "_Node";

}  // namespace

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
      blockNames_(dxf.Blocks()) {}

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
  const std::string block = job.BlockNames().Claim(GetName());
  dxf.Blocks()
      .AddBlock(layer, block, 0, 0)
      .Entities()
      .AddCircle(0, 0, TKV_PointLayout::kMarkerRadius);

  TDXFEntities& entities = dxf.Entities();
  // The layers as draw infos: assigning one reuses the current layer's storage, so
  // switching layers for every item costs no allocation.
  const bool is3D = entities.DrawInfo().Is3D();
  const TDXFDrawInfo markers(layer, is3D);
  const TDXFDrawInfo names(layer + std::string(kNameLayerSuffix), is3D);
  const TDXFDrawInfo heights(layer + std::string(kHeightLayerSuffix), is3D);
  const TDXFDrawInfo nodes(layer + std::string(kNodeLayerSuffix), is3D);
  if (draw.LayerColours) {
    TDXFLayerTable& table = dxf.Layers();
    for (const TDXFDrawInfo* info : {&markers, &names, &heights, &nodes})
      if (info != &nodes || draw.PointNodes)
        table.AddLayer(info->Layer(), DXFDistinctColour(table.Entries().size()));
  }
  const bool use3D = job.Use3D();
  const bool markerAtHeight = use3D && draw.MarkerAtHeight;
  const TKV_PointLayout& layout = job.Layout();

  const TKV_PointList& points = Points();
  TKV_PointGeometry g;
  // A label of the point in `g` on the layer of `info`: at the point's height in 3D.
  auto label = [&](const TDXFDrawInfo& info, std::string_view text, double x, double y) {
    entities.DrawInfo().Assign(info);
    if (use3D)
      entities.AddText3D(text, x, y, g.Z, g.TextHeight);
    else
      entities.AddText(text, x, y, g.TextHeight);
  };
  std::size_t pending = 0;
  for (std::int32_t i = 0; i < points.Count(); ++i) {
    layout.Place(*points.Point(i), g);

    entities.DrawInfo().Assign(markers);
    if (markerAtHeight)
      entities.AddInsert3D(block, g.X, g.Y, g.Z, kMarkerAngle);
    else
      entities.AddInsert(block, g.X, g.Y, kMarkerAngle);

    label(names, g.Name, g.NameX, g.NameY);
    if (g.HasHeightLabel) label(heights, g.HeightText, g.HeightX, g.HeightY);

    if (draw.PointNodes) {
      entities.DrawInfo().Assign(nodes);
      entities.AddPoint3D(g.X, g.Y, g.Z);
    }

    if (++pending == kProgressStep) {
      job.PointsAdded(pending);
      pending = 0;
    }
  }
  job.PointsAdded(pending);
}

// ---------------------------------------------------------------- TKV_DxfLayer
void TKV_DxfLayer::ExportLayer(TMDXFile& dxf, bool use3D, bool swapXY) const {
  TKV_DxfExport job(dxf, use3D, swapXY);
  ExportLayer(job);
}

void TKV_DxfLayer::ExportLayer(TKV_DxfExport& job) const {
  // Room for the longest suffix, so that the labels' layers stay apart.
  const std::string layer = DxfName(GetName(), kDXFMaxValueBytes - kHeightLayerSuffix.size());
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
  for (std::int32_t i = 0; i < Count(); ++i)
    Layer(i)->ExportLayer(job);
  if (drawOptions_.Extents) dxf.SetHeaderExtents(EntitiesExtents(dxf));
  // The drawing goes to a temporary file beside the target, which replaces the target only
  // when it is complete (TMDXFile::SaveToFile).
  dxf.SaveToFile(fileName,
                 progress ? progress->bytesWritten : std::function<void(std::uint64_t)>());
}

}  // namespace korvel
