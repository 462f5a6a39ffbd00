// TKV_PreviewScene: the points of a project, a layer or a point file as the export places
// them (TKV_PointLayout with the project's drawing options), kept in a grid of cells so that
// a view finds the points it shows, and the point under the pointer, without visiting the
// others. It holds positions, the colours the drawing gives the layers and links to the
// point files; whoever owns it builds it anew when the files change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "points/KV_DrawOptions.h"

namespace korvel {
class TMObject;
class TKV_PointFile;
class TKV_Point;
class TKV_Project;
}  // namespace korvel

namespace korvel::shell {

class TKV_PreviewScene {
 public:
  // A point file of the scene and the layer it lies in (its place among the project's
  // layers; 0 for a scene of one layer or file without a project).
  // The colours are those of the drawing's LAYER table (colour numbers of the palette), 0
  // when the drawing gives the layers none.
  struct TColours {
    std::int32_t marker = 0;
    std::int32_t name = 0;
    std::int32_t height = 0;
    std::int32_t code = 0;
  };
  struct TFile {
    const TKV_PointFile* file = nullptr;
    std::int32_t layer = 0;
    std::int32_t markerColour = 0;
    std::int32_t nameColour = 0;
    std::int32_t heightColour = 0;
    std::int32_t codeColour = 0;
    // With code layers and layer colours: the colours of each code's layers (the file's own
    // first, as above), and which of them each point has (by its place in the file).
    std::vector<TColours> codeSets;
    std::vector<std::uint32_t> pointSets;
  };
  // A position in the drawing.
  struct TPos {
    double x = 0;
    double y = 0;
  };
  // One marker: its drawing position, its file (index into Files) and its place there.
  struct TItem {
    TPos pos;
    std::uint32_t file = 0;
    std::int32_t index = 0;
  };
  // A rectangle of the drawing.
  struct TBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool Empty() const { return right < left || top < bottom; }
  };

  // The points of `object` (a project, a layer or a point file; anything else: none) with the
  // project's swap option.
  void Build(const TMObject* object);
  void Clear();

  const std::vector<TFile>& Files() const { return files_; }
  const std::vector<TItem>& Items() const { return items_; }
  std::size_t Count() const { return items_.size(); }
  // The markers' extent; empty without points.
  const TBox& Bounds() const { return bounds_; }
  const TKV_Point& PointOf(const TItem& item) const;
  // The colours of an item's layers: its code's, or else its file's.
  TColours ColoursOf(const TItem& item) const;
  // How the drawing places the points' markers and labels.
  const TKV_PointLayout& Layout() const { return layout_; }

  // Calls `visit(item)` for every item in a cell that meets `box` (a few beyond it).
  template <class Visit>
  void ForEachIn(const TBox& box, Visit&& visit) const {
    if (items_.empty()) return;
    int c0, c1, r0, r1;
    if (!CellRange(box, c0, c1, r0, r1)) return;
    for (int r = r0; r <= r1; ++r) {
      const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
      const std::uint32_t first = cellStart_[row + static_cast<std::size_t>(c0)];
      const std::uint32_t last = cellStart_[row + static_cast<std::size_t>(c1) + 1];
      for (std::uint32_t i = first; i < last; ++i)
        visit(items_[i]);
    }
  }
  // The item nearest to `at` within `radius`, or none.
  const TItem* Nearest(TPos at, double radius) const;

 private:
  void Index();
  // The colours of the drawing's layers, when the project's options give them.
  void Colour(const TKV_Project& project);
  bool CellRange(const TBox& box, int& c0, int& c1, int& r0, int& r1) const;

  TKV_PointLayout layout_{TKV_DrawOptions(), true};
  std::vector<TFile> files_;
  std::vector<TItem> items_;  // sorted by cell, row by row
  std::vector<std::uint32_t> cellStart_;
  TBox bounds_{0, 0, -1, -1};
  int columns_ = 0;
  int rows_ = 0;
  double cellWidth_ = 1;
  double cellHeight_ = 1;
};

}  // namespace korvel::shell
