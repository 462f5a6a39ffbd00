/*
 * Turns a project, layer or point file into a flat list of drawing positions that can be searched
 * by area. Build collects the files, works out their export colours if the options ask for them,
 * places each point and hands over to Index, which sorts the items into a grid of cells. Nearest
 * then looks only at the part of the grid around a position. Items hold places in the file list
 * and in the file's points, not copies, so the scene must be cleared or rebuilt before those files
 * change or go.
 */
#include "korvel/ui/KV_PreviewScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "dxf/DXFNames.h"
#include "dxf/DXFTables.h"
#include "points/KV_Export.h"
#include "points/KV_Project.h"

namespace korvel::shell {
namespace {

// About this many points share a cell; the grid has at most kMaxCells cells a side.
constexpr double kPointsPerCell = 16;
constexpr int kMaxCells = 1024;

}  // namespace

void TKV_PreviewScene::Clear() {
  files_.clear();
  items_.clear();
  cellStart_.clear();
  // Right and top below left and bottom mark a box without points; Index leaves it so when there
  // are no items.
  bounds_ = TBox{0, 0, -1, -1};
  columns_ = rows_ = 0;
}

void TKV_PreviewScene::Build(const TMObject* object) {
  Clear();
  auto* project = dynamic_cast<const TKV_Project*>(object);
  auto* layer = dynamic_cast<const TKV_DxfLayer*>(object);
  auto* file = dynamic_cast<const TKV_PointFile*>(object);
  // The project the object belongs to gives the swap option and the layers' places.
  for (const TMObject* up = object; up && !project; up = up->Container())
    project = dynamic_cast<const TKV_Project*>(up);
  if (!layer && file) layer = dynamic_cast<const TKV_DxfLayer*>(file->Container());
  layout_ = project ? TKV_PointLayout(project->DrawOptions(), project->SwapXY())
                    : TKV_PointLayout(TKV_DrawOptions(), true);
  auto placeOf = [project](const TKV_DxfLayer* l) {
    // A layer the project does not find counts as place 0, so the place is never negative.
    return project && l ? std::max(0, project->IndexOf(l)) : 0;
  };

  auto add = [this](const TKV_PointFile* added, std::int32_t place) {
    TFile& entry = files_.emplace_back();
    entry.file = added;
    entry.layer = place;
  };
  if (file) {
    add(file, placeOf(layer));
  } else if (layer) {
    for (std::int32_t i = 0; i < layer->Count(); ++i)
      add(layer->PointFile(i), placeOf(layer));
  } else if (project && object == project) {
    for (std::int32_t l = 0; l < project->Count(); ++l)
      for (std::int32_t i = 0; i < project->Layer(l)->Count(); ++i)
        add(project->Layer(l)->PointFile(i), l);
  }

  if (project && project->DrawOptions().LayerColours) Colour(*project);

  std::size_t total = 0;
  for (const TFile& f : files_)
    total += static_cast<std::size_t>(f.file->Points().Count());
  items_.reserve(total);
  for (std::uint32_t f = 0; f < files_.size(); ++f) {
    const TKV_PointList& points = files_[f].file->Points();
    for (std::int32_t i = 0; i < points.Count(); ++i) {
      TPos pos;
      layout_.Position(*points.Point(i), pos.x, pos.y);
      // One infinite or NaN position would spoil the bounds and the cell numbers of all the rest.
      // The item keeps the point's index in its file, so skipped points do not shift later ones.
      if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) continue;
      items_.push_back({pos, f, i});
    }
  }
  Index();
}

// Goes through the whole project even when one file is shown: a colour depends on how many names
// came before it in the table, so a part alone would be coloured differently.
void TKV_PreviewScene::Colour(const TKV_Project& project) {
  // The export's LAYER table: for every point file in export order the layers its entities
  // first use (its own, then those of its codes), each new name the next distinct colour.
  const TKV_DrawOptions& draw = project.DrawOptions();
  TDXFLayerTable table;
  TKV_DrawingLayers drawing(draw);
  if (draw.CodeLayers)
    for (std::int32_t l = 0; l < project.Count(); ++l)
      drawing.Of(project.Layer(l)->DrawingLayer());
  std::unordered_map<const TKV_PointFile*, TKV_FileLayers> fileLayers;
  for (std::int32_t l = 0; l < project.Count(); ++l) {
    const TKV_DxfLayer& layer = *project.Layer(l);
    const std::string markers = layer.DrawingLayer();
    for (std::int32_t i = 0; i < layer.Count(); ++i) {
      const TKV_PointFile* file = layer.PointFile(i);
      TKV_FileLayers layers = drawing.OfFile(file->Points(), markers);
      for (const TKV_PointLayers& set : layers.sets)
        for (const std::string* name : drawing.InOrder(set))
          table.AddLayer(*name, DXFDistinctColour(table.Entries().size()));
      fileLayers.emplace(file, std::move(layers));
    }
  }
  std::unordered_map<std::string, std::int32_t> colours;
  for (const TDXFLayerTable::TEntry& entry : table.Entries())
    colours.emplace(DxfBlockNameKey(entry.Name), entry.Colour);
  auto colourOf = [&colours](const std::string& name) {
    const auto found = colours.find(DxfBlockNameKey(name));
    // 0 stands for no colour; a file whose marker colour is 0 is painted by its tree layer
    // instead.
    return found == colours.end() ? std::int32_t{0} : found->second;
  };
  auto coloursOf = [&](const TKV_PointLayers& set) {
    return TColours{colourOf(set.markers), colourOf(set.names), colourOf(set.heights),
                    colourOf(set.codes)};
  };
  for (TFile& file : files_) {
    const auto found = fileLayers.find(file.file);
    if (found == fileLayers.end()) continue;
    const TColours own = coloursOf(found->second.sets.front());
    file.markerColour = own.marker;
    file.nameColour = own.name;
    file.heightColour = own.height;
    file.codeColour = own.code;
    if (found->second.pointSets.empty()) continue;
    // The numbers in pointSets are places in codeSets, so the sets are copied in their order, the
    // file's own first.
    for (const TKV_PointLayers& set : found->second.sets)
      file.codeSets.push_back(coloursOf(set));
    file.pointSets = std::move(found->second.pointSets);
  }
}

