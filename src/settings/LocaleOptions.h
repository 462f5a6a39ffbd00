// TLocaleOptions: the interface language the user chose, and a fallback, as language codes
// ("ru", "en"); and the names of the languages.
//
// Registry values in the language key (a subkey of the user options' key): "LocaleStr" and
// "FallbackStr", strings.
#pragma once

#include <string>
#include <string_view>

#include "settings/OptionItem.h"

namespace korvel {

// The name of a language code: "Русский" for a code that begins with "ru", "Английский" for
// one that begins with "en" (in the current language); no text for any other code.
std::string LanguageName(std::string_view code);

class TLocaleOptions : public TOptionItem {
 public:
  // The names of the values in the language key.
  static constexpr std::string_view kLocaleValue = "LocaleStr";
  static constexpr std::string_view kFallbackValue = "FallbackStr";

  explicit TLocaleOptions(TCreateKey key) : TOptionItem(key) {}

  const std::string& LocaleStr() const { return localeStr_; }
  const std::string& FallbackStr() const { return fallbackStr_; }
  // Store the value and set Modified when it differs.
  void SetLocaleStr(std::string_view value);
  void SetFallbackStr(std::string_view value);

  // The code to apply: LocaleStr, else FallbackStr; empty when both are (the built-in texts
  // stay).
  std::string ChosenLanguage() const;

  // Read both values; a missing value gives an empty code, a value of another kind raises
  // (and ends the loading of the item, keeping what was read before it).
  void ReadValues(TRegistry& registry) override;
  void WriteValues(TRegistry& registry) override;

  std::string KeyName() const override { return "Locale"; }
  int OptionCode() const override { return 3; }
  int ImageIndex() const override { return 36; }
  std::string Title(int kind) const override;

 private:
  std::string localeStr_;
  std::string fallbackStr_;
};

}  // namespace korvel
