// What the Win32 and the SQLite implementations of the registry access layer share: key
// paths, the kinds of values, the state of an access object and the errors it raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace korvel::registry_detail {

// The levels of a key path, names as written.
using KeyParts = std::vector<std::string>;

// Windows refuses key names longer than this many UTF-16 units; so does the SQLite store.
inline constexpr std::size_t kMaxKeyNameLength = 255;

// The Win32 codes of the value kinds (the SQLite store keeps the same).
inline constexpr std::uint32_t kKindString = 1;
inline constexpr std::uint32_t kKindBinary = 3;
inline constexpr std::uint32_t kKindDWord = 4;

// The kind of a raw kind code: Unknown for every code but the three above.
TRegDataType TypeOfKind(std::uint32_t kind);

// The levels that `path` names: from the root when it begins with "\", else from `current`.
// Empty levels are dropped.
KeyParts ResolveKeyPath(const KeyParts& current, std::string_view path);

// The levels joined by "\" (no leading "\").
std::string JoinKeyParts(const KeyParts& parts);

// The name of a key as errors give it: the root's name and the levels, joined by "\". A
// level named by a path written with "/" (as the options name their keys:
// "/Software/DOM_QRT/Korvel", then "/Software/DOM_QRT/Korvel/Locale" below it) is shown by
// the parts it does not repeat of the level above, "\" between them:
// "HKEY_CURRENT_USER\Software\DOM_QRT\Korvel\Locale".
std::string KeyDisplayName(TRegistryRoot root, const KeyParts& parts);

// Whether `inner` is `outer` or lies below it (names compared without regard to case).
bool KeyIsInside(const KeyParts& inner, const KeyParts& outer);

// The number of UTF-16 units of a UTF-8 text.
std::size_t Utf16Length(std::string_view utf8);

// What an access object keeps on either implementation (each one's TRegistry::Impl derives
// from it), and the errors it raises, which name the key and the value.
struct RegistryState {
  explicit RegistryState(TRegAccess a) : access(a) {}

  TRegAccess access;
  TRegistryRoot root = TRegistryRoot::CurrentUser;
  bool keyOpen = false;
  KeyParts path;  // of the open key, spelled as it was opened

  // The levels that `key` names: from the root when it begins with "\", else from the open
  // key (or the root when none is open).
  KeyParts Resolve(std::string_view key) const;
  std::string KeyName(const KeyParts& parts) const { return KeyDisplayName(root, parts); }
  // The name of the open key (of the root when none is open).
  std::string CurrentName() const;

  // The error about a value of the open key.
  [[noreturn]] void ValueError(std::string_view name, const std::string& reason) const;
  // The error about a key.
  [[noreturn]] void KeyError(const std::string& keyName, const std::string& reason) const;
  // The error about a value read as another kind than it has.
  [[noreturn]] void WrongKind(std::string_view name, const TRegValueInfo& found,
                              std::uint32_t wantedKind) const;
  // Raises the value's error when the access object may not write.
  void RequireWrite(std::string_view valueName) const;
  // Raises the key's error when the access object may not write.
  void RequireWrite(const KeyParts& key) const;
  // Copies a binary value into `buffer` and answers its size; raises when it does not fit.
  std::size_t CopyBinary(std::string_view name, std::span<const std::uint8_t> value,
                         std::span<std::uint8_t> buffer) const;
};

}  // namespace korvel::registry_detail
