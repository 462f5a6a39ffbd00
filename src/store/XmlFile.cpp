#include "store/XmlFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/FileTime.h"
#include "base/Resources.h"

namespace korvel {

void LoadXMLFile(pugi::xml_document& document, const std::string& fileName) {
  const std::filesystem::path path = ToPath(fileName);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw EFileError(fileName, std::make_error_code(std::errc::is_a_directory).message());
  errno = 0;
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    const int error = errno != 0 ? errno : ENOENT;
    throw EFileError(fileName, std::error_code(error, std::generic_category()).message());
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EFileError(fileName, std::make_error_code(std::errc::io_error).message());
  // parse_default leaves out parse_doctype: a DOCTYPE is skipped whole, and only XML's
  // predefined entities and character references are expanded.
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    document.reset();
    throw EXMLParseError(FormatRes(RS::rsesreaderxmlparse, fileName, result.description(),
                                   static_cast<std::int64_t>(result.offset)),
                         fileName, result.offset);
  }
}

void SaveXMLFile(const pugi::xml_document& document, const std::string& fileName) {
  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  WriteFileAtomically(fileName, text.str());
}

}  // namespace korvel
