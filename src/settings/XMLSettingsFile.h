// TXMLSettingsFile: a small settings file in XML, for the XML hooks of the option items.
//
// Values are addressed by paths of the form "Section/Sub/Name": the parts before the last
// are nested elements below the document element <CONFIG>, the last part an attribute of the
// innermost one:
//
//     <CONFIG><Section><Sub Name="value"/></Section></CONFIG>
//
// The file is read once, when the object is made; document type declarations are skipped
// and no entity other than XML's own five and character references is expanded, so reading a
// file never reaches out to other files. Nothing is written until Flush, and Flush writes
// only when a value changed, atomically.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace korvel {

class TXMLSettingsFile {
 public:
  // Reads `fileName` when it exists. A file that is no well-formed XML reads as an empty
  // document and Loaded() answers false.
  explicit TXMLSettingsFile(std::string fileName);
  ~TXMLSettingsFile();
  TXMLSettingsFile(const TXMLSettingsFile&) = delete;
  TXMLSettingsFile& operator=(const TXMLSettingsFile&) = delete;

  const std::string& FileName() const { return fileName_; }
  // False when the file exists but could not be read as XML.
  bool Loaded() const { return loaded_; }
  // Whether a value changed since the file was read or flushed.
  bool Modified() const { return modified_; }

  // The value at `path`, or `defaultValue` when there is none.
  std::string GetValue(std::string_view path, std::string_view defaultValue = {}) const;
  // Sets the value at `path`, creating the elements on the way.
  void SetValue(std::string_view path, std::string_view value);
  // Removes the value at `path`; false when there was none.
  bool DeleteValue(std::string_view path);

  // Writes the document to the file when Modified (raises EFileError when that fails).
  void Flush();

 private:
  std::string fileName_;
  std::unique_ptr<pugi::xml_document> document_;
  bool loaded_ = true;
  bool modified_ = false;
};

}  // namespace korvel
