// Key paths of the registry access layer, shared by its Win32 and SQLite implementations.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace korvel::registry_detail {

// The levels of a key path, names as written.
using KeyParts = std::vector<std::string>;

// Windows refuses key names longer than this many UTF-16 units; so does the SQLite store.
inline constexpr std::size_t kMaxKeyNameLength = 255;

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

}  // namespace korvel::registry_detail
