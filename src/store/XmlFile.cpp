#include "store/XmlFile.h"

#include <pugixml.hpp>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Resources.h"

namespace korvel {

void LoadXMLFile(pugi::xml_document& document, const std::string& fileName) {
  const std::string bytes = ReadFileBytes(fileName);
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
