// XML documents in files: read as outside input, written atomically.
#pragma once

#include <cstddef>
#include <string>

#include "base/Errors.h"

namespace pugi {
class xml_document;
}

namespace korvel {

// A file that is no well-formed XML document. The message names the file, the parser's
// reason and the byte offset where it stopped.
class EXMLParseError : public Exception {
 public:
  EXMLParseError(const std::string& message, std::string path, std::ptrdiff_t offset)
      : Exception(message), path_(std::move(path)), offset_(offset) {}
  const std::string& Path() const { return path_; }
  std::ptrdiff_t Offset() const { return offset_; }

 private:
  std::string path_;
  std::ptrdiff_t offset_;
};

// Replaces the document with the file's (UTF-8, or what its declaration or byte order
// mark says). A document type declaration is passed over: no DTD is read, no entity of
// it expanded, nothing outside the file fetched. A file that cannot be read: EFileError;
// a malformed one: EXMLParseError (the document is then empty).
void LoadXMLFile(pugi::xml_document& document, const std::string& fileName);
// Writes the document to the file, UTF-8 with a declaration and indented by two spaces,
// atomically: the file is replaced only by a complete document (EFileError otherwise).
void SaveXMLFile(const pugi::xml_document& document, const std::string& fileName);

}  // namespace korvel