TKV_PreviewScene::TColours TKV_PreviewScene::ColoursOf(const TItem& item) const {
  const TFile& file = files_[item.file];
  if (!file.pointSets.empty())
    return file.codeSets[file.pointSets[static_cast<std::size_t>(item.index)]];
  return {file.markerColour, file.nameColour, file.heightColour, file.codeColour};
}

const TKV_Point& TKV_PreviewScene::PointOf(const TItem& item) const {
  return *files_[item.file].file->Points().Point(item.index);
}

void TKV_PreviewScene::Index() {
  if (items_.empty()) return;
  bounds_ = {items_[0].pos.x, items_[0].pos.y, items_[0].pos.x, items_[0].pos.y};
  for (const TItem& item : items_) {
    bounds_.left = std::min(bounds_.left, item.pos.x);
    bounds_.right = std::max(bounds_.right, item.pos.x);
    bounds_.bottom = std::min(bounds_.bottom, item.pos.y);
    bounds_.top = std::max(bounds_.top, item.pos.y);
  }
  // 1600 points give sqrt(1600 / 16) = 10 cells a side, 100 in all. Fewer than 16 points still get
  // one cell.
  const int side =
      std::clamp(static_cast<int>(std::sqrt(static_cast<double>(items_.size()) / kPointsPerCell)),
                 1, kMaxCells);
  columns_ = rows_ = side;
  // A single point, or points in a straight upright or level line, have no extent in a direction;
  // the least size keeps the divisions by it valid.
  cellWidth_ = std::max((bounds_.right - bounds_.left) / side, 1e-9);
  cellHeight_ = std::max((bounds_.top - bounds_.bottom) / side, 1e-9);

  // A counting sort of the items by cell.
  auto cellOf = [this](const TPos& p) {
    // A point on the right edge gives a quotient of about the column count, say 10 of 10, and is
    // put into the last column, 9.
    const int c = std::clamp(static_cast<int>((p.x - bounds_.left) / cellWidth_), 0, columns_ - 1);
    const int r = std::clamp(static_cast<int>((p.y - bounds_.bottom) / cellHeight_), 0, rows_ - 1);
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(c);
  };
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  // Counts go one place further on, so that the running sum turns them into starts. Counts 2, 0, 3
  // are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: cell c runs from entry c up to entry c + 1,
  // and cell 1 is empty.
  for (const TItem& item : items_)
    ++cellStart_[cellOf(item.pos) + 1];
  for (std::size_t i = 1; i <= cells; ++i)
    cellStart_[i] += cellStart_[i - 1];
  // The write positions move on as items are placed, so they are a copy; cellStart_ must keep the
  // starts.
  std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  std::vector<TItem> sorted(items_.size());
  for (const TItem& item : items_)
    sorted[next[cellOf(item.pos)]++] = item;
  items_.swap(sorted);
}

bool TKV_PreviewScene::CellRange(const TBox& box, int& c0, int& c1, int& r0, int& r1) const {
  // Clamping below would move a box wholly outside onto the edge cells, so it is turned away
  // first; the four numbers are then left unset.
  if (box.right < bounds_.left || box.left > bounds_.right || box.top < bounds_.bottom ||
      box.bottom > bounds_.top)
    return false;
  auto cell = [](double v, double origin, double size, int count) {
    // Clamped while still a double, since a far-off value would not fit an int.
    return static_cast<int>(std::clamp(std::floor((v - origin) / size), 0.0, count - 1.0));
  };
  c0 = cell(box.left, bounds_.left, cellWidth_, columns_);
  c1 = cell(box.right, bounds_.left, cellWidth_, columns_);
  r0 = cell(box.bottom, bounds_.bottom, cellHeight_, rows_);
  r1 = cell(box.top, bounds_.bottom, cellHeight_, rows_);
  return true;
}

// The result points into the item list and holds only until the next Clear or Build; it is null
// when nothing lies within the radius.
const TKV_PreviewScene::TItem* TKV_PreviewScene::Nearest(TPos at, double radius) const {
  const TItem* best = nullptr;
  double bestDistance = radius * radius;
  ForEachIn({at.x - radius, at.y - radius, at.x + radius, at.y + radius}, [&](const TItem& item) {
    const double dx = item.pos.x - at.x;
    const double dy = item.pos.y - at.y;
    const double d = dx * dx + dy * dy;
    // The search box is a square, so its corners are sorted out here: with radius 5, a point 4 and
    // 4 away has 32 against 25 and is refused, one 3 and 4 away just counts. Among equally near
    // points the last visited wins.
    if (d <= bestDistance) {
      bestDistance = d;
      best = &item;
    }
  });
  return best;
}

}  // namespace korvel::shell
