// Helpers shared by the point-data tests and the korvel-cli tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileTime.h"
#include "points/KV_PointFile.h"

namespace korvel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("korvel-points-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The UTF-8 path of `name` inside the folder.
  std::string Path(std::string_view name) const { return FromPath(path_ / ToPath(name)); }

  // Writes `bytes` exactly (binary) as the file `name`; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = Path(name);
    std::ofstream out(ToPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines joined as a DXF file has them: each ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines)
    (text += line) += "\r\n";
  return text;
}

// The body of a section ("HEADER", "BLOCKS", "ENTITIES") of a written drawing.
inline std::string SectionBody(const std::string& file, std::string_view name) {
  const std::string start = CrLf({"0", "SECTION", "2", name});
  const auto from = file.find(start);
  if (from == std::string::npos) return "<no section>";
  const auto body = from + start.size();
  return file.substr(body, file.find(CrLf({"0", "ENDSEC"}), body) - body);
}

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
