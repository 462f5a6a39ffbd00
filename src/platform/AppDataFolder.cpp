/*
 * Finds the user's base folder for data from the environment, with the user database as a fallback
 * for the home folder, then adds the caller's folder name and creates the result on disk.
 */
#include "platform/AppDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/FileTime.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace korvel {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty or relative HOME is passed over, and the user database entry decides.
  if (home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}
#endif

}  // namespace

std::string UserDataFolder() {
#ifdef _WIN32
  // In UTF-16: the ANSI code page's getenv loses a user name in another script.
  const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
  return value ? FromPath(std::filesystem::path(value)) : std::string();
#else
  // The XDG rule: a relative value is ignored.
  const char* value = std::getenv("XDG_DATA_HOME");
  if (value && value[0] == '/') return value;
  const std::string home = HomeFolder();
  // A home of "/" is dropped so that the path starts "/.local", not "//.local".
  return (home == "/" ? std::string() : home) + "/.local/share";
#endif
}

std::string ApplicationDataFolder(std::string_view folderName) {
  std::string folder = UserDataFolder();
  // A base of "/data" and one of "/data/" thus give the same path.
  if (!folder.empty() && folder.back() != kSeparator) folder += kSeparator;
  if (folder.empty()) folder = std::string(1, kSeparator);
  folder += folderName;
  folder += kSeparator;
  std::error_code ignored;
  std::filesystem::create_directories(ToPath(folder), ignored);
  return folder;
}

}  // namespace korvel
