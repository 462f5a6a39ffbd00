// The text of a written DXF drawing, as the tests compare it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::test {

// Lines joined as a DXF file has them: each ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines)
    (text += line) += "\r\n";
  return text;
}
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    (text += line) += "\r\n";
  return text;
}

// The lines between the start and the end of a section ("HEADER", "BLOCKS", "ENTITIES");
// the text "<no section>" when the file has no such section.
inline std::string SectionBody(const std::string& file, std::string_view name) {
  const std::string start = CrLf({"0", "SECTION", "2", name});
  const auto from = file.find(start);
  if (from == std::string::npos) return "<no section>";
  const auto body = from + start.size();
  return file.substr(body, file.find(CrLf({"0", "ENDSEC"}), body) - body);
}

}  // namespace korvel::test
