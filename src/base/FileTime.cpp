#include "base/FileTime.h"

#include <chrono>
#include <cstdint>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace korvel {

std::filesystem::path ToPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string FromPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(ToPath(path), ec);
}

bool IsSameFile(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(ToPath(a), ToPath(b), ec) && !ec;
}

TDateTime FileDateTime(std::string_view path) {
  if (path.empty()) return -1;
#ifdef _WIN32
  // The C run-time (and so std::filesystem of mingw-w64) gives whole seconds; the file
  // system keeps 100 ns, as Linux keeps nanoseconds: two writes within a second differ.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ToPath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  const std::int64_t ticks =  // 100 ns since 1601-01-01, then since 1970-01-01
      static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime) -
      116444736000000000;
  const std::chrono::nanoseconds ns(ticks * 100);
#else
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(ToPath(path), ec);
  if (ec) return -1;
  const auto sys = std::chrono::file_clock::to_sys(time);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch());
#endif
  const auto secs = std::chrono::floor<std::chrono::seconds>(ns);
  const auto frac = ns - secs;
  // Whole seconds and the fraction separately, so the fraction keeps what the double can hold.
  return 25569.0 + static_cast<double>(secs.count()) / 86400.0 +
         static_cast<double>(frac.count()) / 86400e9;
}

std::string FileTitle(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace korvel
