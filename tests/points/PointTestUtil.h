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

#include "base/FileTime.h"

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

// Moves the file's modification time by `seconds`, so a reload sees a change even when the
// file was rewritten within the file system's time resolution.
inline void ShiftFileTime(const std::string& path, int seconds) {
  const auto p = ToPath(path);
  std::filesystem::last_write_time(
      p, std::filesystem::last_write_time(p) + std::chrono::seconds(seconds));
}

}  // namespace korvel::test
