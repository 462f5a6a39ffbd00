// The parts of the registry access layer that do not depend on the platform.
#include "platform/RegistryCommon.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Format.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"

namespace korvel {

using namespace registry_detail;

namespace {

// The busy timeout a process starts with: KORVEL_REGISTRY_TIMEOUT_MS when it is a whole
// number of milliseconds (decimal digits, at most ten minutes), else 5 seconds.
int InitialBusyTimeout() {
  constexpr int kDefault = 5000;
  constexpr int kMost = 600000;
  const char* value = std::getenv("KORVEL_REGISTRY_TIMEOUT_MS");
  // An empty variable counts as unset; without the second test the loop would not run and the
  // timeout would be 0.
  if (!value || !*value) return kDefault;
  int ms = 0;
  for (const char* c = value; *c; ++c) {
    if (*c < '0' || *c > '9') return kDefault;
    ms = ms * 10 + (*c - '0');
    // Testing after every digit keeps ms from overflowing: it is at most 600000 before a step, so
    // at most 6000009 after it.
    if (ms > kMost) return kDefault;
  }
  return ms;
}

// The environment is read once, while the program's statics are set up; later changes to the
// variable have no effect. Atomic because the setting is shared by all access objects, whichever
// threads use them.
std::atomic<int> gBusyTimeoutMs{InitialBusyTimeout()};

}  // namespace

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
  // The 32 bits are kept and only read as signed: a stored 0xFFFFFFFF comes back as -1, and
  // WriteInteger does the reverse.
  return static_cast<std::int32_t>(ReadDWord(name));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  WriteDWord(name, static_cast<std::uint32_t>(value));
}

TRegAccess TRegistry::Access() const { return State().access; }
TRegistryRoot TRegistry::RootKey() const { return State().root; }

void TRegistry::SetRootKey(TRegistryRoot root) {
  // The open key belongs to the old root, so it is closed before the switch. Until another key is
  // opened, paths resolve from the new root.
  CloseKey();
  State().root = root;
}

bool TRegistry::HasCurrentKey() const { return State().keyOpen; }

std::string TRegistry::CurrentPath() const {
  const RegistryState& state = State();
  // An open root has no levels and gives "\", while no open key gives an empty string, so a caller
  // can tell the two apart.
  return state.keyOpen ? "\\" + JoinKeyParts(state.path) : std::string();
}

void TRegistry::SetBusyTimeout(std::chrono::milliseconds timeout) {
  gBusyTimeoutMs = static_cast<int>(timeout.count());
}

std::chrono::milliseconds TRegistry::BusyTimeout() {
  return std::chrono::milliseconds(gBusyTimeoutMs.load());
}

std::string TRegistry::CurrentKeyName() const {
  const std::string path = CurrentPath();
  // For an open root the lone "\" is dropped, so the name does not end in a separator.
  return std::string(RootName(RootKey())) + (path == "\\" ? "" : path);
}

namespace registry_detail {

TRegDataType TypeOfKind(std::uint32_t kind) {
  switch (kind) {
    case kKindString:
      return TRegDataType::String;
    case kKindBinary:
      return TRegDataType::Binary;
    case kKindDWord:
      return TRegDataType::DWord;
    default:
      return TRegDataType::Unknown;
  }
}

// With A\B as current, "C\\D" gives A, B, C, D, "\C" gives C alone, and an empty path gives A, B
// unchanged.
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
    // The "/" must follow the repeated text, so "/A/Bc" is not taken for a level below "/A/B". The
    // size test comes first because it makes the index valid.
    const bool repeats = !above.empty() && own.size() > above.size() && own.starts_with(above) &&
                         own[above.size()] == '/';
    if (repeats) own.remove_prefix(above.size());
    // A level that does not begin with "/" is shown whole, even when it has a "/" further on.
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
    // The next level is compared with this one's full spelling, not with the shortened rest. The
    // view stays valid because it points into parts.
    above = part;
  }
  return name;
}

// Equal paths count as inside. DeleteKey relies on that to close the open key when it, or a key
// above it, is deleted.
bool KeyIsInside(const KeyParts& inner, const KeyParts& outer) {
  if (inner.size() < outer.size()) return false;
  for (std::size_t i = 0; i < outer.size(); ++i)
    if (FoldCase(inner[i]) != FoldCase(outer[i])) return false;
  return true;
}

// Key name limits are counted in these units, not bytes: a character beyond U+FFFF takes four
// UTF-8 bytes but counts as 2.
std::size_t Utf16Length(std::string_view utf8) { return Utf8ToUtf16(utf8).size(); }

// ---------------------------------------------------------------- RegistryState
KeyParts RegistryState::Resolve(std::string_view key) const {
  return ResolveKeyPath(keyOpen ? path : KeyParts{}, key);
}

std::string RegistryState::CurrentName() const { return KeyName(keyOpen ? path : KeyParts{}); }

void RegistryState::ValueError(std::string_view name, const std::string& reason) const {
  throw ERegistryError(FormatRes(RS::rsregvalueerror, name, CurrentName(), reason), CurrentName(),
                       std::string(name));
}

void RegistryState::KeyError(const std::string& keyName, const std::string& reason) const {
  throw ERegistryError(FormatRes(RS::rsregkeyerror, keyName, reason), keyName, {});
}

void RegistryState::WrongKind(std::string_view name, const TRegValueInfo& found,
                              std::uint32_t wantedKind) const {
  // RawKind can stay unset because DataTypeName reads it only for Unknown; wantedKind must
  // therefore be one of the three named kinds.
  TRegValueInfo wanted;
  wanted.Type = TypeOfKind(wantedKind);
  ValueError(name, FormatRes(RS::rsregwrongkind, DataTypeName(found), DataTypeName(wanted)));
}

void RegistryState::RequireWrite(std::string_view valueName) const {
  // This tests only the mode the object was opened with. Whether the store itself can be written
  // is a separate check, made by WritableStore in the SQLite implementation.
  if (access == TRegAccess::ReadOnly) ValueError(valueName, Str(RS::rsregreadonlyaccess));
}

void RegistryState::RequireWrite(const KeyParts& key) const {
  if (access == TRegAccess::ReadOnly) KeyError(KeyName(key), Str(RS::rsregreadonlyaccess));
}

std::size_t RegistryState::CopyBinary(std::string_view name, std::span<const std::uint8_t> value,
                                      std::span<std::uint8_t> buffer) const {
  // The size is tested before anything is copied, so the buffer is untouched when this raises.
  if (value.size() > buffer.size())
    ValueError(name, FormatRes(RS::rsregbuffertoosmall, value.size(), buffer.size()));
  // An empty span may have a null data pointer, which memcpy must not be given even for a size of
  // 0.
  if (!value.empty()) std::memcpy(buffer.data(), value.data(), value.size());
  return value.size();
}

}  // namespace registry_detail
}  // namespace korvel
