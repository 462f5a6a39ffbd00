// Helpers shared by the point-data tests and the korvel-cli tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileTime.h"
#include "common/DxfText.h"
#include "common/Files.h"
#include "points/KV_PointFile.h"

namespace korvel::test {

// Reads `content` with `options` twice, keeping the points and only counting them
// (SetKeepPoints): both reads must say the same of the file (the count, the display text,
// the messages, problems and notices), and the counting read keeps no point.
inline void ExpectCountingReadsAlike(const std::string& content, const TKV_ReadOptions& options,
                                     const std::string& what) {
  auto kept = NewObject<TKV_PointFile>();
  auto counted = NewObject<TKV_PointFile>();
  counted->SetKeepPoints(false);
  for (TKV_PointFile* file : {kept.get(), counted.get()}) {
    file->SetReadOptions(options);
    file->ReadText(content);
  }
  EXPECT_EQ(kept->Points().Count(), counted->PointCount()) << what;
  EXPECT_EQ(kept->Points().Count(), kept->PointCount()) << what;
  EXPECT_EQ(0, counted->Points().Count()) << what;
  EXPECT_EQ(kept->DisplayText(0), counted->DisplayText(0)) << what;
  EXPECT_EQ(kept->ErrorCount(), counted->ErrorCount()) << what;
  EXPECT_EQ(kept->Messages(), counted->Messages()) << what;
  const auto problems = [](const TKV_PointFile& file) {
    std::vector<std::string> seen;
    for (const TKV_ReadProblem& p : file.Problems())
      seen.push_back(std::to_string(p.line) + " " + std::to_string(static_cast<int>(p.kind)) + " " +
                     p.text + " " + std::to_string(p.textCut));
    return seen;
  };
  EXPECT_EQ(problems(*kept), problems(*counted)) << what;
  const auto notices = [](const TKV_PointFile& file) {
    std::vector<std::string> seen;
    for (const TKV_ReadNotice& n : file.Notices())
      seen.push_back(std::to_string(n.line) + " " + std::to_string(static_cast<int>(n.kind)) + " " +
                     n.text + " " + n.detail);
    return seen;
  };
  EXPECT_EQ(notices(*kept), notices(*counted)) << what;
}

// Moves the file's modification time by `seconds`, so a reload sees a change even when the
// file was rewritten within the file system's time resolution.
inline void ShiftFileTime(const std::string& path, int seconds) {
  const auto p = ToPath(path);
  std::filesystem::last_write_time(
      p, std::filesystem::last_write_time(p) + std::chrono::seconds(seconds));
}

}  // namespace korvel::test
