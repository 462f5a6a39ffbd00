// Finding points by name across a project: every point whose name holds the text looked for,
// whole or in part, with no regard to case (Cyrillic and Latin letters alike), in the order
// of the tree (layers, their files, the files' lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel {

class TMObject;
class TKV_DxfLayer;
class TKV_PointFile;
class TKV_Point;

// One point found: the point, its place among its file's points, its file and the file's
// layer (none for a file outside a layer).
struct TKV_FoundPoint {
  const TKV_Point* point = nullptr;
  std::int32_t index = 0;
  const TKV_PointFile* file = nullptr;
  const TKV_DxfLayer* layer = nullptr;
};

// The points below `root` (a project, a layer or a point file) whose names hold `text`; at
// most `limit` of them. A text of blanks only finds nothing.
std::vector<TKV_FoundPoint> FindPointsByName(const TMObject& root, std::string_view text,
                                             std::size_t limit = 10000);

}  // namespace korvel
