// MResources: every user-visible text of the program, as an identifier with its built-in
// Russian text. A translation catalogue replaces texts by identifier (SetTranslations);
// code asks for a text at the moment it needs it, so a language switch takes effect everywhere.
//
// The tables live in base/res/*.def, one file per layer, as RS_ENTRY(identifier, "text"), or
// RS_PLURAL(identifier, "text") for a text that a count precedes ("%d points"): a catalogue
// gives such a text in its plural forms, chosen by the count (StrN).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Format.h"

namespace korvel {

enum class RS : std::uint16_t {
// Qt's moc reads this header through the windows' headers and needs none of the identifiers;
// its preprocessor has failed on the long table (a parse error depending on the order of
// the included files), so it is kept from reading it.
#ifndef Q_MOC_RUN
#define RS_ENTRY(id, text) id,
#define RS_PLURAL(id, text) id,
#include "base/res/AllStrings.inc"
#undef RS_PLURAL
#undef RS_ENTRY
#endif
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

// Whether the text takes plural forms (declared with RS_PLURAL).
bool IsPluralRes(RS id);

// The text for count `n` of a plural resource string: the plural form of the loaded
// translation that its rule picks for `n`, else Str(id).
std::string StrN(RS id, std::uint64_t n);

// The plural forms of a catalogue: the rule that picks the form for a count, and the forms
// of the plural resource strings by identifier.
struct TPluralTranslations {
  std::function<std::size_t(std::uint64_t)> Rule;
  std::unordered_map<std::string, std::vector<std::string>> ByIdent;
};
// Replaces the loaded plural forms; empty ones bring back the single texts.
void SetPluralTranslations(TPluralTranslations plurals);

// Replaces the loaded translations: identifier -> text. Unknown identifiers are ignored;
// an empty map brings back the built-in texts.
void SetTranslations(const std::unordered_map<std::string, std::string>& byIdent);

// Format(Str(id), args...): a resource string formatted with its arguments.
template <class... Args>
std::string FormatRes(RS id, const Args&... args) {
  return Format(Str(id), args...);
}

// Format(StrN(id, n), args...): a plural resource string for count `n`, formatted.
template <class... Args>
std::string FormatResN(RS id, std::uint64_t n, const Args&... args) {
  return Format(StrN(id, n), args...);
}

}  // namespace korvel
