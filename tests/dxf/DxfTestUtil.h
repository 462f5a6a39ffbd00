// Helpers shared by the DXF writer's tests.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Portable.h"
#include "dxf/MDXFile.h"

namespace korvel::test {

// Lines joined as a DXF file has them: each ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// The whole drawing as written.
inline std::string Written(TMDXFile& dxf) {
  TDXFStringSink sink;
  dxf.SaveTo(sink);
  return sink.Text();
}

// The lines between the start and the end of a section ("BLOCKS", "ENTITIES"); the text
// "<no section>" when the file has no such section.
inline std::string SectionBody(const std::string& file, std::string_view name) {
  const std::string start = CrLf({"0", "SECTION", "2"}) + std::string(name) + "\r\n";
  const std::string end = CrLf({"0", "ENDSEC"});
  const auto from = file.find(start);
  if (from == std::string::npos) return "<no section>";
  const auto body = from + start.size();
  return file.substr(body, file.find(end, body) - body);
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("korvel-dxf-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const {
    return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
  }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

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
