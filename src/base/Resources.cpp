/*
 * Serves the program's texts by an enumerator that doubles as the index into one constant table.
 * Loaded translations lie beside that table: single texts in a vector parallel to it, plural forms
 * in a map keyed by identifier. A lookup tries the translation first and falls back to the
 * built-in text.
 */
#include "base/Resources.h"

#include <array>
#include <utility>

namespace korvel {
namespace {

struct Entry {
  std::string_view ident;
  std::string_view text;
  bool plural;
};

// Expands the same list that fills the RS enumeration, so entry i belongs to enumerator i; `#id`
// keeps the identifier as text for catalogues to match.
constexpr std::array<Entry, static_cast<std::size_t>(RS::RS_COUNT_)> kTable = {{
#define RS_ENTRY(id, text) {#id, text, false},
#define RS_PLURAL(id, text) {#id, text, true},
#include "base/res/AllStrings.inc"
#undef RS_PLURAL
#undef RS_ENTRY
}};

std::vector<std::optional<std::string>>& Translations() {
  static std::vector<std::optional<std::string>> translations(kTable.size());
  return translations;
}

TPluralTranslations& Plurals() {
  static TPluralTranslations plurals;
  return plurals;
}

std::size_t Index(RS id) { return static_cast<std::size_t>(id); }

}  // namespace

std::string Str(RS id) {
  const auto& translated = Translations()[Index(id)];
  return translated ? *translated : std::string(kTable[Index(id)].text);
}

bool IsPluralRes(RS id) { return kTable[Index(id)].plural; }

std::string StrN(RS id, std::uint64_t n) {
  const TPluralTranslations& plurals = Plurals();
  // The rule is tested first because calling an empty std::function throws.
  if (plurals.Rule && IsPluralRes(id)) {
    auto it = plurals.ByIdent.find(std::string(ResIdent(id)));
    if (it != plurals.ByIdent.end()) {
      const std::size_t form = plurals.Rule(n);
      // A form number past the end of the list, or a form left empty, falls through to the single
      // text.
      if (form < it->second.size() && !it->second[form].empty()) return it->second[form];
    }
  }
  return Str(id);
}

void SetPluralTranslations(TPluralTranslations plurals) { Plurals() = std::move(plurals); }

std::string_view BuiltinStr(RS id) { return kTable[Index(id)].text; }

std::string_view ResIdent(RS id) { return kTable[Index(id)].ident; }

std::optional<RS> FindResIdent(std::string_view ident) {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].ident == ident) return static_cast<RS>(i);
  return std::nullopt;
}

std::vector<RS> AllResourceStrings() {
  std::vector<RS> all;
  all.reserve(kTable.size());
  for (std::size_t i = 0; i < kTable.size(); ++i)
    all.push_back(static_cast<RS>(i));
  return all;
}

void SetTranslations(const std::unordered_map<std::string, std::string>& byIdent) {
  auto& translations = Translations();
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    auto it = byIdent.find(std::string(kTable[i].ident));
    // Every slot is assigned, so a text missing from this catalogue drops the translation of the
    // former one. An empty text still counts as a translation here, unlike an empty plural form.
    translations[i] = it == byIdent.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
}

}  // namespace korvel
