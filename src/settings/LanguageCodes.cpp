/*
 * Turns a language code into the catalogue codes it may stand for and matches those against files
 * on disk. CatalogueCodes does the text work alone and answers a malformed code with an empty
 * list, which CatalogueLanguage then simply finds nothing for. CatalogueLanguages goes the other
 * way, from file names back to codes. No state is kept between calls, so each one looks at the
 * folders afresh.
 */
#include "settings/LanguageCodes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileTime.h"
#include "settings/Translations.h"

namespace korvel {
namespace {

// Plain ASCII tests: unlike the <cctype> functions they ignore the C locale and accept negative
// char values, so a byte of a UTF-8 sequence is neither letter nor digit.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllOf(std::string_view text, bool (*is)(char)) {
  return std::all_of(text.begin(), text.end(), is);
}

// A codeset or a modifier: letters, digits, "-" and "_", at least one.
bool IsTag(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_';
  });
}

// Whether one of `folders` holds the catalogue of exactly `code`.
bool HasCatalogue(const std::string& code, const std::vector<std::string>& folders) {
  const std::string name =
      std::string(kCatalogueName) + "." + code + std::string(kCatalogueExtension);
  return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
    std::error_code error;
    // With the error_code overload a missing folder or unreadable path gives false instead of an
    // exception, and the search goes on with the next folder.
    return std::filesystem::is_regular_file(ToPath(folder) / ToPath(name), error);
  });
}

}  // namespace

std::vector<std::string> CatalogueCodes(std::string_view code) {
  // The modifier stands last, so it is cut first: "sr_RS.UTF-8@latin" loses "@latin", then
  // ".UTF-8", leaving "sr_RS". Cutting at the dot first would hand "UTF-8@latin" to IsTag, which
  // refuses the "@".
  if (const std::size_t at = code.find('@'); at != std::string_view::npos) {
    if (!IsTag(code.substr(at + 1))) return {};
    code = code.substr(0, at);
  }
  if (const std::size_t dot = code.find('.'); dot != std::string_view::npos) {
    if (!IsTag(code.substr(dot + 1))) return {};
    code = code.substr(0, dot);
  }
  const std::size_t separator = code.find_first_of("_-");
  const std::string_view language = code.substr(0, separator);
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLetter)) return {};
  std::string lang(language);
  std::transform(lang.begin(), lang.end(), lang.begin(), Lower);
  if (separator == std::string_view::npos) return {lang};
  // Everything after the first separator must be the territory: "en_" leaves an empty text and
  // "zh_Hant_TW" leaves "Hant_TW", and both are refused by the size tests.
  const std::string_view territory = code.substr(separator + 1);
  const bool letters = territory.size() == 2 && AllOf(territory, IsLetter);
  const bool digits = territory.size() == 3 && AllOf(territory, IsDigit);
  if (!letters && !digits) return {};
  std::string region(territory);
  std::transform(region.begin(), region.end(), region.begin(), Upper);
  // CatalogueLanguage relies on this order: the most specific code first, the language alone last.
  return {lang + "_" + region, lang};
}

std::string CatalogueLanguage(std::string_view code, const std::vector<std::string>& folders) {
  const std::vector<std::string> codes = CatalogueCodes(code);
  // The candidates form the outer loop, so "en_GB" in the last folder still wins over "en" in the
  // first.
  for (const std::string& candidate : codes)
    if (HasCatalogue(candidate, folders)) return candidate;
  if (!codes.empty() && codes.back() == kBuiltinLanguage) return codes.back();
  return {};
}

std::vector<std::string> CatalogueLanguages(const std::vector<std::string>& folders) {
  std::vector<std::string> codes{std::string(kBuiltinLanguage)};
  const std::string prefix = std::string(kCatalogueName) + ".";
  for (const std::string& folder : folders) {
    std::error_code error;
    // A folder that cannot be opened sets `error` and gives an empty range, so it adds no codes.
    for (const auto& entry : std::filesystem::directory_iterator(ToPath(folder), error)) {
      const std::string name = FromPath(entry.path().filename());
      if (!name.starts_with(prefix) || !name.ends_with(kCatalogueExtension)) continue;
      const std::string code =
          name.substr(prefix.size(), name.size() - prefix.size() - kCatalogueExtension.size());
      std::error_code kind;
      if (IsValidLanguageCode(code) && entry.is_regular_file(kind)) codes.push_back(code);
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first. Duplicates arise
  // when two folders hold the same code or the built-in language has a catalogue file too.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace korvel
