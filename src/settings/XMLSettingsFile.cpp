/*
 * Keeps settings as attributes in an XML tree held in memory, addressed by slash-separated paths.
 * The constructor fills the tree from the file, and the get, set and delete methods split the path
 * and walk down from the CONFIG element. Changes set modified_, which Flush checks before writing
 * the whole tree back.
 */
#include "settings/XMLSettingsFile.h"

#include <pugixml.hpp>

#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "base/AtomicFile.h"
#include "base/FileTime.h"

namespace korvel {

namespace {

constexpr const char* kRootName = "CONFIG";

// The element parts and the attribute name of a value path; empty parts are dropped.
struct ValuePath {
  std::vector<std::string> elements;
  std::string attribute;
};

// Empty parts vanish, so "A//B/Name" gives elements A and B with attribute Name, and "A/B/" gives
// element A with attribute B. A lone "Name" addresses an attribute of CONFIG itself, and an empty
// path leaves the attribute empty.
ValuePath SplitValuePath(std::string_view path) {
  ValuePath result;
  std::size_t start = 0;
  while (start <= path.size()) {
    // When no slash is left, find returns npos and min turns it into the path's length; start then
    // passes the end and the loop stops.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) result.elements.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!result.elements.empty()) {
    result.attribute = std::move(result.elements.back());
    result.elements.pop_back();
  }
  return result;
}

}  // namespace

TXMLSettingsFile::TXMLSettingsFile(std::string fileName)
    : fileName_(std::move(fileName)), document_(std::make_unique<pugi::xml_document>()) {
  std::error_code error;
  // A missing file is no failure: the document stays empty and loaded_ stays true.
  if (!std::filesystem::exists(ToPath(fileName_), error)) return;
  // parse_default leaves out parse_doctype: a DOCTYPE is skipped, and pugixml expands no
  // entities of its own beyond XML's predefined ones and character references.
  const pugi::xml_parse_result result =
      document_->load_file(ToPath(fileName_).c_str(), pugi::parse_default);
  if (!result) {
    // pugixml can keep the part of the tree parsed before the error, so it is dropped here.
    document_->reset();
    loaded_ = false;
  }
}

TXMLSettingsFile::~TXMLSettingsFile() = default;

std::string TXMLSettingsFile::GetValue(std::string_view path, std::string_view defaultValue) const {
  const ValuePath parts = SplitValuePath(path);
  if (parts.attribute.empty()) return std::string(defaultValue);
  pugi::xml_node node = document_->child(kRootName);
  for (const std::string& name : parts.elements) {
    if (!node) break;
    node = node.child(name.c_str());
  }
  if (!node) return std::string(defaultValue);
  const pugi::xml_attribute attribute = node.attribute(parts.attribute.c_str());
  // An attribute that exists with an empty value yields the empty string, not the default.
  return attribute ? std::string(attribute.value()) : std::string(defaultValue);
}

void TXMLSettingsFile::SetValue(std::string_view path, std::string_view value) {
  const ValuePath parts = SplitValuePath(path);
  if (parts.attribute.empty()) return;
  pugi::xml_node node = document_->child(kRootName);
  if (!node) node = document_->append_child(kRootName);
  for (const std::string& name : parts.elements) {
    pugi::xml_node child = node.child(name.c_str());
    node = child ? child : node.append_child(name.c_str());
  }
  pugi::xml_attribute attribute = node.attribute(parts.attribute.c_str());
  // Writing the value already present leaves modified_ unset, so Flush has nothing to do.
  if (attribute && value == attribute.value()) return;
  if (!attribute) attribute = node.append_attribute(parts.attribute.c_str());
  attribute.set_value(std::string(value).c_str());
  modified_ = true;
}

// Removes only the attribute; elements left empty by this stay in the tree.
bool TXMLSettingsFile::DeleteValue(std::string_view path) {
  const ValuePath parts = SplitValuePath(path);
  pugi::xml_node node = document_->child(kRootName);
  for (const std::string& name : parts.elements) {
    if (!node) return false;
    node = node.child(name.c_str());
  }
  if (!node || !node.remove_attribute(parts.attribute.c_str())) return false;
  modified_ = true;
  return true;
}

void TXMLSettingsFile::Flush() {
  if (!modified_) return;
  std::ostringstream text;
  document_->save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  WriteFileAtomically(fileName_, text.str());
  // Reached only when the write did not throw, so after a failure a later Flush tries again.
  modified_ = false;
}

}  // namespace korvel
