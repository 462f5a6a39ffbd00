/*
 * Asks the system for the path of the running executable and derives its folder from that.
 */
#include "platform/ProgramFile.h"

#include <filesystem>
#include <system_error>

#include "base/FileTime.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "base/Text.h"
#endif

namespace korvel {

std::string ProgramFilePath() {
#ifdef _WIN32
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, ...) and the call is repeated.
    if (length < buffer.size())
      return Utf16ToUtf8(
          std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : FromPath(path);
#endif
}

std::string ProgramFolder() {
  const std::string program = ProgramFilePath();
  if (program.empty()) return {};
  // Appending an empty name adds the separator: "/usr/bin/korvel-cli" becomes "/usr/bin", then
  // "/usr/bin/".
  return FromPath(ToPath(program).parent_path() / "");
}

}  // namespace korvel
