/*
 * Keeps the two language codes in memory and moves them to and from the registry key that
 * TOptionItem has opened before it calls ReadValues or WriteValues. The setters mark the item
 * modified, while reading assigns the fields directly, so loading does not count as a change.
 */
#include "settings/LocaleOptions.h"

#include "base/Resources.h"
#include "platform/Registry.h"

namespace korvel {

namespace {

std::string ReadCode(TRegistry& registry, std::string_view name) {
  return registry.ValueExists(name) ? registry.ReadString(name) : std::string();
}

}  // namespace

std::string LanguageName(std::string_view code) {
  // The prefix test is case-sensitive: "en_GB" gets a name, "EN" gets none.
  if (code.starts_with("ru")) return Str(RS::rsrulong);
  if (code.starts_with("en")) return Str(RS::rsenlong);
  return {};
}

void TLocaleOptions::SetLocaleStr(std::string_view value) {
  if (value == localeStr_) return;
  localeStr_ = value;
  SetModified(true);
}

void TLocaleOptions::SetFallbackStr(std::string_view value) {
  if (value == fallbackStr_) return;
  fallbackStr_ = value;
  SetModified(true);
}

std::string TLocaleOptions::ChosenLanguage() const {
  return localeStr_.empty() ? fallbackStr_ : localeStr_;
}

void TLocaleOptions::ReadValues(TRegistry& registry) {
  localeStr_ = ReadCode(registry, kLocaleValue);
  fallbackStr_ = ReadCode(registry, kFallbackValue);
}

void TLocaleOptions::WriteValues(TRegistry& registry) {
  // Empty codes are written as well, so a cleared choice replaces the stored one.
  registry.WriteString(kLocaleValue, localeStr_);
  registry.WriteString(kFallbackValue, fallbackStr_);
}

std::string TLocaleOptions::Title(int kind) const {
  return TitleByKind(kind, Str(RS::rsott_locale), Str(RS::rsotc_locale), Str(RS::rsotl_locale));
}

}  // namespace korvel
