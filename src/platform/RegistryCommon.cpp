// The parts of the registry access layer that do not depend on the platform.
#include <utility>

#include "base/Format.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"
#include "platform/RegistryPath.h"

namespace korvel {

ERegistryError::ERegistryError(const std::string& message, std::string key, std::string valueName)
    : Exception(message), key_(std::move(key)), valueName_(std::move(valueName)) {}

std::string_view RootName(TRegistryRoot root) {
  return root == TRegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string DataTypeName(const TRegValueInfo& info) {
  switch (info.Type) {
    case TRegDataType::DWord:
      return "DWORD";
    case TRegDataType::Binary:
      return "BINARY";
    case TRegDataType::String:
      return "STRING";
    case TRegDataType::Unknown:
      break;
  }
  return Format("KIND %u", info.RawKind);
}

std::int32_t TRegistry::ReadInteger(std::string_view name) {
  return static_cast<std::int32_t>(ReadDWord(name));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  WriteDWord(name, static_cast<std::uint32_t>(value));
}

std::string TRegistry::CurrentKeyName() const {
  const std::string path = CurrentPath();
  return std::string(RootName(RootKey())) + (path == "\\" ? "" : path);
}

namespace registry_detail {

KeyParts ResolveKeyPath(const KeyParts& current, std::string_view path) {
  KeyParts parts;
  if (path.empty() || path.front() != '\\') parts = current;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinKeyParts(const KeyParts& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += '\\';
    joined += part;
  }
  return joined;
}

std::string KeyDisplayName(TRegistryRoot root, const KeyParts& parts) {
  std::string name(RootName(root));
  std::string_view above;
  for (const std::string& part : parts) {
    std::string_view own(part);
    const bool repeats = !above.empty() && own.size() > above.size() && own.starts_with(above) &&
                         own[above.size()] == '/';
    if (repeats) own.remove_prefix(above.size());
    if (!own.starts_with('/')) {
      name.append("\\").append(own);
    } else {
      std::size_t start = 0;
      while (start < own.size()) {
        std::size_t end = own.find('/', start);
        if (end == std::string_view::npos) end = own.size();
        if (end > start) name.append("\\").append(own.substr(start, end - start));
        start = end + 1;
      }
    }
    above = part;
  }
  return name;
}

bool KeyIsInside(const KeyParts& inner, const KeyParts& outer) {
  if (inner.size() < outer.size()) return false;
  for (std::size_t i = 0; i < outer.size(); ++i)
    if (FoldCase(inner[i]) != FoldCase(outer[i])) return false;
  return true;
}

std::size_t Utf16Length(std::string_view utf8) { return Utf8ToUtf16(utf8).size(); }

}  // namespace registry_detail
}  // namespace korvel
