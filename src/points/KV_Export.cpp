#include "points/KV_Export.h"

#include <algorithm>

#include "base/Numbers.h"
#include "dxf/MDXFile.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

// Fixed geometry of the drawing, in drawing units.
constexpr double kMarkerRadius = 0.25;
constexpr double kLabelHeight = 2.0;
constexpr double kNameDX = 1.0;
constexpr double kNameDY = 0.5;
constexpr double kHeightDX = 1.0;
constexpr double kHeightDY = -2.5;
constexpr double kMarkerAngle = 0;

// Points between two progress reports.
constexpr std::size_t kProgressStep = 16384;

// What the layers of the labels add to the layer's name; "_Height" is the longer.
constexpr std::string_view kNameLayerSuffix = "_Name";
constexpr std::string_view kHeightLayerSuffix = "_Height";

}  // namespace

// ---------------------------------------------------------------- TKV_DxfExport
TKV_DxfExport::TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY,
                             const TKV_ExportProgress* progress, std::size_t totalPoints)
    : dxf_(dxf),
      use3D_(use3D),
      swapXY_(swapXY),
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
  const std::string block = job.BlockNames().Claim(GetName());
  dxf.Blocks().AddBlock(layer, block, 0, 0).Entities().AddCircle(0, 0, kMarkerRadius);

  TDXFEntities& entities = dxf.Entities();
  // The three layers as draw infos: assigning one reuses the current layer's storage, so
  // switching layers for every item costs no allocation.
  const bool is3D = entities.DrawInfo().Is3D();
  const TDXFDrawInfo markers(layer, is3D);
  const TDXFDrawInfo names(layer + std::string(kNameLayerSuffix), is3D);
  const TDXFDrawInfo heights(layer + std::string(kHeightLayerSuffix), is3D);
  const bool use3D = job.Use3D();
  const bool swapXY = job.SwapXY();

  const TKV_PointList& points = Points();
  std::size_t pending = 0;
  for (std::int32_t i = 0; i < points.Count(); ++i) {
    const TKV_Point& point = *points.Point(i);
    const double dx = swapXY ? point.Y() : point.X();
    const double dy = swapXY ? point.X() : point.Y();
    const double z = point.Height();
    const std::string heightText = FormatFixed(z, 2);

    entities.DrawInfo().Assign(markers);
    entities.AddInsert(block, dx, dy, kMarkerAngle);

    entities.DrawInfo().Assign(names);
    if (use3D)
      entities.AddText3D(point.GetName(), dx + kNameDX, dy + kNameDY, z, kLabelHeight);
    else
      entities.AddText(point.GetName(), dx + kNameDX, dy + kNameDY, kLabelHeight);

    entities.DrawInfo().Assign(heights);
    if (use3D)
      entities.AddText3D(heightText, dx + kHeightDX, dy + kHeightDY, z, kLabelHeight);
    else
      entities.AddText(heightText, dx + kHeightDX, dy + kHeightDY, kLabelHeight);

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
  dxf.SetIs3D(use3D_);

  std::size_t totalPoints = 0;
  for (std::int32_t i = 0; i < Count(); ++i)
    for (std::int32_t j = 0; j < Layer(i)->Count(); ++j)
      totalPoints += static_cast<std::size_t>(Layer(i)->PointFile(j)->Points().Count());

  TKV_DxfExport job(dxf, use3D_, swapXY_, progress, totalPoints);
  for (std::int32_t i = 0; i < Count(); ++i)
    Layer(i)->ExportLayer(job);
  // The drawing goes to a temporary file beside the target, which replaces the target only
  // when it is complete (TMDXFile::SaveToFile).
  dxf.SaveToFile(fileName,
                 progress ? progress->bytesWritten : std::function<void(std::uint64_t)>());
}

}  // namespace korvel
