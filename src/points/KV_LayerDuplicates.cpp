#include "points/KV_LayerDuplicates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "base/FileTime.h"
#include "base/Resources.h"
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

// The first point of every name of the layer so far, in an open-addressing table of point
// numbers with a byte of each name's hash beside them: about 6.4 bytes a point in all, where
// the points themselves take well over a hundred. `nameAt(number)` gives a point's name.
// A look-up is prepared a few points ahead (Prepare), so that its place in the table is on
// its way to the cache by the time it is needed: the table is far larger than the cache,
// and a name's place in it is random.
template <class NameAt>
class TNameTable {
 public:
  // A name to be looked up, and where it goes in the table.
  struct TLookup {
    std::string name;
    std::size_t slot = 0;
    std::uint8_t tag = 0;
  };

  TNameTable(std::size_t points, NameAt nameAt)
      : nameAt_(std::move(nameAt)),
        slots_(points + points / 4 + 1, 0),
        tags_(slots_.size(), 0),
        hit_(slots_.size(), false) {}

  void Prepare(TLookup& lookup, std::string name) const {
    lookup.name = std::move(name);
    const std::size_t hash = std::hash<std::string_view>{}(lookup.name);
    lookup.tag = static_cast<std::uint8_t>(hash);
    lookup.slot = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash >> 32 ^ hash)) *
         slots_.size()) >>
        32);
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[lookup.slot]);
    __builtin_prefetch(&tags_[lookup.slot]);
#endif
  }

  // Looks the name of point `number` up (the points of a file come one after the other, from
  // `fileStart` on). Gives the first point of the name when that is in an earlier file and
  // this is the first point of the name in its own file; otherwise nothing (a new name is
  // added).
  std::optional<std::size_t> FindOrAdd(std::size_t number, const TLookup& lookup,
                                       std::size_t fileStart) {
    std::size_t slot = lookup.slot;
    for (;; slot = slot + 1 == slots_.size() ? 0 : slot + 1) {
      if (slots_[slot] == 0) {
        slots_[slot] = static_cast<std::uint32_t>(number + 1);
        tags_[slot] = lookup.tag;
        return std::nullopt;
      }
      if (tags_[slot] == lookup.tag && nameAt_(slots_[slot] - 1) == lookup.name) break;
    }
    const std::size_t earlier = slots_[slot] - 1;
    if (earlier >= fileStart || hit_[slot]) return std::nullopt;
    hit_[slot] = true;
    hits_.push_back(static_cast<std::uint32_t>(slot));
    return earlier;
  }

  // The points to come are those of the next file.
  void NextFile() {
    for (const std::uint32_t slot : hits_)
      hit_[slot] = false;
    hits_.clear();
  }

 private:
  NameAt nameAt_;
  std::vector<std::uint32_t> slots_;  // point number + 1, or 0 for none
  std::vector<std::uint8_t> tags_;    // the lowest byte of the name's hash
  std::vector<bool> hit_;             // the current file has had the name already
  std::vector<std::uint32_t> hits_;   // where hit_ is set
};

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
  // (file, earlier point, point) for the points whose name an earlier file has; a file's
  // later points of one name are its own notices already, so only its first one counts.
  struct TPair {
    std::int32_t file;
    std::size_t earlier, number;
  };
  std::vector<TPair> kept;
  TNameTable table(first.back(), [&](std::size_t number) { return pointOf(number).GetName(); });
  constexpr std::size_t kAhead = 8;
  std::array<decltype(table)::TLookup, kAhead> ahead;
  for (std::int32_t f = 0; f < files; ++f) {
    const auto fileIndex = static_cast<std::size_t>(f);
    const std::size_t begin = first[fileIndex], end = first[fileIndex + 1];
    const TKV_PointList& points = layer.PointFile(f)->Points();
    std::int64_t keptOfFile = 0;
    auto prepare = [&](std::size_t number) {
      table.Prepare(ahead[number % kAhead],
                    points.Point(static_cast<std::int32_t>(number - begin))->GetName());
    };
    for (std::size_t number = begin; number < std::min(begin + kAhead, end); ++number)
      prepare(number);
    for (std::size_t number = begin; number < end; ++number) {
      const std::optional<std::size_t> earlier =
          table.FindOrAdd(number, ahead[number % kAhead], begin);
      if (number + kAhead < end) prepare(number + kAhead);
      if (!earlier) continue;
      if (keptOfFile >= TKV_ReadReport::kMaxMessages)
        ++result.leftOut[fileIndex];
      else
        ++keptOfFile, kept.push_back({f, *earlier, number});
    }
    table.NextFile();
  }
  // Their lines: each file concerned read again up to the last point needed of it.
  std::vector<std::size_t> needed(static_cast<std::size_t>(files), 0);
  for (const TPair& pair : kept)
    for (const std::size_t number : {pair.number, pair.earlier}) {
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
  for (const TPair& pair : kept) {
    const TKV_Point& point = pointOf(pair.number);
    const TKV_Point& before = pointOf(pair.earlier);
    result.found.push_back({pair.file, lineOf(pair.number), fileOf(pair.earlier),
                            lineOf(pair.earlier), point.GetName(), SamePlace(point, before)});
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
