// Helpers shared by the DXF writer's tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/DxfText.h"
#include "common/Files.h"
#include "common/Portable.h"
#include "dxf/MDXFile.h"

namespace korvel::test {

// The whole drawing as written.
inline std::string Written(TMDXFile& dxf) {
  TDXFStringSink sink;
  dxf.SaveTo(sink);
  return sink.Text();
}

// The interpreter the independent checks use.
inline constexpr const char* kPython = "/usr/bin/python3";

// Runs `command` with the shell and returns its standard output; `status` gets the exit
// status (-1 when it could not be started).
inline std::string RunCommand(const std::string& command, int& status) {
  std::string output;
#ifdef _WIN32
  std::FILE* pipe = ::_popen(command.c_str(), "rb");
#else
  std::FILE* pipe = ::popen(command.c_str(), "r");
#endif
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
#ifdef _WIN32
  status = ExitStatus(::_pclose(pipe));
#else
  status = ExitStatus(::pclose(pipe));
#endif
  return output;
}

// True when /usr/bin/python3 runs and can import every module named.
inline bool PythonHas(std::string_view modules) {
  if (!std::filesystem::exists(kPython)) return false;
  int status = 0;
  RunCommand(std::string(kPython) + " -c 'import " + std::string(modules) + "' 2>/dev/null",
             status);
  return status == 0;
}

}  // namespace korvel::test
