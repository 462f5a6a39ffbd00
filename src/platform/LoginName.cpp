/*
 * Asks the system for the account the process runs under; outside Windows the environment is only
 * a fallback.
 */
#include "platform/LoginName.h"

#include <cstdlib>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "base/Text.h"
#else
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace korvel {

std::string LoginName() {
#ifdef _WIN32
  wchar_t buffer[257];  // UNLEN + 1
  DWORD size = 257;
  // On return `size` counts the terminating zero: "ann" gives 4, and 3 characters are kept.
  if (::GetUserNameW(buffer, &size) && size > 0)
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), size - 1));
  return {};
#else
  long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it knows no limit.
  std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // An unknown user ID also returns 0, but leaves `found` null.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && found->pw_name[0] != '\0')
    return found->pw_name;
  for (const char* name : {"LOGNAME", "USER"})
    if (const char* value = std::getenv(name); value && value[0] != '\0') return value;
  return {};
#endif
}

}  // namespace korvel
