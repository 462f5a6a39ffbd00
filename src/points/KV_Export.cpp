#include "points/KV_Export.h"

#include <algorithm>
#include <array>

#include "base/CodePage1251.h"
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

// Lower case of every byte of code page 1251: ASCII letters, the Cyrillic block C0..DF and
// the letters of the upper half outside it.
constexpr std::array<unsigned char, 256> MakeLower1251() {
  std::array<unsigned char, 256> lower{};
  for (unsigned i = 0; i < 256; ++i)
    lower[i] = static_cast<unsigned char>(i);
  for (unsigned i = 'A'; i <= 'Z'; ++i)
    lower[i] = static_cast<unsigned char>(i + 0x20);
  for (unsigned i = 0xC0; i <= 0xDF; ++i)
    lower[i] = static_cast<unsigned char>(i + 0x20);
  constexpr unsigned char pairs[][2] = {
      {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
      {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
      {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
  };
  for (const auto& pair : pairs)
    lower[pair[0]] = pair[1];
  return lower;
}

constexpr std::array<unsigned char, 256> kLower1251 = MakeLower1251();

}  // namespace

std::string DxfSymbolName(std::string_view name) {
  std::string result;
  result.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const auto lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80) {
      const bool refused = lead < 0x20 || lead == 0x7F ||
                           std::string_view("<>\";?*|=`").find(name[i]) != std::string_view::npos;
      result += refused ? '_' : name[i];
      ++i;
      continue;
    }
    // One UTF-8 sequence; a byte that starts none stands alone (and is refused).
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > name.size()) length = 1;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) length = 1;
    const std::string_view sequence = name.substr(i, length);
    if (Utf8ToCp1251(sequence).find('?') == std::string::npos)
      result += sequence;
    else
      result += '_';
    i += length;
  }
  return result;
}

std::string DxfBlockNameKey(std::string_view name) {
  std::string key = Utf8ToCp1251(name);
  for (char& c : key)
    c = static_cast<char>(kLower1251[static_cast<unsigned char>(c)]);
  return key;
}

// ---------------------------------------------------------------- TKV_DxfExport
TKV_DxfExport::TKV_DxfExport(TMDXFile& dxf, bool use3D, bool swapXY,
                             const TKV_ExportProgress* progress, std::size_t totalPoints)
    : dxf_(dxf), use3D_(use3D), swapXY_(swapXY), progress_(progress), totalPoints_(totalPoints) {
  dxf.Blocks().ForEach([this](const TDXFItem& item) {
    if (const auto* block = dynamic_cast<const TDXFBlock*>(&item))
      takenKeys_.insert(DxfBlockNameKey(block->Name()));
  });
}

std::string TKV_DxfExport::ClaimBlockName(std::string_view name) {
  std::string candidate(name);
  const std::string key = DxfBlockNameKey(name);
  if (takenKeys_.insert(key).second) return candidate;
  for (std::size_t n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    if (takenKeys_.insert(key + suffix).second) return candidate + suffix;
  }
}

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
  const std::string block = job.ClaimBlockName(DxfSymbolName(TMDXFile::CleanName(GetName())));
  dxf.Blocks().AddBlock(layer, block, 0, 0).Entities().AddCircle(0, 0, kMarkerRadius);

  TDXFEntities& entities = dxf.Entities();
  // The three layers as draw infos: assigning one reuses the current layer's storage, so
  // switching layers for every item costs no allocation.
  const bool is3D = entities.DrawInfo().Is3D();
  const TDXFDrawInfo markers(layer, is3D);
  const TDXFDrawInfo names(layer + "_Name", is3D);
  const TDXFDrawInfo heights(layer + "_Height", is3D);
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
  const std::string layer = DxfSymbolName(TMDXFile::CleanName(GetName()));
  for (std::int32_t i = 0; i < Count(); ++i)
    PointFile(i)->ExportPointFile(layer, job);
}

// ---------------------------------------------------------------- TKV_Project
void TKV_Project::ExportToDxf(const std::string& fileName, const TKV_ExportProgress* progress) {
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
