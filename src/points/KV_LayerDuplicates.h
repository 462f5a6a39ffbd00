// Point names that two point files of one layer both have: the same point measured twice,
// or two points given one name. Each point file's own names met twice are the reader's
// notices (KV_PointReader.h); these are the ones between files, found when all files of the
// layer have been read. Files whose points are named by their number have no names to
// compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "points/KV_ReadProblem.h"

namespace korvel {

class TKV_DxfLayer;
class TKV_PointFile;

// A name of a point file that an earlier point file of the layer has too.
struct TKV_LayerDuplicate {
  std::int32_t file = 0;         // the point file (its place in the layer) with the name again
  std::int64_t line = 0;         // its line there, as an editor numbers it
  std::int32_t earlierFile = 0;  // the first point file of the layer with the name
  std::int64_t earlierLine = 0;  // the first line there with it
  std::string name;
  // X, Y and the height (or the lack of one) are the same.
  bool sameCoordinates = false;
};

struct TKV_LayerDuplicates {
  // Per point file, the first point of each name that an earlier file has, against that
  // earlier file's first point of the name; ordered by file, then by line. Of one file at
  // most TKV_ReadReport::kMaxMessages.
  std::vector<TKV_LayerDuplicate> found;
  // Per point file of the layer, how many more there were.
  std::vector<std::int64_t> leftOut;

  // The notices of the point file at `file` of `layer` (whose duplicates these are): one per
  // duplicate ("Строка 7: точка "P1" (файл b.txt) есть и в файле a.txt, строка 3;
  // координаты совпадают"), then one of those left out.
  std::vector<TKV_ReadNotice> NoticesOf(const TKV_DxfLayer& layer, std::int32_t file) const;
  // The duplicates of the point file at `file`.
  std::vector<const TKV_LayerDuplicate*> Of(std::int32_t file) const;
};

// The duplicates between the point files of `layer` as they were last read. The lines are
// found by reading the files concerned again up to the last point needed, keeping nothing
// (TKV_PointFile::PointLines); a layer of one file costs nothing.
TKV_LayerDuplicates FindLayerDuplicates(const TKV_DxfLayer& layer);

// How a point file is named in such a notice: its file name without folder, or its whole
// path when the other file has the same name.
std::string DuplicateFileName(const TKV_PointFile& file, const TKV_PointFile& other);

}  // namespace korvel
