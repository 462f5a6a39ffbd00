#include "points/KV_LayerDuplicates.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "base/FileTime.h"
#include "base/Resources.h"
#include "points/KV_NameKeys.h"
#include "points/KV_PointReader.h"
#include "points/KV_Project.h"

namespace korvel {
namespace {

bool SamePlace(const TKV_Point& a, const TKV_Point& b) {
  return a.X() == b.X() && a.Y() == b.Y() && a.HasHeight() == b.HasHeight() &&
         (!a.HasHeight() || a.Height() == b.Height());
}

bool HasNames(const TKV_PointFile& file) {
  return LineFormatOf(file.ReadOptions(), file.ReadOptions().separator).HasNames();
}

}  // namespace

std::string DuplicateFileName(const TKV_PointFile& file, const TKV_PointFile& other) {
  const std::string own = FromPath(ToPath(file.FileName()).filename());
  const std::string theirs = FromPath(ToPath(other.FileName()).filename());
  return own == theirs ? file.FileName() : own;
}

TKV_LayerDuplicates FindLayerDuplicates(const TKV_DxfLayer& layer) {
  TKV_LayerDuplicates result;
  const std::int32_t files = layer.Count();
  result.leftOut.assign(static_cast<std::size_t>(files), 0);
  std::int32_t named = 0;
  for (std::int32_t f = 0; f < files; ++f)
    named += HasNames(*layer.PointFile(f)) && layer.PointFile(f)->Points().Count() ? 1 : 0;
  if (named < 2) return result;

  // Every point of the files with names, by its number across the layer.
  std::vector<std::size_t> first(static_cast<std::size_t>(files) + 1, 0);
  for (std::int32_t f = 0; f < files; ++f) {
    const TKV_PointFile& file = *layer.PointFile(f);
    first[static_cast<std::size_t>(f) + 1] =
        first[static_cast<std::size_t>(f)] +
        (HasNames(file) ? static_cast<std::size_t>(file.Points().Count()) : 0);
  }
  auto fileOf = [&first](std::size_t number) {
    return static_cast<std::int32_t>(std::upper_bound(first.begin(), first.end(), number) -
                                     first.begin() - 1);
  };
  auto pointOf = [&](std::size_t number) -> const TKV_Point& {
    const std::int32_t f = fileOf(number);
    return *layer.PointFile(f)->Points().Point(
        static_cast<std::int32_t>(number - first[static_cast<std::size_t>(f)]));
  };
  TKV_NameKeys keys;
  for (std::size_t number = 0; number < first.back(); ++number)
    keys.Add(pointOf(number).GetName(), number);

  // (file, earlier point, point) for the points whose name an earlier file has; a file's
  // later points of one name are its own notices already, so only its first one counts.
  struct TPair {
    std::int32_t file;
    std::size_t earlier, number;
  };
  std::vector<TPair> pairs;
  keys.Duplicates([&](std::size_t number) { return pointOf(number).GetName(); },
                  [&](std::size_t number, std::size_t earlier) {
                    if (fileOf(number) != fileOf(earlier))
                      pairs.push_back({fileOf(number), earlier, number});
                  });
  std::sort(pairs.begin(), pairs.end(), [](const TPair& a, const TPair& b) {
    return std::tie(a.file, a.earlier, a.number) < std::tie(b.file, b.earlier, b.number);
  });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const TPair& a, const TPair& b) {
                            return a.file == b.file && a.earlier == b.earlier;
                          }),
              pairs.end());
  // In the order of the points, which is that of the lines.
  std::sort(pairs.begin(), pairs.end(),
            [](const TPair& a, const TPair& b) { return a.number < b.number; });
  // The duplicates kept, at most kMaxMessages per file; the others counted.
  std::vector<const TPair*> kept;
  std::vector<std::int64_t> keptOf(static_cast<std::size_t>(files), 0);
  for (const TPair& pair : pairs) {
    const auto f = static_cast<std::size_t>(pair.file);
    if (keptOf[f] >= TKV_ReadReport::kMaxMessages)
      ++result.leftOut[f];
    else
      ++keptOf[f], kept.push_back(&pair);
  }
  // Their lines: each file concerned read again up to the last point needed of it.
  std::vector<std::size_t> needed(static_cast<std::size_t>(files), 0);
  for (const TPair* pair : kept)
    for (const std::size_t number : {pair->number, pair->earlier}) {
      const auto f = static_cast<std::size_t>(fileOf(number));
      needed[f] = std::max(needed[f], number - first[f] + 1);
    }
  std::vector<std::vector<std::size_t>> lines(static_cast<std::size_t>(files));
  for (std::int32_t f = 0; f < files; ++f)
    lines[static_cast<std::size_t>(f)] =
        layer.PointFile(f)->PointLines(needed[static_cast<std::size_t>(f)]);
  auto lineOf = [&](std::size_t number) {
    const auto f = static_cast<std::size_t>(fileOf(number));
    const std::size_t index = number - first[f];
    return index < lines[f].size() ? static_cast<std::int64_t>(lines[f][index]) + 1 : 0;
  };
  for (const TPair* pair : kept) {
    const TKV_Point& point = pointOf(pair->number);
    const TKV_Point& before = pointOf(pair->earlier);
    result.found.push_back({pair->file, lineOf(pair->number), fileOf(pair->earlier),
                            lineOf(pair->earlier), point.GetName(), SamePlace(point, before)});
  }
  return result;
}

std::vector<const TKV_LayerDuplicate*> TKV_LayerDuplicates::Of(std::int32_t file) const {
  std::vector<const TKV_LayerDuplicate*> of;
  for (const TKV_LayerDuplicate& d : found)
    if (d.file == file) of.push_back(&d);
  return of;
}

std::vector<TKV_ReadNotice> TKV_LayerDuplicates::NoticesOf(const TKV_DxfLayer& layer,
                                                           std::int32_t file) const {
  std::vector<TKV_ReadNotice> notices;
  for (const TKV_LayerDuplicate* d : Of(file)) {
    const TKV_PointFile& own = *layer.PointFile(d->file);
    const TKV_PointFile& other = *layer.PointFile(d->earlierFile);
    TKV_TextMaker text = ResTextMaker(
        d->sameCoordinates ? RS::rskv_notice_layerdupsame : RS::rskv_notice_layerdupother, d->line,
        d->name, DuplicateFileName(own, other), DuplicateFileName(other, own), d->earlierLine);
    notices.push_back({d->line, TKV_NoticeKind::DuplicateInLayer, text(), d->name, text});
  }
  const std::int64_t left = file >= 0 && static_cast<std::size_t>(file) < leftOut.size()
                                ? leftOut[static_cast<std::size_t>(file)]
                                : 0;
  if (left > 0)
    notices.push_back({0, TKV_NoticeKind::MoreNotices, FormatRes(RS::rskv_notice_more, left),
                       std::to_string(left), ResTextMaker(RS::rskv_notice_more, left)});
  return notices;
}

}  // namespace korvel
