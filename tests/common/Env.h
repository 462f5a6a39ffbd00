// Environment variables of the test process, set for one scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/FileTime.h"

namespace korvel::test {

// Sets (or with no value removes) an environment variable of this process. On Windows in
// UTF-16, so that a value outside the ANSI code page (a Cyrillic folder) arrives whole.
inline void SetEnv(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  ::_wputenv_s(ToPath(name).c_str(), value ? ToPath(*value).c_str() : L"");  // "" removes it
#else
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
#endif
}

// An environment variable of this process, or none; on Windows read in UTF-16 as SetEnv
// writes it.
inline std::optional<std::string> GetEnv(const std::string& name) {
#ifdef _WIN32
  const wchar_t* value = ::_wgetenv(ToPath(name).c_str());
  return value ? std::optional<std::string>(FromPath(std::filesystem::path(value))) : std::nullopt;
#else
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

// Sets environment variables for the life of the object, then puts the old values back (in
// the reverse order, so a variable set twice gets its first old value).
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      SetEnv(it->first, it->second);
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    saved_.emplace_back(name, GetEnv(name));
    SetEnv(name, value);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace korvel::test
