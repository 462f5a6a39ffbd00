// TKV_PointReader: turns the lines of a point file into points, as the read options say, and
// reports what it found: a message and a record per error (the count and the messages of the
// tool's own format) and notices of what may be lost or misread. The point file runs it at
// every read; a format page can run it on the first lines of a file for a preview.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "points/KV_Point.h"
#include "points/KV_ReadOptions.h"
#include "points/KV_ReadProblem.h"
#include "points/TextLines.h"

namespace korvel {

// What a read found besides the points.
struct TKV_ReadReport {
  // After this many messages (and notices) one more tells how many further ones there were.
  static constexpr std::int32_t kMaxMessages = 1000;

  // One message per error, in order (the count errors give two where they give one record).
  std::vector<std::string> messages;
  // One record per error, in order; of failing data lines only the first kMaxMessages.
  std::vector<TKV_ReadProblem> problems;
  // What may be lost or misread, in order of the lines (whole-file notices first).
  std::vector<TKV_ReadNotice> notices;
  // Every error, also those beyond kMaxMessages.
  std::int32_t errorCount = 0;
  // The points read, whether the list keeps them or they were only counted
  // (TKV_PointReader::SetKeepPoints).
  std::int32_t pointCount = 0;

  void Clear();
  // Adds a notice; after kMaxMessages of them, Finish counts the rest in one.
  void AddNotice(TKV_ReadNotice notice);
  // Adds the messages and the notice of what was left out.
  void Finish();

 private:
  std::int32_t noticesLeftOut_ = 0;
};

class TKV_PointReader {
 public:
  // Points are added to `points` (owned by `pointOwner`'s list), problems to `report`.
  TKV_PointReader(const TKV_ReadOptions& options, TKV_PointList& points, TKV_ReadReport& report);
  // With false, every line is read and checked as always, but its point is only counted
  // (TKV_ReadReport::pointCount), not added to the list: for a caller that needs the counts
  // and the messages alone, which then costs no memory per point.
  void SetKeepPoints(bool keep) { keepPoints_ = keep; }

  // Reads `lines`. Lines from `lineLimit` on are not looked at, as if the file ended there,
  // except that the count line is checked against the whole file and no notice is made of
  // what the limit leaves unread (a preview of the first lines).
  void Read(const TTextLines& lines,
            std::size_t lineLimit = std::numeric_limits<std::size_t>::max());
  // The lines (indexes into `lines`) that the first `count` points of Read come from, found
  // without keeping a point or a report: what the points and the report hold is unchanged.
  std::vector<std::size_t> PointLines(const TTextLines& lines, std::size_t count);

 private:
  struct Impl;
  const TKV_ReadOptions& options_;
  TKV_PointList& points_;
  TKV_ReadReport& report_;
  bool keepPoints_ = true;
};

// The notice of the encoding `decoded` was read in, when the reader chose it (`chosen` is
// Auto) and it was not UTF-8; without text otherwise.
TKV_ReadNotice EncodingNotice(const TKV_DecodedText& decoded, TKV_Encoding chosen);

// The first `maxLines` lines of the point file `bytes`, read with `options` into `points`
// (cleared first) and a report, without a point file: a preview of a format. The report has
// the encoding's notice as a read of the file has it; `lines`, when given, receives all the
// file's lines as decoded.
TKV_ReadReport PreviewPointFile(std::string bytes, const TKV_ReadOptions& options,
                                std::size_t maxLines, TKV_PointList& points,
                                TTextLines* lines = nullptr);

}  // namespace korvel
