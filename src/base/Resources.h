// MResources: every user-visible text of the program, as an identifier with its built-in
// Russian text. A translation catalogue replaces texts by identifier (SetTranslations);
// code asks for a text at the moment it needs it, so a language switch takes effect everywhere.
//
// The tables live in base/res/*.def, one file per layer, as RS_ENTRY(identifier, "text").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Format.h"

namespace korvel {

enum class RS : std::uint16_t {
#define RS_ENTRY(id, text) id,
#include "base/res/AllStrings.inc"
#undef RS_ENTRY
  RS_COUNT_
};

// The current text of a resource string: the translation when one is loaded, else the
// built-in text.
std::string Str(RS id);
// The built-in (Russian) text.
std::string_view BuiltinStr(RS id);
// The identifier as written in the table ("rstaddcaption").
std::string_view ResIdent(RS id);
// The resource string with that identifier, if any.
std::optional<RS> FindResIdent(std::string_view ident);
// Every resource string, in table order.
std::vector<RS> AllResourceStrings();

// Replaces the loaded translations: identifier -> text. Unknown identifiers are ignored;
// an empty map brings back the built-in texts.
void SetTranslations(const std::unordered_map<std::string, std::string>& byIdent);

// Format(Str(id), args...): a resource string formatted with its arguments.
template <class... Args>
std::string FormatRes(RS id, const Args&... args) {
  return Format(Str(id), args...);
}

}  // namespace korvel
