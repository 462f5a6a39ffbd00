// Helpers shared by the point-data tests and the korvel-cli tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "base/FileTime.h"
#include "common/DxfText.h"
#include "common/Files.h"

namespace korvel::test {

// Moves the file's modification time by `seconds`, so a reload sees a change even when the
// file was rewritten within the file system's time resolution.
inline void ShiftFileTime(const std::string& path, int seconds) {
  const auto p = ToPath(path);
  std::filesystem::last_write_time(
      p, std::filesystem::last_write_time(p) + std::chrono::seconds(seconds));
}

}  // namespace korvel::test
