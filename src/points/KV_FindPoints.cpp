/*
 * Walks the tree from the given root down to its point files and collects the points whose
 * case-folded name contains the case-folded text. The root's dynamic type picks where TSearch
 * starts: a project goes through its layers, a layer through its files, a file through its points.
 * One result list serves the whole walk, so reaching the limit stops it at every level.
 */
#include "points/KV_FindPoints.h"

#include <string>

#include "base/Text.h"
#include "platform/CaseFold.h"
#include "points/KV_Point.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

struct TSearch {
  std::string wanted;  // folded
  std::size_t limit;
  std::vector<TKV_FoundPoint> found;
  std::string folded;  // scratch

  bool Full() const { return found.size() >= limit; }

  void File(const TKV_PointFile& file, const TKV_DxfLayer* layer) {
    const TKV_PointList& points = file.Points();
    for (std::int32_t i = 0; i < points.Count() && !Full(); ++i) {
      const TKV_Point* point = points.Point(i);
      // AppendFoldCase adds to the buffer: without the clear, earlier names would match as well.
      folded.clear();
      AppendFoldCase(folded, point->GetName());
      if (folded.find(wanted) != std::string::npos) found.push_back({point, i, &file, layer});
    }
  }
  void Layer(const TKV_DxfLayer& layer) {
    for (std::int32_t i = 0; i < layer.Count() && !Full(); ++i)
      File(*layer.PointFile(i), &layer);
  }
};

}  // namespace

std::vector<TKV_FoundPoint> FindPointsByName(const TMObject& root, std::string_view text,
                                             std::size_t limit) {
  TSearch search{FoldCase(Trim(text)), limit, {}, {}};
  // An empty text would be found in every name.
  if (search.wanted.empty() || limit == 0) return {};
  if (const auto* project = dynamic_cast<const TKV_Project*>(&root)) {
    for (std::int32_t i = 0; i < project->Count() && !search.Full(); ++i)
      search.Layer(*project->Layer(i));
  } else if (const auto* layer = dynamic_cast<const TKV_DxfLayer*>(&root)) {
    search.Layer(*layer);
  } else if (const auto* file = dynamic_cast<const TKV_PointFile*>(&root)) {
    search.File(*file, dynamic_cast<const TKV_DxfLayer*>(file->Container()));
  }
  return std::move(search.found);
}

}  // namespace korvel
